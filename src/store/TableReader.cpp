#include "store/TableReader.h"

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
    QList<bool> numeric;
    for (const QString& name : query.columns)
        numeric.append(columnOf(table, name).type == ColumnType::Number);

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

    const NumberText::Format numbers;
    const qsizetype count = query.columns.size();
    QVarLengthArray<QString, 8> formatted(count);
    QVarLengthArray<QStringView, 8> texts(count);
    db.readRows(sql, values, [&](const Engine::Row& row) {
        for (qsizetype i = 0; i < count; ++i) {
            if (numeric.at(i) && row.isNumber(int(i))) {
                formatted[i] = numbers.format(row.number(int(i)));
                texts[i] = formatted[i];
            } else {
                texts[i] = row.text(int(i));
            }
        }
        visit(texts.constData());
    });
}

} // namespace TableReader
