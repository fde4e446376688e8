#pragma once

#include <QString>
#include <QStringView>

// Texts from the database as a report line shows them.
namespace ReportText {

// The most characters of one cell shown: a report line takes a few lines of its page at most.
inline constexpr qsizetype cellLimit = 300;

// `text` on one line: line breaks, tabs and other control characters become blanks; cut to
// cellLimit characters, ending in "…" where it was cut.
QString oneLine(QStringView text);

} // namespace ReportText
