#include "store/TableReader.h"

#include <QSqlQuery>
#include <QVarLengthArray>
#include <stdexcept>

#include "store/Database.h"
#include "store/NumberText.h"
#include "store/Schema.h"
#include "store/SqlText.h"

namespace {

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

    QString sql = QLatin1String("SELECT ") + SqlText::quotedList(query.columns) + QLatin1String(" FROM ") +
                  SqlText::quoted(table.name);
    QVariantList values;
    if (!query.filterColumn.isEmpty()) {
        columnOf(table, query.filterColumn);
        sql += QLatin1String(" WHERE ") + SqlText::quoted(query.filterColumn) + QLatin1String(" = ?");
        values.append(query.filterValue);
    }
    const QString recordNo = SqlText::quoted(QLatin1String(Schema::recordNoColumn));
    if (query.orderColumn.isEmpty()) {
        sql += QLatin1String(" ORDER BY ") + recordNo;
    } else {
        columnOf(table, query.orderColumn);
        sql +=
            QLatin1String(" ORDER BY ") + SqlText::quoted(query.orderColumn) + QLatin1String(", ") + recordNo;
    }
    readStatement(db, sql, values, types, visit);
}

void readStatement(Database& db, const QString& sql, const QVariantList& values,
                   const QList<ColumnType>& types, const Visitor& visit) {
    const NumberText::Format numbers;
    const qsizetype count = types.size();
    QVarLengthArray<QString, 8> formatted(count);
    QVarLengthArray<QStringView, 8> texts(count);
    // Every row of a table, and often a record of another table for each: every page is read once
    // when the database fits the cache.
    db.readingMuch([&] {
        db.readRows(sql, values, [&](const Engine::Row& row) {
            for (qsizetype i = 0; i < count; ++i) {
                if (types.at(i) == ColumnType::Number && row.isNumber(int(i))) {
                    formatted[i] = numbers.format(row.number(int(i)));
                    texts[i] = formatted[i];
                } else {
                    texts[i] = row.text(int(i));
                }
            }
            visit(texts.constData());
        });
    });
}

bool hasRows(Database& db, const TableInfo& table) {
    QSqlQuery query =
        db.exec(QLatin1String("SELECT 1 FROM ") + SqlText::quoted(table.name) + QLatin1String(" LIMIT 1"));
    return query.next();
}

} // namespace TableReader
