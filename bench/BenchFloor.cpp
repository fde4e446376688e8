/*
 * Times an action of the program against a floor: the SQL statements the action ran, replayed by
 * the ic-floor program on the same database file. A trace hook on every SQLite connection records
 * each statement's text with its bound values while recording is on, and adds up its own time so
 * that time can be taken off the action's. measureWithFloor runs the action, reads the locks
 * before and after, and has ic-floor replay the recorded statements from the same locks, pairing
 * the two timings run by run. floorFigure turns those pairs into a figure and notes.
 */
#include "BenchFloor.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <ctime>
#include <sqlite3.h>

#include "store/Database.h"
#include "store/engines/Databases.h"

namespace {

// Shared by the trace hook and StatementLog: recording gates the hook, recorded keeps the
// statements in order, and spent is the hook's own time since start().
bool recording = false;
QStringList recorded;
Sample spent;

// Milliseconds on the given clock: CLOCK_MONOTONIC gives wall time and CLOCK_PROCESS_CPUTIME_ID
// gives this process's CPU time.
double clockMs(clockid_t clock) {
    timespec at{};
    clock_gettime(clock, &at);
    return double(at.tv_sec) * 1e3 + double(at.tv_nsec) / 1e6;
}

// A statement begins to run: its text with the values bound to it. The statements a trigger runs
// are the trigger's (they are replayed with the statement that fires it).
int traced(unsigned type, void*, void* statement, void* text) {
    if (!recording || type != SQLITE_TRACE_STMT)
        return 0;
    const double wall = clockMs(CLOCK_MONOTONIC);
    const double cpu = clockMs(CLOCK_PROCESS_CPUTIME_ID);
    const auto* sql = static_cast<const char*>(text);
    // SQLite passes a text starting with "--" for a statement run inside a trigger. Skipping it
    // keeps the trigger's statements out, because the statement that fires the trigger runs them
    // again on replay.
    if (sql == nullptr || qstrncmp(sql, "--", 2) != 0) {
        // A null result from sqlite3_expanded_sql records nothing. A non-null one is owned by
        // SQLite's allocator, so it is freed with sqlite3_free.
        if (char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement))) {
            recorded.append(QString::fromUtf8(expanded));
            sqlite3_free(expanded);
        }
    }
    // The hook's own time is kept apart, so measureWithFloor can take it off the action's wall and
    // CPU time.
    spent.wallMs += clockMs(CLOCK_MONOTONIC) - wall;
    spent.cpuMs += clockMs(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    return 0;
}

// Has the signature of an extension entry point, so sqlite3_auto_extension calls it for each
// connection opened after install().
int traceConnection(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &traced, nullptr);
    return SQLITE_OK;
}

QString floorProgram() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ic-floor"));
}

// One run of ic-floor on `statements`, the locks set to `before` first and to `after` then
// (untimed); nullopt when it failed.
std::optional<Sample> floorRun(const QString& database, const QString& lockCharacters,
                               const QStringList& statements, const LockState& before, const LockState& after,
                               const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("statements.sql"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    // One script with the statements joined by ";\n"; ic-floor is given the database path and then
    // the script's path.
    file.write(statements.join(QLatin1String(";\n")).toUtf8());
    if (!file.commit())
        return std::nullopt;
    // The replay starts from the locks the action found. Whatever its outcome, the locks are then
    // set to the ones the action left, so the file carries on as the action left it.
    before.apply(database, lockCharacters);
    QProcess process;
    process.start(floorProgram(), {database, path});
    const bool finished = process.waitForFinished(-1);
    // ic-floor's output is read as wall ms then CPU ms, split on spaces, e.g. "12.5 3.1". Fewer
    // than two fields counts as a failure.
    const QStringList fields =
        QString::fromLatin1(process.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    after.apply(database, lockCharacters);
    if (!finished || process.exitCode() != 0 || fields.size() < 2)
        return std::nullopt;
    return Sample{fields.at(0).toDouble(), fields.at(1).toDouble()};
}

// Pairs run i of ours with run i of the floor and skips floor times of zero. With ratios 0.8, 1.0,
// 1.2 and 1.6 the median is (1.0 + 1.2) / 2 = 1.1, the min is 0.8 and the max is 1.6.
std::optional<Ratios> ratiosOf(const QList<Sample>& ours, const QList<Sample>& theirs) {
    QList<double> ratios;
    for (qsizetype i = 0; i < std::min(ours.size(), theirs.size()); ++i) {
        if (theirs.at(i).wallMs > 0)
            ratios.append(ours.at(i).wallMs / theirs.at(i).wallMs);
    }
    if (ratios.isEmpty())
        return std::nullopt;
    std::sort(ratios.begin(), ratios.end());
    const qsizetype n = ratios.size();
    const double median = n % 2 == 1 ? ratios.at(n / 2) : (ratios.at(n / 2 - 1) + ratios.at(n / 2)) / 2;
    return Ratios{median, ratios.first(), ratios.last()};
}

} // namespace

void StatementLog::install() {
    // A static local, so the hook is registered once per process however often install() is
    // called.
    static const bool installed = [] {
        return sqlite3_auto_extension(reinterpret_cast<void (*)()>(&traceConnection)) == SQLITE_OK;
    }();
    Q_UNUSED(installed)
}

void StatementLog::start() {
    recorded.clear();
    spent = {};
    recording = true;
}

QStringList StatementLog::stop() {
    recording = false;
    // Hands back the statements and leaves the list empty for the next start().
    return std::exchange(recorded, {});
}

Sample StatementLog::overhead() {
    return spent;
}

LockState LockState::read(const QString& database, const QString& lockCharacters) {
    const auto db = Databases::open(DatabaseLocation::file(database));
    LockState state;
    // Keys of the records held with exactly these lock characters. The <> '' condition keeps
    // unlocked records out when lockCharacters is empty.
    const auto keys = [&](const char* table, const char* key) {
        QStringList found;
        QSqlQuery query =
            db->exec(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"Lock\" = ? AND \"Lock\" <> ''")
                         .arg(QLatin1String(key), QLatin1String(table)),
                     {lockCharacters});
        while (query.next())
            found.append(query.value(0).toString());
        return found;
    };
    state.stock = keys("Stock", "StockRef");
    state.vendors = keys("Supplier", "SupplierID");
    return state;
}

void LockState::apply(const QString& database, const QString& lockCharacters) const {
    const auto db = Databases::open(DatabaseLocation::file(database));
    db->transaction([&] {
        const auto set = [&](const char* table, const char* key, const QStringList& held) {
            // Clears every lock of these characters and then sets it again on exactly the held
            // keys, in one transaction, so the tables match what read() returned.
            db->exec(QStringLiteral("UPDATE \"%1\" SET \"Lock\" = '' WHERE \"Lock\" = ? AND \"Lock\" <> ''")
                         .arg(QLatin1String(table)),
                     {lockCharacters});
            for (const QString& id : held)
                db->exec(QStringLiteral("UPDATE \"%1\" SET \"Lock\" = ? WHERE \"%2\" = ?")
                             .arg(QLatin1String(table), QLatin1String(key)),
                         {lockCharacters, id});
        };
        set("Stock", "StockRef", stock);
        set("Supplier", "SupplierID", vendors);
    });
}

void processAllEvents() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // Delivers posted events and then pending ones, for at most 100 rounds, stopping at the first
    // round that handles nothing. Work the action queued is thereby counted in its time.
    for (int round = 0; round < 100; ++round) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
}

FloorPairs measureWithFloor(const QString& database, const QString& lockCharacters, int runs,
                            const FloorAction& action) {
    StatementLog::install();
    QTemporaryDir folder;
    FloorPairs pairs;
    QList<Sample> ours;
    QList<Sample> all;
    QList<Sample> without;
    bool floorWorks = true;
    // The loop makes runs + 1 passes; pass 0 is timed and replayed like the others but its samples
    // are dropped.
    for (int run = 0; run <= runs; ++run) { // the first pair warms up
        const LockState before = LockState::read(database, lockCharacters);
        StatementLog::start();
        bool done = false;
        Sample sample = timed([&] {
            done = action.run();
            processAllEvents();
        });
        const QStringList statements = StatementLog::stop();
        sample.wallMs -= StatementLog::overhead().wallMs;
        sample.cpuMs -= StatementLog::overhead().cpuMs;
        const LockState after = LockState::read(database, lockCharacters);
        if (!done)
            ++pairs.failed;
        pairs.statements = int(statements.size());
        pairs.lastStatements = statements;
        std::optional<Sample> floor;
        std::optional<Sample> floorWithout;
        // After one failed replay no further replays are tried. The yardstick and ratios of
        // withAll then stay empty.
        if (floorWorks) {
            floor = floorRun(database, lockCharacters, statements, before, after, folder.path());
            floorWorks = floor.has_value();
            // A second replay leaves out each statement containing action.leftOut, ignoring case.
            // It runs only when that actually removes a statement.
            QStringList kept = statements;
            if (!action.leftOut.isEmpty())
                kept.removeIf(
                    [&](const QString& s) { return s.contains(action.leftOut, Qt::CaseInsensitive); });
            if (floorWorks && kept.size() != statements.size())
                floorWithout = floorRun(database, lockCharacters, kept, before, after, folder.path());
        }
        // reset runs after both replays, so the next pass starts from the state the action
        // expects.
        if (action.reset)
            action.reset();
        if (run == 0)
            continue;
        ours.append(sample);
        if (floor)
            all.append(*floor);
        if (floorWithout)
            without.append(*floorWithout);
    }
    pairs.withAll.ours = ours;
    if (floorWorks) {
        pairs.withAll.yardstick = all;
        pairs.withAll.ratios = ratiosOf(ours, all);
    }
    // The pair without those statements is kept only when every measured run produced one, so runs
    // stay matched index by index.
    if (floorWorks && without.size() == ours.size()) {
        Paired paired;
        paired.ours = ours;
        paired.yardstick = without;
        paired.ratios = ratiosOf(ours, without);
        pairs.without = paired;
    }
    return pairs;
}

Figure floorFigure(BenchContext& ctx, const QString& name, const FloorPairs& pairs) {
    // The statements of the last run, to read: in the folder IC_BENCH_STATEMENTS names.
    if (const QString folder = qEnvironmentVariable("IC_BENCH_STATEMENTS"); !folder.isEmpty()) {
        QSaveFile file(QDir(folder).filePath(name + QStringLiteral(".sql")));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(pairs.lastStatements.join(QLatin1String(";\n")).toUtf8());
            file.commit();
        }
    }
    Figure figure;
    figure.name = name;
    figure.setPaired(pairs.withAll);
    figure.yardstickName = QStringLiteral("ic-floor");
    // An empty yardstick means no replay succeeded: the first attempt failed, since a failure
    // stops all later ones.
    if (pairs.withAll.yardstick.isEmpty())
        ctx.notes.append(name + QStringLiteral(": ic-floor could not replay the statements"));
    if (pairs.failed > 0)
        ctx.notes.append(name + QStringLiteral(": %1 runs did not do what they should").arg(pairs.failed));
    if (pairs.without) {
        const Timing without = summarize(pairs.without->yardstick);
        ctx.notes.append(QStringLiteral("%1: the floor without the exact counts takes %2 ms wall, %3 ms CPU; "
                                        "ours is %4x of it [%5, %6]")
                             .arg(name)
                             .arg(without.medianMs, 0, 'f', 2)
                             .arg(without.cpuMedianMs, 0, 'f', 2)
                             .arg(pairs.without->ratios ? pairs.without->ratios->median : 0, 0, 'f', 2)
                             .arg(pairs.without->ratios ? pairs.without->ratios->min : 0, 0, 'f', 2)
                             .arg(pairs.without->ratios ? pairs.without->ratios->max : 0, 0, 'f', 2));
    }
    // The count is of the last run's statements, the same ones written to IC_BENCH_STATEMENTS.
    ctx.notes.append(name + QStringLiteral(": %1 statements").arg(pairs.statements));
    return figure;
}
