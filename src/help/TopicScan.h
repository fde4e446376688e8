#pragma once

#include <QString>
#include <QStringList>

// Where the help viewer opens the help text.
namespace TopicScan {

// The line put at the top for a topic marker: the last line that holds the marker anywhere in
// it (exact letter case), counted from 0; 0 when no line does or the marker is empty (an empty
// marker would be found in every line).
qsizetype topLine(const QStringList& lines, const QString& marker);

} // namespace TopicScan
