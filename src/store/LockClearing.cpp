#include "store/LockClearing.h"

#include <QSqlQuery>
#include <stdexcept>

#include "store/Database.h"
#include "store/SqlText.h"

int clearLocks(Database& db, const TableInfo& table) {
    if (Schema::table(table.name) == nullptr || !Schema::hasLock(table))
        throw std::invalid_argument("clearLocks: the table has no Lock column");

    const QString column = SqlText::quoted(QLatin1String(Schema::lockColumn));
    const QString sql = QLatin1String("UPDATE ") + SqlText::quoted(table.name) + QLatin1String(" SET ") +
                        column + QLatin1String(" = ? WHERE ") + column + QLatin1String(" <> ?");
    // An empty text, not NULL: a null QString would be bound as NULL.
    const QString empty = QStringLiteral("");
    int cleared = 0;
    db.transaction([&] {
        QSqlQuery query = db.exec(sql, {empty, empty});
        cleared = query.numRowsAffected();
    });
    return cleared;
}
