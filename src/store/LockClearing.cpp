#include "store/LockClearing.h"

#include <QSqlQuery>
#include <stdexcept>

#include "store/Database.h"
#include "store/SqlText.h"

int clearLocks(Database& db, const TableInfo& table) {
    if (Schema::table(table.name) == nullptr || !Schema::hasLock(table))
        throw std::invalid_argument("clearLocks: the table has no Lock column");

    // The condition is written out, not bound, so that the engine finds the held records through
    // the index of held records and touches no other record.
    const QString sql = SqlText::statement("UPDATE {table} SET {Lock} = '' WHERE {Lock} <> ''",
                                           {{"table", SqlText::quoted(table.name)}});
    int cleared = 0;
    db.transaction([&] {
        QSqlQuery query = db.exec(sql);
        cleared = query.numRowsAffected();
    });
    return cleared;
}
