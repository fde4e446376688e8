#pragma once

#include <QString>

// Pieces of SQL text built from the schema's own names (never from what a user typed).
namespace SqlText {

// A table, column or index name quoted as an SQL identifier: "Stock".
QString quoted(const QString& identifier);
// The names quoted and joined with ", ".
QString quotedList(const QStringList& identifiers);
// "?, ?, ?" for `count` bound values.
QString placeholders(qsizetype count);

} // namespace SqlText
