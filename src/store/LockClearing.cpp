#include "store/LockClearing.h"

#include <QSqlQuery>
#include <stdexcept>

#include "store/Database.h"
#include "store/SqlText.h"

int clearLocks(Database& db, const TableInfo& table) {
    if (Schema::table(table.name) == nullptr || !Schema::hasLock(table))
        throw std::invalid_argument("clearLocks: the table has no Lock column");

    const QString column = SqlText::quoted(QLatin1String(Schema::lockColumn));
    // The condition is written out, not bound, so that the engine finds the held records through
    // the index of held records and touches no other record.
    const QString sql = QLatin1String("UPDATE ") + SqlText::quoted(table.name) + QLatin1String(" SET ") +
                        column + QLatin1String(" = '' WHERE ") + column + QLatin1String(" <> ''");
    int cleared = 0;
    db.transaction([&] {
        QSqlQuery query = db.exec(sql);
        cleared = query.numRowsAffected();
    });
    return cleared;
}
