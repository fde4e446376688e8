/*
 * Turns the rows of one table, or of a join built elsewhere, into one text per column and hands
 * each row to a visitor. read checks the queried, filter and order columns against the table, then
 * builds a SELECT with the filter value bound and passes it to readStatement. readStatement
 * formats numbers with NumberText and runs the whole read inside readingMuch. hasRows asks for at
 * most one row.
 */
#include "store/TableReader.h"

#include <QSqlQuery>
#include <QVarLengthArray>
#include <stdexcept>

#include "store/Database.h"
#include "store/NumberText.h"
#include "store/Schema.h"
#include "store/SqlText.h"

namespace {

// Throws std::invalid_argument naming the table and column, so a bad query fails before any SQL is
// built.
const ColumnInfo& columnOf(const TableInfo& table, const QString& name) {
    const ColumnInfo* column = table.column(name);
    if (column == nullptr)
        throw std::invalid_argument("TableReader: table " + table.name.toStdString() + " has no column \"" +
                                    name.toStdString() + "\"");
    return *column;
}

} // namespace

namespace TableReader {

void read(Database& db, const TableQuery& query, const Visitor& visit) {
    const TableInfo& table = *query.table;
    QList<ColumnType> types;
    for (const QString& name : query.columns)
        types.append(columnOf(table, name).type);

    QString filter;
    QVariantList values;
    if (!query.filterColumn.isEmpty()) {
        // Called only for its check, so an unknown filter column throws.
        columnOf(table, query.filterColumn);
        filter = SqlText::statement(" WHERE {column} = ?", {{"column", SqlText::quoted(query.filterColumn)}});
        values.append(query.filterValue);
    }
    // RecordNo comes last so rows with equal order-column values still come in one fixed order.
    QString order = SqlText::statement("{RecordNo}");
    if (!query.orderColumn.isEmpty()) {
        columnOf(table, query.orderColumn);
        order = SqlText::statement("{column}, {RecordNo}", {{"column", SqlText::quoted(query.orderColumn)}});
    }
    const QString sql = SqlText::statement("SELECT {columns} FROM {table}{filter} ORDER BY {order}",
                                           {{"columns", SqlText::quotedList(query.columns)},
                                            {"table", SqlText::quoted(table.name)},
                                            {"filter", filter},
                                            {"order", order}});
    readStatement(db, sql, values, types, visit);
}

void readStatement(Database& db, const QString& sql, const QVariantList& values,
                   const QList<ColumnType>& types, const Visitor& visit) {
    const NumberText::Format numbers;
    const qsizetype count = types.size();
    // Each formatted number lives here, so its view in `texts` stays valid until `visit` returns;
    // the next row overwrites it.
    QVarLengthArray<QString, 8> formatted(count);
    QVarLengthArray<QStringView, 8> texts(count);
    // Every row of a table, and often a record of another table for each: every page is read once
    // when the database fits the cache.
    db.readingMuch([&] {
        db.readRows(sql, values, [&](const Engine::Row& row) {
            for (qsizetype i = 0; i < count; ++i) {
                // A Number column whose field holds no number is handed on as its stored text.
                if (types.at(i) == ColumnType::Number && row.isNumber(int(i))) {
                    formatted[i] = numbers.format(row.number(int(i)));
                    texts[i] = formatted[i];
                } else {
                    texts[i] = row.text(int(i));
                }
            }
            // Returning false from `visit` ends the read early.
            return visit(texts.constData());
        });
    });
}

bool hasRows(Database& db, const TableInfo& table) {
    QSqlQuery query = db.exec(
        SqlText::statement("SELECT 1 FROM {table} LIMIT 1", {{"table", SqlText::quoted(table.name)}}));
    return query.next();
}

} // namespace TableReader
