// ic-bench: the program's speed figures on sample data.
//
// With no arguments it makes sample data (100 000 stock items, 10 000 vendors, 50 000
// goods-received lines) in a temporary folder, runs every area below, prints a table and
// removes the data. Areas make bigger files of their own where a figure needs one (1 000 000
// stock items, 1 000 000 vendors, 1 000 000 goods-received lines; the transactions and transfer
// areas each make their own). With --tsv it prints one line
// per figure instead (BenchSupport.h: printTsv). --items, --vendors and --lines change the amount
// of sample data; --area runs only the areas named.
//
// With --server URI (a postgresql:// URI without a password) every database of the run is made on
// that server instead, each under a name of its own (ic_bench_<random>_<name>), and dropped at the
// end; the yardstick is psql instead of the sqlite3 shell. The areas about the database file itself
// are not run there (a note under the table says which), nor the figures on a million records.
//
// Every comparison runs the program and its yardstick by turns, run by run, and reports the
// median of the ratios of the pairs with their min and max; CPU time stands beside wall time.
//
// Adding an area: write `void benchArea(BenchContext& ctx)` in a file Bench<Area>.cpp (the
// build picks up every Bench*.cpp), declare it here and add it to `areas` in main(). It adds
// its figures with ctx.add(); BenchSupport.h has the timing helpers (timed, measure,
// measurePaired, shellRun). An area that fails is reported under the table and the run goes on:
// the bench itself never fails.

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <exception>
#include <memory>
#include <utility>

#include "BenchServer.h"
#include "BenchSupport.h"
#include "SampleData.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "store/engines/Databases.h"

void benchStore(BenchContext& ctx);
void benchVendors(BenchContext& ctx);
void benchClearLocks(BenchContext& ctx);
void benchLockHolders(BenchContext& ctx);
void benchStock(BenchContext& ctx);
void benchTransactions(BenchContext& ctx);
void benchRepair(BenchContext& ctx);
void benchJournal(BenchContext& ctx);
void benchTransfer(BenchContext& ctx);
void benchImport(BenchContext& ctx);
void benchCopy(BenchContext& ctx);
void benchReports(BenchContext& ctx);
void benchStartup(BenchContext& ctx);
void benchFind(BenchContext& ctx);

namespace {

int countOption(const QCommandLineParser& parser, const QCommandLineOption& option, int fallback) {
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    return parser.isSet(option) && ok && value >= 0 ? value : fallback;
}

QtMessageHandler standardHandler = nullptr;

QString failure(const std::exception& e) {
    if (const auto* store = dynamic_cast<const StoreError*>(&e))
        return store->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

int main(int argc, char** argv) {
    // Window benchmarks need a platform; none needs a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says at every window shown that it cannot pass size hints on.
    standardHandler =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            // Nor that it cannot raise a window or grab the keyboard for a list of suggestions.
            if (!message.contains(QLatin1String("propagateSizeHints")) &&
                !message.contains(QLatin1String("does not support raise()")) &&
                !message.contains(QLatin1String("does not support grabbing the keyboard")))
                standardHandler(type, context, message);
        });
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Speed figures of Inventory Control on sample data."));
    parser.addHelpOption();
    const QCommandLineOption tsv(QStringLiteral("tsv"), QStringLiteral("One tab-separated line per figure."));
    const QCommandLineOption items(QStringLiteral("items"), QStringLiteral("Stock items (100000)."),
                                   QStringLiteral("N"));
    const QCommandLineOption vendors(QStringLiteral("vendors"), QStringLiteral("Vendors (10000)."),
                                     QStringLiteral("N"));
    const QCommandLineOption lines(QStringLiteral("lines"), QStringLiteral("Goods-received lines (50000)."),
                                   QStringLiteral("N"));
    const QCommandLineOption area(QStringLiteral("area"), QStringLiteral("Run only this area (repeatable)."),
                                  QStringLiteral("name"));
    const QCommandLineOption server(QStringLiteral("server"),
                                    QStringLiteral("Run on this PostgreSQL server (a postgresql:// URI)."),
                                    QStringLiteral("URI"));
    parser.addOptions({tsv, items, vendors, lines, area, server});
    parser.process(app);

    QTextStream out(stdout);
    QTemporaryDir dir;
    BenchContext ctx;
    ctx.folder = dir.path();
    ctx.counts = {countOption(parser, items, 100000), countOption(parser, vendors, 10000),
                  countOption(parser, lines, 50000)};
    std::unique_ptr<BenchServer> onServer;
    if (parser.isSet(server)) {
        try {
            onServer = std::make_unique<BenchServer>(parser.value(server));
            ctx.server = onServer.get();
        } catch (const std::exception& e) {
            out << "The server cannot be used: " << failure(e) << '\n';
            return 0;
        }
    }
    try {
        QElapsedTimer timer;
        timer.start();
        ctx.database = ctx.server ? ctx.server->make(QStringLiteral("sample"))
                                  : dir.filePath(QStringLiteral("sample.db"));
        SampleData::fill(*Databases::create(benchLocation(ctx.database)), ctx.counts);
        ctx.notes.append(QStringLiteral("sample data: %1 items, %2 vendors, %3 lines, made in %4 s")
                             .arg(ctx.counts.items)
                             .arg(ctx.counts.vendors)
                             .arg(ctx.counts.lines)
                             .arg(double(timer.elapsed()) / 1000, 0, 'f', 1));
    } catch (const std::exception& e) {
        out << "The sample data could not be made: " << failure(e) << '\n';
        return 0;
    }
    const QString yardstick = ctx.server ? QStringLiteral("psql") : QStringLiteral("sqlite3");
    if (QStandardPaths::findExecutable(yardstick).isEmpty())
        ctx.notes.append(QStringLiteral("no %1 on PATH: its figures are \"-\"").arg(yardstick));

    // Areas that only the file has (its journal, its repair through the SQLite library) and areas
    // not measured on a server yet say so in `onFileOnly`.
    struct Area {
        const char* name;
        void (*run)(BenchContext&);
        const char* onFileOnly = nullptr;
    };
    const QList<Area> areas{
        {"store", &benchStore},
        {"vendors", &benchVendors},
        {"clear locks", &benchClearLocks},
        {"lock holders", &benchLockHolders},
        {"stock window", &benchStock},
        {"transactions", &benchTransactions, "not measured on a server yet"},
        {"repair", &benchRepair, "about the database file"},
        {"journal", &benchJournal, "about the database file"},
        {"transfer", &benchTransfer, "not measured on a server yet"},
        {"import", &benchImport, "compared with the sqlite3 shell's import into a file"},
        {"copy", &benchCopy},
        {"reports", &benchReports, "a million records: not measured on a server yet"},
        {"startup", &benchStartup, "about the program alone"},
        {"find", &benchFind},
    };
    const QStringList chosen = parser.values(area);
    for (const auto& [name, run, onFileOnly] : areas) {
        if (!chosen.isEmpty() && !chosen.contains(QLatin1String(name)))
            continue;
        if (ctx.server && onFileOnly) {
            ctx.notes.append(QStringLiteral("area %1 skipped on the server: %2")
                                 .arg(QLatin1String(name), QLatin1String(onFileOnly)));
            continue;
        }
        try {
            run(ctx);
        } catch (const std::exception& e) {
            ctx.notes.append(QStringLiteral("area %1 failed: %2").arg(QLatin1String(name), failure(e)));
        }
    }

    if (parser.isSet(tsv)) {
        printTsv(ctx.figures, out);
    } else {
        printTable(ctx.figures, out);
        for (const QString& note : std::as_const(ctx.notes))
            out << "  " << note << '\n';
    }
    return 0;
}
