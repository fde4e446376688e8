#pragma once

#include <QString>
#include <QStringList>

// The SQL text that creates the tables and indexes of Schema, built from the schema's own names
// in the words of one engine (SchemaText::Words): every engine creates the same tables, columns,
// defaults and indexes, and differs only in these words.
namespace SchemaText {

struct Words {
    // The definition of the RecordNo column after its name: a number the database gives each
    // new record, one more than any given before.
    QString recordNo;
    // The column types of a text, of a number and of a whole number.
    QString text;
    QString number;
    QString integer;
    // The collation of key columns and of every key order, as SQL names it: keys compare without
    // regard to letter case.
    QString keyCollation;
};

// The indexes of one table as create() makes them, and the statements that take them away.
struct Indexes {
    QStringList drop;
    QStringList create;
};
Indexes indexesOf(const Words& words, const QString& table);

// Every table and index of the current schema version; the record counts with every list empty.
// The engine adds the triggers that keep the counts (its own words).
QStringList create(const Words& words);
// What takes a database of schema version `fromVersion` to the next one (the engine adds the
// triggers of the counts to the step that brings them).
QStringList upgrade(const Words& words, int fromVersion);

} // namespace SchemaText
