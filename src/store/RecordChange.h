#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class Database;
struct TableInfo;

// The changes of one stored record, as a cursor writes them back: the columns changed, each with
// its value as read and its new value. The record is the one read: its RecordNo, and its unique
// key too, since a number freed by a record deleted elsewhere is given to the next record added
// there, and edits of a deleted record must never land in another one.
struct RecordChange {
    const TableInfo* table = nullptr;
    qint64 recordNo = 0;
    QString keyColumn; // the table's unique key column; empty for a table without one
    QVariant key;      // its value as read
    QStringList columns;
    QVariantList read;    // the value of each column as read
    QVariantList written; // the new value of each column

    // Writes the new values into the record as read, when `condition` (SQL text; empty: none)
    // holds too, its values bound from `values`. Returns how many records were written: 0 when
    // the record is gone or the condition does not hold. Throws StoreError.
    int write(Database& db, const QString& condition = {}, const QVariantList& values = {}) const;
};
