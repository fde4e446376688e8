/*
 * Reads every record of one table in RecordNo order and hands each to the visitor. A streaming
 * engine runs one ordered query; otherwise the table is read page by page, each page asking for
 * RecordNos above the last one handed on.
 */
#include "store/RecordStream.h"

#include <QStringList>
#include <limits>

#include "store/Database.h"
#include "store/Schema.h"
#include "store/SqlText.h"

namespace RecordStream {

void read(Database& db, const TableInfo& table, const Visitor& visit) {
    QStringList names{QLatin1String(Schema::recordNoColumn)};
    for (const ColumnInfo& column : table.columns)
        names.append(column.name);
    const SqlText::Slot columns{"columns", SqlText::quotedList(names)};
    const SqlText::Slot from{"table", SqlText::quoted(table.name)};
    // The wrapper stores each row's RecordNo in `last`, by reference, so the next page's bound
    // value starts after it.
    const auto handOn = [&visit](qint64& last) {
        return [&visit, &last](const Engine::Row& row) {
            last = qint64(row.number(0));
            visit(last, row);
        };
    };
    qint64 last = 0;
    if (db.engine().streamsQueries()) {
        db.readRows(SqlText::statement("SELECT {columns} FROM {table} ORDER BY {RecordNo}", {columns, from}),
                    {}, handOn(last));
        return;
    }
    const QString page = SqlText::statement(
        "SELECT {columns} FROM {table} WHERE {RecordNo} > ? ORDER BY {RecordNo} LIMIT {size}",
        {columns, from, {"size", QString::number(pageSize)}});
    // The smallest qint64 lets the first page start below any RecordNo.
    last = std::numeric_limits<qint64>::min();
    for (;;) {
        qint64 rows = 0;
        const auto visitor = handOn(last);
        db.readRows(page, {last}, [&](const Engine::Row& row) {
            ++rows;
            visitor(row);
        });
        // A short page ends the read; a full final page costs one more empty query, so 10000 rows
        // take three pages.
        if (rows < pageSize)
            return;
    }
}

} // namespace RecordStream
