#include "store/RecordStream.h"

#include <QStringList>
#include <limits>

#include "store/Database.h"
#include "store/Schema.h"
#include "store/SqlText.h"

namespace RecordStream {

void read(Database& db, const TableInfo& table, const Visitor& visit) {
    const QString recordNo = SqlText::quoted(QLatin1String(Schema::recordNoColumn));
    QStringList names{QLatin1String(Schema::recordNoColumn)};
    for (const ColumnInfo& column : table.columns)
        names.append(column.name);
    const QString select = QLatin1String("SELECT ") + SqlText::quotedList(names) + QLatin1String(" FROM ") +
                           SqlText::quoted(table.name);
    const auto handOn = [&visit](qint64& last) {
        return [&visit, &last](const Engine::Row& row) {
            last = qint64(row.number(0));
            visit(last, row);
        };
    };
    qint64 last = 0;
    if (db.engine().streamsQueries()) {
        db.readRows(select + QLatin1String(" ORDER BY ") + recordNo, {}, handOn(last));
        return;
    }
    const QString page = select + QLatin1String(" WHERE ") + recordNo + QLatin1String(" > ? ORDER BY ") +
                         recordNo + QLatin1String(" LIMIT ") + QString::number(pageSize);
    last = std::numeric_limits<qint64>::min();
    for (;;) {
        qint64 rows = 0;
        const auto visitor = handOn(last);
        db.readRows(page, {last}, [&](const Engine::Row& row) {
            ++rows;
            visitor(row);
        });
        if (rows < pageSize)
            return;
    }
}

} // namespace RecordStream
