// The Stock Record window on 10 000, 100 000 and 1 000 000 stock items: opening it from the
// menu's call to the window shown on the first free item with its lists ready and the item marked;
// closing it; Add Find of an existing item and of a new one (creating it), from the click to the
// item on view under lock and marked in the stock list; a letter typed in the stock list; Refresh
// List. On a file, opening, a letter, a far Add Find and Refresh run by turns with their floors
// (BenchFloor.h), each timed until every event it caused is processed.

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <memory>
#include <random>

#include "BenchFloor.h"
#include "BenchSupport.h"
#include "BenchWindows.h"
#include "shell/RecordWindow.h"
#include "stock/StockRegistration.h"
#include "store/Database.h"
#include "store/engines/Databases.h"

namespace {

constexpr int openRuns = 21;
constexpr int closeRuns = 7;
constexpr int findWarmups = 20;
constexpr int finds = 300;
constexpr int pairs = 100;
constexpr int refreshRuns = 7;
constexpr double findGoalMs = 2;
constexpr double serverFindGoalMs = 5;
constexpr double addNewGoalRatio = 2;
constexpr double refreshGoalMs = 150;
constexpr int floorRuns = 21;
constexpr double actionFloorGoal = 2;

struct StockWindow {
    std::unique_ptr<RecordWindow> window;
    QLineEdit* search = nullptr;
    QPushButton* addFind = nullptr;
    QAbstractItemView* list = nullptr;

    explicit StockWindow(BenchStation& station) : window(station.open(&openStockWindow)) {
        if (!window)
            return;
        search = window->findChild<QLineEdit*>(QStringLiteral("txtSearchID"));
        addFind = window->findChild<QPushButton*>(QStringLiteral("cmdAddFind"));
        list = window->findChild<QAbstractItemView*>(QStringLiteral("lstStock"));
    }
    // Add Find of `id`, timed; true when the item is on view and marked in the list.
    bool find(const QString& id, Sample& sample) {
        search->setText(id);
        sample = timed([&] { addFind->click(); });
        return window->keyOnView() == id && list->currentIndex().data(Qt::UserRole).toString() == id;
    }
};

Figure addFindFigure(BenchContext& ctx, BenchStation& station, int items, const QString& name) {
    StockWindow w(station);
    Figure figure;
    figure.name = name;
    // A lookup on a server goes there and back: 5 ms on a local one.
    const double goalMs = ctx.server ? serverFindGoalMs : findGoalMs;
    figure.goal = QStringLiteral("< %1 ms median").arg(goalMs);
    if (!w.window) {
        ctx.notes.append(name + QStringLiteral(": the window did not open"));
        return figure;
    }
    std::mt19937 random(11);
    std::uniform_int_distribution<int> item(0, std::max(0, items - 1));
    QList<Sample> samples;
    int wrong = 0;
    for (int i = 0; i < findWarmups + finds; ++i) {
        Sample sample;
        if (!w.find(SampleData::stockRef(item(random)), sample))
            ++wrong;
        if (i >= findWarmups)
            samples.append(sample);
    }
    w.window->close();
    if (wrong > 0 || !station.prompter.shown().isEmpty())
        ctx.notes.append(QStringLiteral("%1: %2 lookups did not reach and mark their item (%3)")
                             .arg(name)
                             .arg(wrong)
                             .arg(station.prompter.messages().join(QLatin1String("; "))));
    figure.ours = summarize(samples);
    figure.showP99 = true;
    figure.met = wrong == 0 && figure.ours.medianMs < goalMs;
    return figure;
}

// Add Find of a new stock ID (the item created, listed and marked) by turns with Add Find of an
// existing one: the pairs give stock_add_new_1m against the find, and stock_add_find_1m.
void addNewFigures(BenchContext& ctx, BenchStation& station, int items) {
    StockWindow w(station);
    if (!w.window) {
        ctx.notes.append(QStringLiteral("stock_add_new_1m: the window did not open"));
        return;
    }
    std::mt19937 random(13);
    std::uniform_int_distribution<int> item(0, std::max(0, items - 1));
    int wrong = 0;
    int made = 0;
    const Paired paired = measurePaired(
        pairs,
        [&] {
            Sample sample;
            // New IDs spread over the whole list, as users' IDs are.
            const QString id = SampleData::stockRef(item(random)) + QStringLiteral("-N%1").arg(made++);
            if (!w.find(id, sample))
                ++wrong;
            return sample;
        },
        [&]() -> std::optional<Sample> {
            Sample sample;
            if (!w.find(SampleData::stockRef(item(random)), sample))
                ++wrong;
            return sample;
        });
    const int listed = int(w.list->model()->rowCount());
    w.window->close();
    if (wrong > 0 || !station.prompter.shown().isEmpty())
        ctx.notes.append(QStringLiteral("stock_add_new_1m: %1 lookups did not reach and mark their item (%2)")
                             .arg(wrong)
                             .arg(station.prompter.messages().join(QLatin1String("; "))));
    // Rows of parts of the list not read yet are where their keys are thought to stand: the
    // length is corrected as those parts are read.
    ctx.notes.append(QStringLiteral("stock_add_new_1m: %1 rows listed for %2 items after the finds")
                         .arg(listed)
                         .arg(items + made));
    Figure addNew;
    addNew.name = QStringLiteral("stock_add_new_1m");
    addNew.setPaired(paired);
    addNew.showP99 = true;
    addNew.yardstickName = QStringLiteral("Add Find of an item");
    addNew.goal = QStringLiteral("<= 2x Add Find");
    addNew.met = wrong == 0 && addNew.ratios && addNew.ratios->median <= addNewGoalRatio;
    ctx.add(addNew);

    Figure find;
    find.name = QStringLiteral("stock_add_find_1m");
    find.ours = summarize(paired.yardstick);
    find.showP99 = true;
    ctx.add(find);
}

// Refresh List: the list read afresh, the item on view looked up again and marked.
Figure refreshFigure(BenchContext& ctx, BenchStation& station, int items) {
    StockWindow w(station);
    const QString name = QStringLiteral("stock_refresh_1m");
    if (!w.window) {
        ctx.notes.append(name + QStringLiteral(": the window did not open"));
        return {};
    }
    auto* refresh = w.window->findChild<QPushButton*>(QStringLiteral("cmdRefreshList"));
    const QString onView = w.window->keyOnView();
    const double before = residentMb();
    double addedMb = 0;
    FloorAction again;
    again.run = [&] {
        refresh->click();
        addedMb = std::max(addedMb, residentMb() - before);
        return w.window->keyOnView() == onView && w.list->model()->rowCount() == items &&
               w.list->currentIndex().data(Qt::UserRole).toString() == onView;
    };
    again.leftOut = QStringLiteral("SELECT count(*) FROM \"");
    Figure figure = floorFigure(
        ctx, name, measureWithFloor(station.database, station.lockCharacters, refreshRuns, again));
    w.window->close();
    figure.addedMb = addedMb;
    figure.goal = QStringLiteral("< 150 ms median, <= 2x floor");
    figure.met =
        figure.ratios && figure.ratios->median <= actionFloorGoal && figure.ours.medianMs < refreshGoalMs;
    return figure;
}

// The letters that begin the sample's stock IDs, by turns: each one typed in the stock list jumps
// far from the line marked.
const QList<QChar> farLetters{u'w', u'c', u'p', u'b', u'v', u'f', u'n', u'g'};

// A letter typed in the stock list, which marks the next line that begins with it: from the key
// press to every event processed, by turns with its floor. Between two letters the list is
// shown afresh (Refresh List, untimed), so that each letter lands far from any line read.
Figure typedLetterFigure(BenchContext& ctx, BenchStation& station) {
    StockWindow w(station);
    const QString name = QStringLiteral("stock_type_letter_1m");
    if (!w.window) {
        ctx.notes.append(name + QStringLiteral(": the window did not open"));
        return {};
    }
    // Every letter a search of its own.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(0);
    w.list->setFocus();
    int typed = 0;
    FloorAction type;
    type.run = [&] {
        const QChar letter = farLetters.at(typed++ % farLetters.size());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (letter.unicode() - u'a'), Qt::NoModifier,
                        QString(letter));
        QCoreApplication::sendEvent(w.list, &press);
        return w.list->currentIndex().data().toString().startsWith(letter, Qt::CaseInsensitive);
    };
    auto* refresh = w.window->findChild<QPushButton*>(QStringLiteral("cmdRefreshList"));
    type.reset = [&] {
        refresh->click();
        processAllEvents();
        w.list->setFocus();
    };
    type.reset();
    type.leftOut = QStringLiteral("SELECT count(*) FROM \"");
    Figure figure =
        floorFigure(ctx, name, measureWithFloor(station.database, station.lockCharacters, floorRuns, type));
    QApplication::setKeyboardInputInterval(interval);
    w.window->close();
    figure.goal = QStringLiteral("<= 2x floor");
    figure.met = figure.ratios && figure.ratios->median <= actionFloorGoal;
    return figure;
}

// Add Find of items spread over the whole list, each far from the lines read before it.
Figure farAddFindFigure(BenchContext& ctx, BenchStation& station, int items) {
    StockWindow w(station);
    const QString name = QStringLiteral("stock_add_find_far_1m");
    if (!w.window) {
        ctx.notes.append(name + QStringLiteral(": the window did not open"));
        return {};
    }
    std::mt19937 random(17);
    std::uniform_int_distribution<int> item(0, std::max(0, items - 1));
    FloorAction find;
    find.run = [&] {
        const QString id = SampleData::stockRef(item(random));
        w.search->setText(id);
        w.addFind->click();
        return w.window->keyOnView() == id && w.list->currentIndex().data(Qt::UserRole).toString() == id;
    };
    find.leftOut = QStringLiteral("SELECT count(*) FROM \"");
    Figure figure =
        floorFigure(ctx, name, measureWithFloor(station.database, station.lockCharacters, floorRuns, find));
    w.window->close();
    figure.goal = QStringLiteral("<= 2x floor");
    figure.met = figure.ratios && figure.ratios->median <= actionFloorGoal;
    return figure;
}

} // namespace

void benchStock(BenchContext& ctx) {
    const QString small = ctx.sampleDatabase(QStringLiteral("stock_10k"), {10000, 1000, 0});
    BenchStation smallStation(QDir(ctx.folder).filePath(QStringLiteral("stock_station_10k")), small,
                              QStringLiteral("BS"));
    const Figure smallOpen =
        windowOpenFigure(ctx, QStringLiteral("stock_window_open_10k"),
                         {&smallStation, &openStockWindow, false, "lstStock", 10000}, small, openRuns);
    ctx.add(smallOpen);

    // A copy of its own: the lookups write locks and add items, the other areas keep the data.
    const QString database = ctx.copyDatabase(ctx.database, QStringLiteral("stock_window"));
    BenchStation station(QDir(ctx.folder).filePath(QStringLiteral("stock_station")), database,
                         QStringLiteral("BS"));
    ctx.add(windowOpenFigure(ctx, QStringLiteral("stock_window_open_100k"),
                             {&station, &openStockWindow, false, "lstStock", ctx.counts.items}, database,
                             openRuns));
    ctx.add(addFindFigure(ctx, station, ctx.counts.items, QStringLiteral("stock_add_find_100k")));

    constexpr int million = 1000000;
    const QString big = ctx.copyDatabase(ctx.sampleDatabase(QStringLiteral("stock_1m"), {million, 10000, 0}),
                                         QStringLiteral("stock_1m_window"));
    {
        // The station goes before its database: it leaves the workstation register as it goes.
        BenchStation bigStation(QDir(ctx.folder).filePath(QStringLiteral("stock_station_1m")), big,
                                QStringLiteral("BM"));
        const WindowUnderTest bigWindow{&bigStation, &openStockWindow, false, "lstStock", million};
        Figure bigOpen =
            windowOpenFigure(ctx, QStringLiteral("stock_window_open_1m"), bigWindow, big, openRuns);
        judgeOpen(ctx, bigOpen, smallOpen);
        ctx.add(bigOpen);
        if (ctx.server) {
            // The actions' floors are the file's own (BenchFloor.h).
            ctx.notes.append(QStringLiteral("stock_*_1m: on a server only the window's open is measured"));
            return;
        }
        ctx.add(windowCloseFigure(ctx, QStringLiteral("stock_window_close_1m"), bigWindow, closeRuns));
        ctx.add(typedLetterFigure(ctx, bigStation));
        ctx.add(farAddFindFigure(ctx, bigStation, million));
        ctx.add(refreshFigure(ctx, bigStation, million));
        addNewFigures(ctx, bigStation, million);
    }
    QFile::remove(big);
}
