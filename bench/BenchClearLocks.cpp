// Clear Database Locks on the sample data (100 000 stock items, 10 000 vendors): the store's
// clearLocks (vendors, then stock items, each in one transaction) by turns with the yardstick's
// (the sqlite3 shell's, or psql's on a server) two UPDATE statements on the same database. Each run starts
// from the same records held, locked untimed: a few records, as workstations leave them (clear_locks_110k),
// and every record (clear_locks_110k_all_held), where both must write every record.

#include <QSqlQuery>
#include <memory>

#include "BenchSupport.h"
#include "store/Database.h"
#include "store/LockClearing.h"
#include "store/Schema.h"
#include "store/engines/Databases.h"

namespace {

constexpr int clearRuns = 7;
constexpr double goalRatio = 0.5;
constexpr int fewHeld = 40; // records held in the usual case, spread over both tables

void lock(Database& db, bool every, const BenchContext& ctx) {
    db.transaction([&] {
        if (every) {
            db.exec(QStringLiteral("UPDATE \"Supplier\" SET \"Lock\" = ?"), {QStringLiteral("BN")});
            db.exec(QStringLiteral("UPDATE \"Stock\" SET \"Lock\" = ?"), {QStringLiteral("BN")});
            return;
        }
        for (int i = 0; i < fewHeld; ++i) {
            if (i % 4 == 0 && ctx.counts.vendors > 0)
                db.exec(QStringLiteral("UPDATE \"Supplier\" SET \"Lock\" = ? WHERE \"SupplierID\" = ?"),
                        {QStringLiteral("BN"), SampleData::vendorId(i * 97 % ctx.counts.vendors)});
            else if (ctx.counts.items > 0)
                db.exec(QStringLiteral("UPDATE \"Stock\" SET \"Lock\" = ? WHERE \"StockRef\" = ?"),
                        {QStringLiteral("BN"), SampleData::stockRef(i * 2477 % ctx.counts.items)});
        }
    });
}

int lockedCount(Database& db) {
    QSqlQuery query =
        db.exec(QStringLiteral("SELECT (SELECT count(*) FROM \"Supplier\" WHERE \"Lock\" <> '') + "
                               "(SELECT count(*) FROM \"Stock\" WHERE \"Lock\" <> '')"));
    return query.next() ? query.value(0).toInt() : -1;
}

Figure clearFigure(BenchContext& ctx, const QString& name, Database& db, const QString& database,
                   bool every) {
    bool incomplete = false;
    const Paired paired = measurePaired(
        clearRuns,
        [&] {
            lock(db, every, ctx);
            const Sample sample = timed([&] {
                clearLocks(db, Schema::supplier());
                clearLocks(db, Schema::stock());
            });
            incomplete = incomplete || lockedCount(db) != 0;
            return sample;
        },
        [&] {
            lock(db, every, ctx);
            return yardstickRun(
                database,
                QStringLiteral("UPDATE \"Supplier\" SET \"Lock\" = ''; UPDATE \"Stock\" SET \"Lock\" = '';"));
        });
    if (incomplete)
        ctx.notes.append(name + QStringLiteral(": locks were left after clearing"));
    Figure figure;
    figure.name = name;
    figure.setPaired(paired);
    figure.yardstickName = yardstickName(database) + QStringLiteral(" UPDATE");
    if (!every) {
        figure.goal = QStringLiteral("<= 0.5x ") + yardstickName(database);
        figure.met = !incomplete && figure.ratios && figure.ratios->median <= goalRatio;
    }
    return figure;
}

} // namespace

void benchClearLocks(BenchContext& ctx) {
    // A copy of its own: the other areas keep their sample data as it was made.
    const QString database = ctx.copyDatabase(ctx.database, QStringLiteral("clear_locks"));
    const auto db = Databases::open(benchLocation(database));
    ctx.add(clearFigure(ctx, QStringLiteral("clear_locks_110k"), *db, database, false));
    ctx.add(clearFigure(ctx, QStringLiteral("clear_locks_110k_all_held"), *db, database, true));
    ctx.notes.append(
        QStringLiteral("clear_locks_110k: %1 of %2 records held per run; clear_locks_110k_all_held: "
                       "every record held")
            .arg(fewHeld)
            .arg(ctx.counts.items + ctx.counts.vendors));
}
