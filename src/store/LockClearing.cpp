#include "store/LockClearing.h"

#include <QSqlQuery>
#include <stdexcept>

#include "store/Database.h"
#include "store/SqlText.h"

namespace {

// The statement that empties every held Lock of `table` (its key column `key`). The condition is
// written out, not bound, so that the engine finds the held records through the index of held
// records and touches no other record.
//
// On a server, where each row is locked by itself, the held rows are locked in key order first,
// as a take locks its two rows (RecordLocks), and only the rows so locked are changed: a row
// taken after they were locked is left to the take, never waited for out of order, so that a
// take and a clearing never hold one row each while waiting for the other's.
QString clearingStatement(const Engine& engine, const TableInfo& table, const IndexInfo* key) {
    const QString clause = engine.rowLockClause();
    if (clause.isEmpty() || key == nullptr)
        return SqlText::statement("UPDATE {table} SET {Lock} = '' WHERE {Lock} <> ''",
                                  {{"table", SqlText::quoted(table.name)}});
    return SqlText::statement(
        "WITH {held} AS MATERIALIZED (SELECT {RecordNo} FROM {table} WHERE {Lock} <> '' "
        "ORDER BY {key}{clause}) UPDATE {table} SET {Lock} = '' WHERE {RecordNo} IN "
        "(SELECT {RecordNo} FROM {held})",
        {{"held", SqlText::quoted(QStringLiteral("Held"))},
         {"table", SqlText::quoted(table.name)},
         {"key", SqlText::quoted(key->column)},
         {"clause", clause}});
}

} // namespace

int clearLocks(Database& db, const TableInfo& table) {
    if (Schema::table(table.name) == nullptr || !Schema::hasLock(table))
        throw std::invalid_argument("clearLocks: the table has no Lock column");

    const QString sql = clearingStatement(db.engine(), table, Schema::keyIndex(table));
    int cleared = 0;
    db.retriedTransaction([&] {
        QSqlQuery query = db.exec(sql);
        cleared = query.numRowsAffected();
    });
    return cleared;
}
