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
    // The column types of a text and of a number.
    QString text;
    QString number;
    // The collation of key columns and of every key order, as SQL names it: keys compare without
    // regard to letter case.
    QString keyCollation;
};

// Every table and index of the current schema version.
QStringList create(const Words& words);
// What takes a database of schema version `fromVersion` to the next one.
QStringList upgrade(const Words& words, int fromVersion);

} // namespace SchemaText
