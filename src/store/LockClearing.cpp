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
    // On a server, where each row is locked by itself: the held rows locked in key order first, as
    // a take locks its two rows (RecordLocks), so that the two never wait for each other.
    const QString clause = db.engine().rowLockClause();
    const IndexInfo* key = Schema::keyIndex(table);
    const QString lockHeld =
        clause.isEmpty() || key == nullptr
            ? QString()
            : SqlText::statement(
                  "SELECT {RecordNo} FROM {table} WHERE {Lock} <> '' ORDER BY {key}",
                  {{"table", SqlText::quoted(table.name)}, {"key", SqlText::quoted(key->column)}}) +
                  clause;
    int cleared = 0;
    db.retriedTransaction([&] {
        if (!lockHeld.isEmpty()) {
            QSqlQuery held = db.exec(lockHeld);
            while (held.next()) {
            }
        }
        QSqlQuery query = db.exec(sql);
        cleared = query.numRowsAffected();
    });
    return cleared;
}
