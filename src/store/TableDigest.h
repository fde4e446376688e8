#pragma once

#include <QList>
#include <QVarLengthArray>
#include <QtGlobal>

#include "store/Engine.h"

struct TableInfo;

// What one table holds, in a form two databases can compare: the number of records and a digest
// of every value of every record (its RecordNo, each text as stored, each number by its exact
// value) that does not depend on the order the records come in. Two tables with the same count
// and digest hold the same records, to a chance of about one in 2^128 that a difference goes
// unseen. Built from rows as RecordStream hands them on.
class TableDigest {
public:
    explicit TableDigest(const TableInfo& table);

    // Adds a record: row column 0 is its RecordNo, then the table's columns in table order.
    void add(qint64 recordNo, const Engine::Row& row);

    qint64 count() const { return count_; }
    bool operator==(const TableDigest& other) const {
        return count_ == other.count_ && sum_[0] == other.sum_[0] && sum_[1] == other.sum_[1];
    }

private:
    QList<bool> isNumber_; // per column of the table
    QVarLengthArray<char16_t, 512> record_;
    qint64 count_ = 0;
    quint64 sum_[2] = {0, 0};
};
