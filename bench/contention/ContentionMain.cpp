// ic-contention: several workstation processes over one database file (or one database on a
// server, --server), then a check of what they did (ContentionWorker, ContentionCheck). README "Contention
// and crash harness" tells how to run it.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <memory>

#include "ContentionCheck.h"
#include "ContentionLocation.h"
#include "ContentionWorker.h"
#include "SampleData.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "store/engines/Databases.h"

namespace {

// The goals of the full run: timeouts per 100 000 operations, the longest take.
constexpr double timeoutGoal = 1.0;
// Compared with the single longest take wait (the 1.0 percentile), not with p99.
constexpr double takeWaitGoalMs = 2000.0;

// Maps each StockRef to its StockQuantity; read once before the workers start and once after, so
// the difference per key is what the run really stored.
QHash<QString, double> quantities(Database& db) {
    QHash<QString, double> values;
    QSqlQuery query = db.exec(QStringLiteral("SELECT \"StockRef\", \"StockQuantity\" FROM \"Stock\""));
    while (query.next())
        values.insert(query.value(0).toString(), query.value(1).toDouble());
    return values;
}

QStringList column(Database& db, const QString& sql) {
    QStringList values;
    QSqlQuery query = db.exec(sql);
    while (query.next())
        values.append(query.value(0).toString());
    return values;
}

// Takes the list by value so the sort leaves the caller's list untouched, and picks the nearest
// rank: with 5 waits, 0.5 gives index 0.5*4+0.5 = 2.5, truncated to 2 (the middle), 0.99 gives
// 4.46, so 4 (the largest), and 1.0 always gives the last element, the maximum. An empty list
// gives 0.
double percentileMs(QList<qint64> waitsUs, double fraction) {
    if (waitsUs.isEmpty())
        return 0;
    std::sort(waitsUs.begin(), waitsUs.end());
    const auto at = qsizetype(fraction * double(waitsUs.size() - 1) + 0.5);
    return double(waitsUs.at(at)) / 1000.0;
}

int runHarness(const QCommandLineParser& args) {
    QTextStream out(stdout);
    const bool full = args.isSet(QStringLiteral("full"));
    // --full overrides only workers, operations and clear-every; repair-every, items and
    // ledger-lines still come from their options or defaults.
    const int workers = full ? 8 : args.value(QStringLiteral("workers")).toInt();
    const int operations = full ? 10000 : args.value(QStringLiteral("operations")).toInt();
    const int clearEvery = full ? 500 : args.value(QStringLiteral("clear-every")).toInt();
    const int repairEvery = args.value(QStringLiteral("repair-every")).toInt();
    const int items = args.value(QStringLiteral("items")).toInt();
    const int lines = args.value(QStringLiteral("ledger-lines")).toInt();
    const bool timingGoals = full || args.isSet(QStringLiteral("timing-goals"));
    // A clear-every or repair-every of 0 is allowed and means never; in run() each worker tests it
    // before taking a remainder with it.
    if (workers < 1 || workers > 99 || operations < 1 || items < 1 || clearEvery < 0 || repairEvery < 0 ||
        lines < 1) {
        out << "ic-contention: workers 1 to 99, operations, items and ledger lines at least 1\n";
        return 2;
    }

    // The logs stay in a folder of the run's own; the database is there too unless the run is
    // given the paths to open it by.
    QTemporaryDir dir;
    // With --server, the URI is the only location and --database-paths is ignored.
    const QString server = args.value(QStringLiteral("server"));
    QStringList paths = server.isEmpty()
                            ? args.value(QStringLiteral("database-paths")).split(u',', Qt::SkipEmptyParts)
                            : QStringList{server};
    if (!server.isEmpty() && !DatabaseLocation::isServerText(server)) {
        out << "ic-contention: " << server << " is not a server URI (postgresql://host/database)\n";
        return 2;
    }
    // With neither option, the file goes in the temporary folder and disappears with it when
    // runHarness returns.
    if (paths.isEmpty())
        paths.append(dir.filePath(QStringLiteral("contention.db")));
    const QString path = paths.constFirst();
    // Only a file run checks for an existing database here; on a server it is Databases::create
    // that meets whatever tables are already there.
    if (server.isEmpty() && QFileInfo::exists(path)) {
        out << "ic-contention: " << path
            << " is there already; the run makes its database itself: remove it first\n";
        return 2;
    }
    // On a server: the tables are made in the database the URI names, which must have none yet.
    std::shared_ptr<Database> db = Databases::create(ContentionLocation::of(path));
    // Checked only after the create, since the other paths are expected to reach the same file,
    // for instance through another mount, and can only show it once it exists. On a server the
    // loop runs over an empty list.
    for (const QString& other : server.isEmpty() ? paths : QStringList()) {
        if (!QFileInfo::exists(other)) {
            out << "ic-contention: the database made at " << path << " is not at " << other << '\n';
            return 2;
        }
    }
    // Ten vendors, with fill's default seed of 1, so the same items and lines give the same
    // starting data every run.
    SampleData::fill(*db, {items, 10, lines});
    // The baseline for the per-key differences computed after the run.
    const QHash<QString, double> before = quantities(*db);

    out << "contention: " << workers << " workstations x " << operations << " operations on " << items
        << " stock items, " << lines << " ledger lines, Clear Database Locks "
        << (clearEvery > 0 ? QStringLiteral("every %1 operations of each workstation").arg(clearEvery)
                           : QStringLiteral("never"))
        << ", Repair Database "
        << (repairEvery > 0 ? QStringLiteral("every %1 operations of each workstation").arg(repairEvery)
                            : QStringLiteral("never"))
        << '\n';
    // Tells where the database stays; the temporary-folder case is not printed, since it is
    // removed.
    if (!server.isEmpty())
        out << "database: " << db->location().shown() << " (its tables left there)\n";
    else if (args.isSet(QStringLiteral("database-paths")))
        out << "database: " << path << " (left there), opened by workstation i as path i mod " << paths.size()
            << " of " << paths.join(QLatin1String(", ")) << '\n';
    // The workers write to this same stdout through forwarded channels, so the header is flushed
    // before any of them starts.
    out.flush();

    QElapsedTimer wall;
    wall.start();
    // All workers start before any is waited for, so they run at the same time. Worker i opens
    // path i mod n (with 3 paths, worker 4 gets path 1), logs to worker-i.log and seeds with
    // 1000+i, so no two draw the same steps.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < workers; ++i) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        // The program runs itself, and the --worker option sends each child to runWorker in main.
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--worker"), QString::number(i), QStringLiteral("--database"),
                        paths.at(i % paths.size()), QStringLiteral("--log"),
                        dir.filePath(QStringLiteral("worker-%1.log").arg(i)), QStringLiteral("--operations"),
                        QString::number(operations), QStringLiteral("--items"), QString::number(items),
                        QStringLiteral("--clear-every"), QString::number(clearEvery),
                        QStringLiteral("--repair-every"), QString::number(repairEvery),
                        QStringLiteral("--seed"), QString::number(1000 + i)});
        processes.push_back(std::move(process));
    }
    int failedWorkers = 0;
    // A crash or a nonzero exit code counts as a failed workstation.
    for (const auto& process : processes) {
        process->waitForFinished(-1);
        if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)
            ++failedWorkers;
    }
    const double seconds = double(wall.elapsed()) / 1000.0;

    ContentionFigures figures;
    // A log that cannot be opened also counts as a failure; a log without its "done" line is
    // counted separately in unfinishedWorkers.
    for (int i = 0; i < workers; ++i) {
        if (!figures.read(dir.filePath(QStringLiteral("worker-%1.log").arg(i)), i))
            ++failedWorkers;
    }
    // Called only after every log is read, because a clash compares the saves of different workers
    // on the same key.
    figures.matchHolds();

    // Everything saved is in the stored quantities, and nothing else is. A file the run damaged
    // may not be read to the end: what the logs show is told all the same.
    QHash<QString, double> after;
    QStringList integrity;
    QStringList left;
    QString unreadable;
    // If the reads fail, `after` stays empty, so `stored` and `keysOff` stay 0; `unreadable` is
    // then set, which makes the run unsound and swaps the lost-edits line for "unknown".
    try {
        after = quantities(*db);
        // The file's own check; a server checks its tables itself.
        integrity = server.isEmpty() ? column(*db, QStringLiteral("PRAGMA integrity_check"))
                                     : QStringList{QStringLiteral("ok")};
        left = column(*db, QStringLiteral(
                               "SELECT \"StockRef\" || '=' || \"Lock\" FROM \"Stock\" WHERE \"Lock\" <> ''"));
    } catch (const StoreError& e) {
        unreadable = QString(e.message()).replace(u'\n', u' ');
        integrity = {QStringLiteral("the file could not be read: ") + unreadable};
    }
    // Example: before 12, after 15, and logged saves of 2 and 1 on that key give added 3, which
    // matches; if the logs had 4, the key counts as off and `lost` grows by 1.
    qint64 stored = 0;
    int keysOff = 0;
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        const auto added = qint64(it.value() - before.value(it.key()));
        stored += added;
        if (added != figures.savedIncrements.value(it.key()))
            ++keysOff;
    }
    // Positive: logged saves that did not reach the file; negative: more was stored than any save
    // logged.
    const qint64 lost = figures.added - stored;
    // Example: 3 timeouts over 80 000 operations give 3.75 per 100 000, above the goal of 1.0.
    const double perHundredThousand =
        figures.operations > 0 ? double(figures.timeouts) * 100000.0 / double(figures.operations) : 0;
    const double maxWaitMs = percentileMs(figures.takeWaitsUs, 1.0);

    out << "operations: " << figures.operations << " in " << QString::number(seconds, 'f', 1) << " s; takes "
        << figures.takes << ", refused lookups " << figures.refusals << ", saves " << figures.saves
        << ", saves refused " << figures.refusedSaves << ", Clear Database Locks " << figures.clears
        << ", repairs " << figures.repairs << " (" << figures.repairsBusy << " found the file busy)\n";
    out << "held twice: " << figures.heldTwice << '\n';
    if (unreadable.isEmpty())
        out << "lost edits: " << lost << " (saved " << figures.added << ", stored " << stored
            << "; items off " << keysOff << ")\n";
    else
        out << "lost edits: unknown (saved " << figures.added
            << "; the stored quantities could not be read)\n";
    out << "engine errors: " << figures.errors.size() << '\n';
    // At most the first five errors are printed; the count above gives them all.
    for (const QString& error : figures.errors.mid(0, 5))
        out << "  " << error << '\n';
    out << "timeouts: " << figures.timeouts << " (" << QString::number(perHundredThousand, 'f', 2)
        << " per 100 000 operations)\n";
    out << "take wait: p50 " << QString::number(percentileMs(figures.takeWaitsUs, 0.5), 'f', 2) << " ms, p99 "
        << QString::number(percentileMs(figures.takeWaitsUs, 0.99), 'f', 2) << " ms, max "
        << QString::number(maxWaitMs, 'f', 2) << " ms\n";
    out << "integrity check: " << integrity.join(QLatin1String("; ")) << '\n';
    out << "locks left behind: " << left.size() << '\n';
    // Workers that exited badly or left no readable log, plus those whose logs lack "done".
    out << "workstations that failed: " << failedWorkers + figures.unfinishedWorkers << '\n';

    // Every correctness check must hold; the timing goals are kept apart in `timely`.
    const bool sound = unreadable.isEmpty() && figures.heldTwice == 0 && lost == 0 && keysOff == 0 &&
                       figures.errors.isEmpty() && integrity == QStringList{QStringLiteral("ok")} &&
                       left.isEmpty() && failedWorkers == 0 && figures.unfinishedWorkers == 0;
    const bool timely = perHundredThousand <= timeoutGoal && maxWaitMs <= takeWaitGoalMs;
    if (timingGoals)
        out << "timing goals (at most " << timeoutGoal << " timeout per 100 000, no take over "
            << takeWaitGoalMs << " ms): " << (timely ? "met" : "NOT MET") << '\n';
    // Timing counts only with --full or --timing-goals.
    out << (sound && (timely || !timingGoals) ? "PASS" : "FAIL") << '\n';
    // Exit codes: 1 for any correctness failure, 3 when only the timing goals were missed, 0
    // otherwise.
    if (!sound)
        return 1;
    return timingGoals && !timely ? 3 : 0;
}

} // namespace

// One executable serves as both harness and worker; --worker picks the worker's path.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    args.setApplicationDescription(
        QStringLiteral("Workstation processes over one database file, then a check "
                       "of what they did."));
    args.addHelpOption();
    // The defaults here feed the harness; a worker is always given its values explicitly on its
    // command line.
    args.addOptions({
        {QStringLiteral("full"), QStringLiteral("The full run: 8 x 10 000, Clear Database Locks every 500, "
                                                "with its timing goals.")},
        {QStringLiteral("workers"), QStringLiteral("Workstation processes."), QStringLiteral("n"),
         QStringLiteral("3")},
        {QStringLiteral("operations"), QStringLiteral("Operations of each."), QStringLiteral("n"),
         QStringLiteral("300")},
        {QStringLiteral("clear-every"),
         QStringLiteral("Clear Database Locks every n operations of each (0: never)."), QStringLiteral("n"),
         QStringLiteral("50")},
        {QStringLiteral("repair-every"),
         QStringLiteral("Repair Database every n operations of each (0: never)."), QStringLiteral("n"),
         QStringLiteral("0")},
        {QStringLiteral("items"), QStringLiteral("Stock items."), QStringLiteral("n"), QStringLiteral("100")},
        {QStringLiteral("ledger-lines"), QStringLiteral("Goods-received lines."), QStringLiteral("n"),
         QStringLiteral("1000")},
        {QStringLiteral("timing-goals"), QStringLiteral("Fail when the timing goals are not met.")},
        {QStringLiteral("database-paths"),
         QStringLiteral(
             "Make the database at the first of these paths (not there yet) instead of a folder of "
             "the run's own, and have workstation i open it by path i mod n: one file reached "
             "through different mounts, say."),
         QStringLiteral("A,B,...")},
        {QStringLiteral("server"),
         QStringLiteral("Run over a database on a PostgreSQL server instead of a file: the URI of an "
                        "existing database without this program's tables, which the run makes."),
         QStringLiteral("uri")},
        {QStringLiteral("worker"), QStringLiteral("(internal) Run as workstation i."), QStringLiteral("i")},
        {QStringLiteral("database"), QStringLiteral("(internal) The database file or server URI."),
         QStringLiteral("path")},
        {QStringLiteral("log"), QStringLiteral("(internal) The worker's log."), QStringLiteral("path")},
        {QStringLiteral("seed"), QStringLiteral("(internal) The worker's random seed."), QStringLiteral("n"),
         QStringLiteral("1")},
    });
    args.process(app);
    try {
        // runWorker returns 2 when its log cannot be opened and 1 when a StoreError escapes its
        // run.
        if (args.isSet(QStringLiteral("worker"))) {
            WorkerOptions options;
            options.index = args.value(QStringLiteral("worker")).toInt();
            options.database = args.value(QStringLiteral("database"));
            options.log = args.value(QStringLiteral("log"));
            options.operations = args.value(QStringLiteral("operations")).toInt();
            options.items = args.value(QStringLiteral("items")).toInt();
            options.clearEvery = args.value(QStringLiteral("clear-every")).toInt();
            options.repairEvery = args.value(QStringLiteral("repair-every")).toInt();
            options.seed = args.value(QStringLiteral("seed")).toUInt();
            return runWorker(options);
        }
        return runHarness(args);
    } catch (const StoreError& e) {
        QTextStream(stderr) << "ic-contention: " << e.message() << '\n';
        return 1;
    }
}
