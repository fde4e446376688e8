// Lock Holders over 1 000 000 stock items and 100 000 vendors (lock_holders_1m):
//   lock_holders_open_1m   the Lock Holders window opened from its menu entry (the database opened,
//                          the register read, one grouped query per table, the lists filled) with
//                          50 workstations holding 10 000 records between them, by turns with the
//                          yardstick's two "SELECT Lock, count(*) ... GROUP BY Lock" on the same file;
//   release_holder_1m      one holder's 10 000 records released (LockHolders::release), by turns
//                          with the yardstick's two "UPDATE ... WHERE Lock = ..."; the records are
//                          locked again, untimed, before each run;
//   heartbeat_beat         one beat of the register, the file free (a write and its commit);
//   heartbeat_busy_beat    one beat while another connection holds the file's write lock: skipped
//                          after at most a few milliseconds.
// A run beats in a thread of its own (Heartbeat): these are the costs to that thread; the
// user-interface thread waits for none of them.

#include <QSqlQuery>
#include <memory>

#include "BenchSupport.h"
#include "BenchWindows.h"
#include "shell/WindowRegistry.h"
#include "shell/WorkstationPresence.h"
#include "store/Database.h"
#include "store/LockHolders.h"
#include "store/WorkstationRegister.h"
#include "store/engines/Databases.h"
#include "utilities/UtilitiesRegistration.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int million = 1000000;
constexpr int holders = 50;
constexpr int stockPerHolder = 160; // and 40 vendors: 10 000 records in all
constexpr int vendorsPerHolder = 40;
constexpr int released = 10000;
constexpr int runs = 9;
constexpr int beats = 300;

// Holder i holds stock items and vendors at its own places of each table (RecordNo ranges).
void lockHolders(Database& db) {
    db.transaction([&] {
        for (int i = 0; i < holders; ++i) {
            const QString characters = u"H%1"_s.arg(i, 2, 10, QLatin1Char('0'));
            db.exec(u"UPDATE \"Stock\" SET \"Lock\" = ? WHERE \"RecordNo\" BETWEEN ? AND ?"_s,
                    {characters, i * 20000 + 1, i * 20000 + stockPerHolder});
            db.exec(u"UPDATE \"Supplier\" SET \"Lock\" = ? WHERE \"RecordNo\" BETWEEN ? AND ?"_s,
                    {characters, i * 2000 + 1, i * 2000 + vendorsPerHolder});
            WorkstationRow row{
                u"bench-%1"_s.arg(i), characters, u"desk-%1"_s.arg(i), u"user"_s, 1000 + i, u"1.0"_s, 0, 0};
            WorkstationRegister(db, Clock()).add(row);
        }
    });
}

// The holder released: 8 040 stock items and 1 960 vendors, between the places of holders 25 and 26.
void lockReleased(Database& db) {
    db.transaction([&] {
        db.exec(u"UPDATE \"Stock\" SET \"Lock\" = 'RL' WHERE \"RecordNo\" BETWEEN 500161 AND 508200"_s);
        db.exec(u"UPDATE \"Supplier\" SET \"Lock\" = 'RL' WHERE \"RecordNo\" BETWEEN 50041 AND 52000"_s);
    });
}

Figure openFigure(BenchContext& ctx, const QString& database) {
    BenchStation station(ctx.folder + u"/holders-station"_s, database, u"BN"_s);
    registerUtilityWindows(station.ws->windows());
    bool shown = true;
    const Paired paired = measurePaired(
        runs,
        [&] {
            return timed([&] {
                // The workstation joined the register in the unmeasured first run, as a run does
                // the first time it opens the database; the window borrows that connection.
                QWidget* window = station.ws->windows().show(u"LockHolders"_s);
                shown = shown && window != nullptr;
                delete window;
            });
        },
        [&] {
            return yardstickRun(database,
                                u"SELECT \"Lock\", count(*) FROM \"Stock\" WHERE \"Lock\" <> '' GROUP BY "
                                "\"Lock\"; SELECT \"Lock\", count(*) FROM \"Supplier\" WHERE \"Lock\" <> '' "
                                "GROUP BY \"Lock\";"_s);
        });
    Figure figure;
    figure.name = u"lock_holders_open_1m"_s;
    figure.setPaired(paired);
    figure.yardstickName = yardstickName(database) + u" GROUP BY"_s;
    figure.goal = u"< 100 ms, <= 1.5x "_s + yardstickName(database);
    figure.met = shown && station.prompter.shown().isEmpty() && figure.ours.medianMs < 100 && figure.ratios &&
                 figure.ratios->median <= 1.5;
    if (!station.prompter.shown().isEmpty())
        ctx.notes.append(u"lock_holders_open_1m: a message was shown: "_s +
                         station.prompter.shown().first().prompt);
    return figure;
}

Figure releaseFigure(BenchContext& ctx, Database& db, const QString& database) {
    bool exact = true;
    const Paired paired = measurePaired(
        runs,
        [&] {
            lockReleased(db);
            qint64 count = 0;
            const Sample sample = timed([&] { count = LockHolders::release(db, u"RL"_s, QString()); });
            exact = exact && count == released;
            return sample;
        },
        [&] {
            lockReleased(db);
            return yardstickRun(database, u"UPDATE \"Stock\" SET \"Lock\" = '' WHERE \"Lock\" = 'RL'; "
                                          "UPDATE \"Supplier\" SET \"Lock\" = '' WHERE \"Lock\" = 'RL';"_s);
        });
    Figure figure;
    figure.name = u"release_holder_1m"_s;
    figure.setPaired(paired);
    figure.yardstickName = yardstickName(database) + u" UPDATE"_s;
    figure.goal = u"<= 1.5x "_s + yardstickName(database);
    figure.met = exact && figure.ratios && figure.ratios->median <= 1.5;
    if (!exact)
        ctx.notes.append(u"release_holder_1m: a release did not free exactly the holder's 10 000 records"_s);
    return figure;
}

Figure beatFigure(const QString& name, Database& db, Database* busy) {
    WorkstationRegister reg(db, Clock());
    WorkstationRow row{u"bench-beat"_s, u"BT"_s, u"desk"_s, u"user"_s, 1, u"1.0"_s, 0, 0};
    reg.add(row);
    if (busy)
        busy->exec(u"BEGIN EXCLUSIVE"_s);
    bool skipped = true;
    bool written = true;
    QList<double> samples;
    for (int i = 0; i < beats; ++i) {
        bool done = false;
        samples.append(timed([&] { done = reg.beat(row); }).wallMs);
        skipped = skipped && !done;
        written = written && done;
    }
    if (busy)
        busy->exec(u"ROLLBACK"_s);
    reg.remove(row.session);
    Figure figure;
    figure.name = name;
    figure.ours = summarize(samples);
    figure.showP99 = true;
    figure.goal = u"p99 < 5 ms"_s;
    figure.met = figure.ours.p99Ms < 5 && (busy ? skipped : written);
    return figure;
}

} // namespace

void benchLockHolders(BenchContext& ctx) {
    const QString big = ctx.sampleDatabase(u"holders_1m"_s, {million, 100000, 0});
    const QString database = ctx.copyDatabase(big, u"lock_holders_1m"_s);
    const auto db = Databases::open(benchLocation(database));
    lockHolders(*db);
    ctx.add(openFigure(ctx, database));
    ctx.add(releaseFigure(ctx, *db, database));
    ctx.add(beatFigure(u"heartbeat_beat"_s, *db, nullptr));
    if (!ctx.server) {
        const auto busy = Databases::open(benchLocation(database));
        ctx.add(beatFigure(u"heartbeat_busy_beat"_s, *db, busy.get()));
    }
    ctx.notes.append(u"lock_holders_open_1m: %1 holders with %2 records between them; release_holder_1m: %3 "
                     "records of one holder"_s.arg(holders)
                         .arg(holders * (stockPerHolder + vendorsPerHolder))
                         .arg(released));
}
