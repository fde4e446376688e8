#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantList>
#include <functional>

#include "store/ReadVisitor.h"
#include "store/Schema.h"

class Database;

// Reads many rows of one table at once (whole lists, transfers): one query, each row handed on
// as it is read, nothing kept. Every value is the text a field shows for it: a number in the
// workstation's number format (NumberText), as the record cursor shows it; a text as stored.
struct TableQuery {
    TableQuery(const TableInfo& of, QStringList read) : table(&of), columns(std::move(read)) {}

    const TableInfo* table;
    QStringList columns; // handed on in this order
    // The rows in this column's ascending order (a key column compares without regard to
    // letter case), then in the table's own order; empty: the table's own order alone.
    QString orderColumn;
    // When set: only the rows whose `filterColumn` holds exactly `filterValue`, letter case
    // included.
    QString filterColumn;
    QString filterValue;
};

namespace TableReader {

// The texts of one row, one per column of the query; valid only during the call. A visitor that
// returns false ends the read there.
using Visitor = ReadVisitor<const QStringView*>;

// Throws StoreError when the engine fails, std::invalid_argument for a column the table lacks.
void read(Database& db, const TableQuery& query, const Visitor& visit);

// The rows of a statement the store builds itself (a join), made into texts by the same rule:
// `types` gives each result column's type, in order. Throws StoreError.
void readStatement(Database& db, const QString& sql, const QVariantList& values,
                   const QList<ColumnType>& types, const Visitor& visit);

// True when `table` holds at least one record. Throws StoreError.
bool hasRows(Database& db, const TableInfo& table);

} // namespace TableReader
