/*
 * Reports and releases lock holders over the Stock and Supplier tables. read counts the held
 * records per lock characters in both tables inside one read transaction. It then merges the
 * counts with the register's rows and adds holders that no row names as unregistered, with state
 * Unknown. heldPage walks one holder's records, stock first and then vendors, each by RecordNo,
 * resuming after the last record of the previous page. release empties one holder's locks in both
 * tables and deletes a session's register row in the same transaction.
 */
#include "store/LockHolders.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <stdexcept>

#include "store/Database.h"
#include "store/Schema.h"
#include "store/SqlText.h"

namespace LockHolders {

namespace {

// The held records of `table` counted by holder. The condition is written out, not bound, so
// the engine reads the index of held records alone.
QHash<QString, qint64> countHeld(Database& db, const TableInfo& table) {
    QHash<QString, qint64> counts;
    // Free records hold an empty Lock and are left out; each group yields one holder's characters
    // and its count.
    QSqlQuery query = db.exec(SqlText::statement("SELECT {Lock}, count(*) FROM {table} WHERE {Lock} <> '' "
                                                 "GROUP BY {Lock}",
                                                 {{"table", SqlText::quoted(table.name)}}));
    while (query.next())
        counts.insert(query.value(0).toString(), query.value(1).toLongLong());
    return counts;
}

// The shown column of a held record: a stock item's description, a vendor's name.
QString describedBy(const TableInfo& table) {
    // Any table other than Stock is read as a vendor table.
    return table.name == Schema::stock().name ? QStringLiteral("Description")
                                              : QStringLiteral("AddressLine1");
}

void readPage(Database& db, const TableInfo& table, const QString& characters, qint64 afterRecordNo,
              int limit, QList<HeldRecord>& page) {
    const IndexInfo* key = Schema::keyIndex(table);
    // RecordNo > ? with ORDER BY RecordNo resumes right after the previous page's last record. The
    // written-out Lock <> '' serves the index of held records, as in countHeld.
    QSqlQuery query =
        db.exec(SqlText::statement("SELECT {RecordNo}, {key}, {shown} FROM {table} WHERE {Lock} = ? "
                                   "AND {Lock} <> '' AND {RecordNo} > ? ORDER BY {RecordNo} LIMIT ?",
                                   {{"table", SqlText::quoted(table.name)},
                                    {"key", SqlText::quoted(key->column)},
                                    {"shown", SqlText::quoted(describedBy(table))}}),
                {characters, afterRecordNo, limit});
    // Appends to `page`, so heldPage's two reads fill one list.
    while (query.next())
        page.append(
            {table.name, query.value(1).toString(), query.value(2).toString(), query.value(0).toLongLong()});
}

// Empties the Locks of `table` that hold exactly `characters`. On a server, where each row is
// locked by itself, the rows are locked in key order first, as a take and the clearing of all
// locks lock theirs, so that none of them waits for another out of order.
qint64 releaseTable(Database& db, const TableInfo& table, const QString& characters) {
    const QString clause = db.engine().rowLockClause();
    const IndexInfo* key = Schema::keyIndex(table);
    // Without a row-lock clause, one plain UPDATE does the work.
    if (clause.isEmpty())
        return db
            .exec(SqlText::statement("UPDATE {table} SET {Lock} = '' WHERE {Lock} = ? AND {Lock} <> ''",
                                     {{"table", SqlText::quoted(table.name)}}),
                  {characters})
            .numRowsAffected();
    // `characters` is bound twice: once to pick and lock the rows, and once more in the UPDATE, so
    // a picked row is emptied only if it still holds `characters`.
    return db
        .exec(
            SqlText::statement("WITH {held} AS MATERIALIZED (SELECT {RecordNo} FROM {table} WHERE {Lock} = ? "
                               "AND {Lock} <> '' ORDER BY {key}{clause}) UPDATE {table} SET {Lock} = '' "
                               "WHERE {RecordNo} IN (SELECT {RecordNo} FROM {held}) AND {Lock} = ?",
                               {{"held", SqlText::quoted(QStringLiteral("Held"))},
                                {"table", SqlText::quoted(table.name)},
                                {"key", SqlText::quoted(key->column)},
                                {"clause", clause}}),
            {characters, characters})
        .numRowsAffected();
}

} // namespace

QList<Holder> read(Database& db, const QList<WorkstationRow>& rows, const StateJudge& judge) {
    QHash<QString, qint64> stock;
    QHash<QString, qint64> vendors;
    // Both counts are read in one read transaction, so they reflect the same state of the
    // database.
    db.reading([&] {
        stock = countHeld(db, Schema::stock());
        vendors = countHeld(db, Schema::supplier());
    });

    QList<Holder> holders;
    QSet<QString> registered;
    for (const WorkstationRow& row : rows) {
        registered.insert(row.characters);
        // QHash::value gives 0 for characters that hold nothing in a table, so a registered
        // workstation without locks still appears.
        holders.append({row.characters, true, row, judge.of(row), stock.value(row.characters),
                        vendors.value(row.characters)});
    }
    QSet<QString> unknown;
    for (auto it = stock.cbegin(); it != stock.cend(); ++it)
        unknown.insert(it.key());
    for (auto it = vendors.cbegin(); it != vendors.cend(); ++it)
        unknown.insert(it.key());
    // Characters that hold records in either table but are named by no register row are added
    // once, unregistered, with state Unknown.
    for (const QString& characters : std::as_const(unknown)) {
        if (!registered.contains(characters))
            holders.append({characters,
                            false,
                            {},
                            WorkstationState::Unknown,
                            stock.value(characters),
                            vendors.value(characters)});
    }
    // stable_sort keeps the register's order among rows that share characters.
    std::stable_sort(holders.begin(), holders.end(),
                     [](const Holder& a, const Holder& b) { return a.characters < b.characters; });
    return holders;
}

QList<HeldRecord> heldPage(Database& db, const QString& characters, const std::optional<HeldRecord>& after,
                           int limit) {
    QList<HeldRecord> page;
    // Empty characters or a non-positive limit return an empty page without reading.
    if (characters.isEmpty() || limit <= 0)
        return page;
    // A page resumed inside Supplier skips Stock altogether. Example: after a stock record, with
    // limit 10 and 6 stock records left, the page holds 6 stock items, then up to 4 vendors from
    // the first.
    const bool inVendors = after && after->table == Schema::supplier().name;
    db.reading([&] {
        if (!inVendors)
            readPage(db, Schema::stock(), characters, after ? after->recordNo : 0, limit, page);
        if (page.size() < limit)
            readPage(db, Schema::supplier(), characters, inVendors ? after->recordNo : 0,
                     limit - int(page.size()), page);
    });
    return page;
}

qint64 release(Database& db, const QString& characters, const QString& session) {
    if (characters.isEmpty())
        throw std::invalid_argument("LockHolders::release: empty lock characters name every free record");
    qint64 released = 0;
    db.retriedTransaction([&] {
        // Both tables are emptied in one transaction, so a failure in either statement leaves the
        // locks of both tables unchanged.
        released =
            releaseTable(db, Schema::supplier(), characters) + releaseTable(db, Schema::stock(), characters);
        // The session's register row is removed in the same transaction as the released locks.
        if (!session.isEmpty())
            db.exec(SqlText::statement("DELETE FROM {Workstations} WHERE {Session} = ?"), {session});
    });
    return released;
}

} // namespace LockHolders
