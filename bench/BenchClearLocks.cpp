// Clear Database Locks on the sample data: every stock item and every vendor locked, then
// cleared by the store's clearLocks (vendors, then stock items, each in one transaction),
// beside the sqlite3 shell's two UPDATE statements on the same file. Every run starts from
// all records locked again; the locking is not timed.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <memory>

#include "BenchSupport.h"
#include "store/Database.h"
#include "store/LockClearing.h"
#include "store/Schema.h"
#include "store/engines/Databases.h"

namespace {

constexpr int clearRuns = 7;
constexpr double goalRatio = 2;

void lockEverything(Database& db) {
    db.transaction([&] {
        db.exec(QStringLiteral("UPDATE Supplier SET Lock = ?"), {QStringLiteral("BN")});
        db.exec(QStringLiteral("UPDATE Stock SET Lock = ?"), {QStringLiteral("BN")});
    });
}

int lockedCount(Database& db) {
    QSqlQuery query = db.exec(QStringLiteral("SELECT (SELECT count(*) FROM Supplier WHERE Lock <> ?) + "
                                             "(SELECT count(*) FROM Stock WHERE Lock <> ?)"),
                              {QStringLiteral(""), QStringLiteral("")});
    return query.next() ? query.value(0).toInt() : -1;
}

// One run of the sqlite3 shell; false when it failed.
bool runShell(const QString& shell, const QString& database, const QString& sql) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(shell, {QStringLiteral("-batch"), database, sql});
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0 && process.readAllStandardError().isEmpty();
}

} // namespace

void benchClearLocks(BenchContext& ctx) {
    // A copy of its own: the other areas keep their sample data as it was made.
    const QString database = QDir(ctx.folder).filePath(QStringLiteral("clear_locks.db"));
    QFile::remove(database);
    if (!QFile::copy(ctx.database, database)) {
        ctx.notes.append(QStringLiteral("clear_locks_110k: the sample database could not be copied"));
        return;
    }
    const auto db = Databases::open(DatabaseLocation::file(database));
    const int records = ctx.counts.items + ctx.counts.vendors;

    QList<double> ours;
    bool incomplete = false;
    QElapsedTimer timer;
    for (int run = 0; run <= clearRuns; ++run) { // run 0 warms up
        lockEverything(*db);
        timer.start();
        clearLocks(*db, Schema::supplier());
        clearLocks(*db, Schema::stock());
        const double elapsedMs = double(timer.nsecsElapsed()) / 1e6;
        if (lockedCount(*db) != 0)
            incomplete = true;
        if (run > 0)
            ours.append(elapsedMs);
    }
    if (incomplete)
        ctx.notes.append(QStringLiteral("clear_locks_110k: locks were left after clearing"));

    Figure figure;
    figure.name = QStringLiteral("clear_locks_110k");
    figure.ours = summarize(ours);
    figure.goal = QStringLiteral("<= 2x shell");

    const QString shell = sqliteShell();
    if (!shell.isEmpty()) {
        const QString sql = QStringLiteral("UPDATE Supplier SET Lock = ''; UPDATE Stock SET Lock = '';");
        QList<double> theirs;
        bool failed = false;
        for (int run = 0; run <= clearRuns && !failed; ++run) {
            lockEverything(*db);
            timer.start();
            failed = !runShell(shell, database, sql);
            const double elapsedMs = double(timer.nsecsElapsed()) / 1e6;
            if (run > 0)
                theirs.append(elapsedMs);
        }
        if (failed)
            ctx.notes.append(QStringLiteral("clear_locks_110k: the sqlite3 shell failed"));
        else
            figure.shell = summarize(theirs);
    }
    if (const auto ratio = figure.ratio())
        figure.met = *ratio <= goalRatio;
    ctx.notes.append(QStringLiteral("clear_locks_110k: %1 records locked and cleared per run").arg(records));
    ctx.add(figure);
}
