#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

// The SQL text of the store, built one way: each statement is written out whole, as SQL, with
// every identifier in braces, and statement() fills the braces in:
//
//   {Stock}, {Lock}, {RecordNo}, {Meta}  a name of the schema (a table, a column, an index, the
//                                        meta table), quoted as it stands;
//   {table}, {key}, {columns}, ...       a slot of the caller (lower case), filled with the SQL
//                                        text given for it: a quoted name, a list made by the
//                                        helpers below, an engine's expression.
//
//   SqlText::statement("UPDATE {table} SET {Lock} = ? WHERE {key} = ?",
//                      {{"table", SqlText::quoted(table.name)}, {"key", SqlText::quoted(column)}});
//
// A name that is neither a slot nor a name of the schema is a mistake in the program, found the
// first time the statement is built (std::logic_error). Values never become part of the text:
// each one is a "?" bound when the statement runs.
namespace SqlText {

struct Slot {
    const char* name; // without its braces
    QString text;     // the SQL text it stands for
};

QString statement(const char* pattern, std::initializer_list<Slot> fills = {});

// A table, column or index name quoted as an SQL identifier: "Stock".
QString quoted(const QString& identifier);
// The names quoted and joined with ", ".
QString quotedList(const QStringList& identifiers);
// "?, ?, ?" for `count` bound values.
QString placeholders(qsizetype count);
// `"A" = ?, "B" = ?` for the columns, joined with `separator` (", " for a SET, " AND " for a
// WHERE).
QString boundEquals(const QStringList& columns, const char* separator);

} // namespace SqlText
