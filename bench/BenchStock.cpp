// The Stock Record window on the sample data (100 000 items, 10 000 vendors): opening it from
// the menu's call to the window shown on the first free item, its stock list and vendor list
// filled; and Add Find of an existing stock ID, from the click to the item on view under lock.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <memory>
#include <random>

#include "BenchSupport.h"
#include "BenchWindows.h"
#include "shell/RecordWindow.h"
#include "stock/StockRegistration.h"
#include "store/Database.h"
#include "store/engines/Databases.h"

namespace {

constexpr int openRuns = 7;
constexpr int findWarmups = 20;
constexpr int finds = 300;
constexpr double findGoalMs = 2;

Figure addFindFigure(BenchContext& ctx, BenchStation& station, const QString& database) {
    std::unique_ptr<RecordWindow> window = station.openFromStockMenu(&openStockWindow);
    Figure figure;
    figure.name = QStringLiteral("stock_add_find_100k");
    figure.goal = QStringLiteral("< 2 ms median");
    if (!window) {
        ctx.notes.append(QStringLiteral("stock_add_find_100k: the window did not open"));
        return figure;
    }
    auto* search = window->findChild<QLineEdit*>(QStringLiteral("txtSearchID"));
    auto* addFind = window->findChild<QPushButton*>(QStringLiteral("cmdAddFind"));
    std::mt19937 random(11);
    std::uniform_int_distribution<int> item(0, std::max(0, ctx.counts.items - 1));
    QList<double> samples;
    samples.reserve(finds);
    int wrong = 0;
    QElapsedTimer timer;
    for (int i = 0; i < findWarmups + finds; ++i) {
        const QString id = SampleData::stockRef(item(random));
        search->setText(id);
        timer.start();
        addFind->click();
        const qint64 elapsed = timer.nsecsElapsed();
        if (window->keyOnView() != id)
            ++wrong;
        if (i >= findWarmups)
            samples.append(double(elapsed) / 1e6);
    }
    window->close();
    if (wrong > 0 || !station.prompter.shown().isEmpty())
        ctx.notes.append(QStringLiteral("stock_add_find_100k: %1 lookups did not reach their item (%2)")
                             .arg(wrong)
                             .arg(station.prompter.messages().join(QLatin1String("; "))));
    figure.ours = summarize(samples);
    figure.showP99 = true;
    figure.met = wrong == 0 && figure.ours.medianMs < findGoalMs;

    // Add Find writes the lock it takes (one committed transaction): what one committed write of
    // a lock costs on this disk, through the engine alone, says how much of the figure is the
    // disk's own.
    const auto db = Databases::open(DatabaseLocation::file(database));
    const Timing commit = measure(
        51,
        [&] {
            db->transaction([&] {
                db->exec(QStringLiteral("UPDATE Stock SET Lock = ? WHERE StockRef = ?"),
                         {QStringLiteral("BC"), SampleData::stockRef(0)});
                db->exec(QStringLiteral("UPDATE Stock SET Lock = ? WHERE StockRef = ?"),
                         {QStringLiteral(""), SampleData::stockRef(0)});
            });
        },
        3);
    ctx.notes.append(
        QStringLiteral("stock_add_find_100k: one committed lock write alone takes %1 ms (median) in "
                       "this folder (%2): the part of Add Find that is the disk's")
            .arg(commit.medianMs, 0, 'f', 3)
            .arg(QDir::toNativeSeparators(ctx.folder)));
    return figure;
}

} // namespace

void benchStock(BenchContext& ctx) {
    // A copy of its own: the lookups write locks, the other areas keep the data as it was made.
    const QString database = QDir(ctx.folder).filePath(QStringLiteral("stock_window.db"));
    QFile::remove(database);
    if (!QFile::copy(ctx.database, database)) {
        ctx.notes.append(QStringLiteral("stock window: the sample database could not be copied"));
        return;
    }
    BenchStation station(QDir(ctx.folder).filePath(QStringLiteral("stock_station")), database,
                         QStringLiteral("BS"));
    ctx.add(stockWindowOpenFigure(ctx, QStringLiteral("stock_window_open_100k"), station, &openStockWindow,
                                  database, openRuns));
    ctx.add(addFindFigure(ctx, station, database));
}
