// The Stock Transactions window on 1 000 000 stock items with 1 000 000 goods-received lines, one
// item with exactly 1 000 of them. Opening the window; picking that item in the stock list, from
// an item far from it in the list; Add Line on that file. Opening and picking run by turns with
// their floors (BenchFloor.h), each timed until every event it caused is processed.
//
// The file is made here, from a copy of the million items of the stock area's sample data, so the
// other areas keep their smaller files; making it is timed and printed under the table.

#include <QAbstractItemView>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <algorithm>
#include <memory>
#include <optional>

#include "BenchFloor.h"
#include "BenchSupport.h"
#include "BenchWindows.h"
#include "shell/RecordWindow.h"
#include "shell/StoredListModel.h"
#include "store/Database.h"
#include "store/engines/Databases.h"
#include "transactions/Ledger.h"
#include "transactions/TransactionsRegistration.h"

namespace {

constexpr int totalItems = 1000000;
constexpr int totalLines = 1000000;
constexpr int itemLines = 1000;
constexpr int ledgerWarmups = 5;
constexpr int ledgerOpens = 51;
constexpr double ledgerGoalRatio = 2;
constexpr int openRuns = 11;
constexpr double openGoalMs = 60;
constexpr int addWarmups = 10;
constexpr int adds = 200;

QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

// The big file: where it is, the item with 1 000 lines and where its lines lie in the table.
struct BigLedger {
    QString database;
    QString item;
    QString otherItem; // an item with few lines far from it in the list, to move away to between opens
    QString spareItem; // an item the window never opens, for timing the engine alone
    qint64 firstRecordNo = 0;
    qint64 lastRecordNo = 0;
};

qint64 countOf(Database& db, const QString& sql, const QVariantList& values = {}) {
    QSqlQuery query = db.exec(sql, values);
    return query.next() ? query.value(0).toLongLong() : -1;
}

// Adds to a copy of the million items: the item's own 1 000 lines, then lines of the other items,
// item after item in key order, up to 1 000 000 lines in all.
std::optional<BigLedger> makeBigLedger(BenchContext& ctx) {
    BigLedger big;
    big.database = ctx.copyDatabase(ctx.sampleDatabase(QStringLiteral("stock_1m"), {totalItems, 10000, 0}),
                                    QStringLiteral("transactions"));
    const int items = totalItems;
    const int itemIndex = items / 2;
    big.item = SampleData::stockRef(itemIndex);
    // The sample's IDs begin with one of ten families by turns: the next item is of another family,
    // far away in the list.
    big.otherItem = SampleData::stockRef(itemIndex + 3);
    big.spareItem = SampleData::stockRef(itemIndex + 2);

    QElapsedTimer timer;
    timer.start();
    const auto db = Databases::open(DatabaseLocation::file(big.database));
    const QString insertSql = QStringLiteral(
        "INSERT INTO StockTransactions (StockId, Date, QuantityReceived, Comment, StockDateID) "
        "VALUES (?, ?, ?, ?, ?)");
    db->transaction([&] {
        db->exec(QStringLiteral("DELETE FROM StockTransactions WHERE StockId = ?"), {big.item});
        QSqlQuery insert = db->prepare(insertSql);
        const QDate itemFirst(1990, 1, 1);
        for (int line = 0; line < itemLines; ++line) {
            const QString date = dateText(itemFirst.addDays(line));
            db->run(insert, {big.item, date, double(line % 250 + 1),
                             QStringLiteral("Delivery note DN%1").arg(line), QString(big.item + date)});
        }
        QSqlQuery range = db->exec(
            QStringLiteral("SELECT min(RecordNo), max(RecordNo) FROM StockTransactions WHERE StockId = ?"),
            {big.item});
        if (range.next()) {
            big.firstRecordNo = range.value(0).toLongLong();
            big.lastRecordNo = range.value(1).toLongLong();
        }
        range.finish();

        const qint64 missing =
            totalLines - countOf(*db, QStringLiteral("SELECT count(*) FROM StockTransactions"));
        QStringList others;
        for (int i = 0; i < items; ++i) {
            if (i != itemIndex)
                others.append(SampleData::stockRef(i));
        }
        std::sort(others.begin(), others.end()); // both indexes then grow at their ends
        const qint64 perItem = (missing + others.size() - 1) / others.size();
        const QDate fillerFirst(1980, 1, 1);
        QStringList dates;
        for (qint64 day = 0; day < perItem; ++day)
            dates.append(dateText(fillerFirst.addDays(day)));
        qint64 added = 0;
        for (const QString& item : std::as_const(others)) {
            for (const QString& date : std::as_const(dates)) {
                if (added == missing)
                    break;
                db->run(insert, {item, date, double(added % 200 + 1), QStringLiteral("Order complete"),
                                 QString(item + date)});
                ++added;
            }
        }
    });
    const qint64 lines = countOf(*db, QStringLiteral("SELECT count(*) FROM StockTransactions"));
    const qint64 ofItem =
        countOf(*db, QStringLiteral("SELECT count(*) FROM StockTransactions WHERE StockId = ?"), {big.item});
    ctx.notes.append(QStringLiteral("transactions: %1 goods-received lines, %2 of them of %3, made from the "
                                    "sample data in %4 s")
                         .arg(lines)
                         .arg(ofItem)
                         .arg(big.item)
                         .arg(double(timer.elapsed()) / 1000, 0, 'f', 1));
    return big;
}

int rowsOf(QWidget* window, const char* list) {
    auto* view = window->findChild<QAbstractItemView*>(QLatin1String(list));
    return view ? view->model()->rowCount() : -1;
}

// What one committed write costs on this disk, through the engine alone, timed between the
// window's own runs so that both meet the same load: the part of a figure that is the disk's.
class CommitAlone {
public:
    CommitAlone(const QString& database, QString item)
        : db_(Databases::open(DatabaseLocation::file(database))), item_(std::move(item)) {}

    // One committed lock write on `item` (as a lookup takes a lock); the lock is emptied again
    // afterwards, untimed.
    void timeLockWrite() {
        const QString sql = QStringLiteral("UPDATE Stock SET Lock = ? WHERE StockRef = ?");
        timer_.start();
        db_->exec(sql, {QStringLiteral("BC"), item_});
        samples_.append(double(timer_.nsecsElapsed()) / 1e6);
        db_->exec(sql, {QString(), item_});
    }
    // One committed insert of a line of `item` (as Add Line stores one); removed by cleanUp().
    void timeLineInsert() {
        const QString date = dateText(QDate(2040, 1, 1).addDays(samples_.size()));
        timer_.start();
        db_->exec(QStringLiteral("INSERT INTO StockTransactions (StockId, Date, QuantityReceived, Comment, "
                                 "StockDateID) VALUES (?, ?, ?, ?, ?)"),
                  {item_, date, 1.0, QString(), QString(item_ + date)});
        samples_.append(double(timer_.nsecsElapsed()) / 1e6);
    }
    void cleanUp() {
        db_->exec(QStringLiteral("DELETE FROM StockTransactions WHERE StockId = ? AND Date >= ?"),
                  {item_, QStringLiteral("2040/01/01")});
    }
    Timing timing() const { return summarize(samples_); }

private:
    std::shared_ptr<Database> db_;
    QString item_;
    QElapsedTimer timer_;
    QList<double> samples_;
};

// Picking the item with 1 000 lines in the stock list, from an item far from it: the item left is
// released, the item taken under lock, its lines read and listed, its vendor shown, its line
// marked. The user has scrolled to the item's line before clicking it; that is not timed.
Figure ledgerFigure(BenchContext& ctx, BenchStation& station, RecordWindow& window, const BigLedger& big) {
    auto* list = window.findChild<QAbstractItemView*>(QStringLiteral("lstStock"));
    auto* model = list ? qobject_cast<StoredListModel*>(list->model()) : nullptr;
    if (!model) {
        ctx.notes.append(QStringLiteral("ledger_open_1k_of_1m: the window has no stock list"));
        return {};
    }
    QModelIndex line;
    const auto awayAndBack = [&] {
        window.openRecord(big.otherItem);
        line = model->index(model->rowOfKey(big.item));
        list->scrollTo(line);
        processAllEvents();
    };
    for (int i = 0; i < ledgerWarmups; ++i) {
        awayAndBack();
        emit list->clicked(line);
    }
    awayAndBack();
    FloorAction pick;
    pick.run = [&] {
        emit list->clicked(line);
        return window.keyOnView() == big.item && rowsOf(&window, "lstStockTransactions") == itemLines &&
               list->currentIndex().data(Qt::UserRole).toString() == big.item;
    };
    pick.reset = awayAndBack;
    pick.leftOut = QStringLiteral("SELECT count(*) FROM \"");
    Figure figure = floorFigure(ctx, QStringLiteral("ledger_open_1k_of_1m"),
                                measureWithFloor(big.database, station.lockCharacters, ledgerOpens, pick));
    figure.showP99 = true;
    figure.goal = QStringLiteral("<= 2x floor");
    figure.met = figure.ratios && figure.ratios->median <= ledgerGoalRatio;

    // The read alone, without the lock, the list and the vendor.
    Ledger ledger(Databases::open(DatabaseLocation::file(big.database)));
    int read = 0;
    const Timing alone = measure(ledgerOpens, [&] {
        read = 0;
        ledger.read(big.item, [&read](LedgerRecord&&) { ++read; });
    });
    ctx.notes.append(QStringLiteral("ledger_open_1k_of_1m: the ledger read alone (one seek on \"StockID\", a "
                                    "walk over the item's %1 records) takes %2 ms (median)")
                         .arg(read)
                         .arg(alone.medianMs, 0, 'f', 3));
    return figure;
}

// Add Line on the item with 1 000 lines, each line of a new date: from the click to the line
// stored and listed.
Figure addLineFigure(BenchContext& ctx, BenchStation& station, RecordWindow& window, const BigLedger& big) {
    window.openRecord(big.item);
    auto* date = window.findChild<QLineEdit*>(QStringLiteral("txtDatex"));
    auto* comment = window.findChild<QLineEdit*>(QStringLiteral("txtCommentx"));
    auto* quantity = window.findChild<QLineEdit*>(QStringLiteral("txtQuantityReceivedx"));
    auto* addLine = window.findChild<QPushButton*>(QStringLiteral("cmdAddLine"));
    CommitAlone commit(big.database, big.spareItem);
    const int before = rowsOf(&window, "lstStockTransactions");
    const QDate first(2030, 1, 1);
    QList<double> samples;
    QElapsedTimer timer;
    for (int i = 0; i < addWarmups + adds; ++i) {
        date->setText(dateText(first.addDays(i)));
        comment->setText(QStringLiteral("Delivery note DN%1").arg(i));
        quantity->setText(QString::number(i % 50 + 1));
        timer.start();
        addLine->click();
        const double elapsedMs = double(timer.nsecsElapsed()) / 1e6;
        if (i >= addWarmups) {
            samples.append(elapsedMs);
            commit.timeLineInsert();
        }
    }
    commit.cleanUp();
    const int added = rowsOf(&window, "lstStockTransactions") - before;
    if (added != addWarmups + adds || !station.prompter.shown().isEmpty())
        ctx.notes.append(
            QStringLiteral("add_line_1m: %1 of %2 lines were added").arg(added).arg(addWarmups + adds));
    ctx.notes.append(QStringLiteral("add_line_1m: one committed line insert alone, timed between the clicks, "
                                    "takes %1 ms (median) in this folder (%2): the part of Add Line that is "
                                    "the disk's")
                         .arg(commit.timing().medianMs, 0, 'f', 3)
                         .arg(QDir::toNativeSeparators(ctx.folder)));

    Figure figure;
    figure.name = QStringLiteral("add_line_1m");
    figure.ours = summarize(samples);
    figure.showP99 = true;
    return figure;
}

} // namespace

void benchTransactions(BenchContext& ctx) {
    const std::optional<BigLedger> big = makeBigLedger(ctx);
    if (!big)
        return;
    BenchStation station(QDir(ctx.folder).filePath(QStringLiteral("transactions_station")), big->database,
                         QStringLiteral("BT"));
    Figure open = windowOpenFigure(ctx, QStringLiteral("transactions_window_open_1m"),
                                   {&station, &openTransactionsWindow, false, "lstStock", totalItems},
                                   big->database, openRuns);
    open.goal += QStringLiteral(", < 60 ms median");
    open.met = open.met.value_or(false) && open.ours.medianMs < openGoalMs;
    ctx.add(open);
    std::unique_ptr<RecordWindow> window = station.open(&openTransactionsWindow);
    if (!window) {
        ctx.notes.append(QStringLiteral("transactions: the window did not open"));
        return;
    }
    ctx.add(ledgerFigure(ctx, station, *window, *big));
    ctx.add(addLineFigure(ctx, station, *window, *big));
    window->close();
    QFile::remove(big->database); // a big file: not kept until the end of the run
}
