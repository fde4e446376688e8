// Transfer files of many records, on 1 000 000 stock items: the stock transfer file, and the
// goods-received transfer file of 1 000 000 lines with each line's item and vendor, each run by
// turns with the sqlite3 shell writing rows as CSV (.mode csv, .once) from the same database file
// into the same folder, the key collation loaded into it (the collation extension), so that it
// reads in key order through the same indexes. For the stock file the shell writes the same rows;
// for the goods-received file it writes the lines alone, without the joins that find each line's
// item and vendor (the joins' share is the program's to keep small: the item and vendor of a line
// are looked up in tables of a million records each).
//
// The big file is made here, from a copy of the million items of the stock area's sample data: a
// line is added for every item, as goods come in, so the table's own order is by date while the
// file lists the lines by item.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

#include "BenchSupport.h"
#include "BenchWindows.h"
#include "store/Database.h"
#include "store/engines/Databases.h"
#include "transfer/Transfer.h"
#include "transfer/TransferMember.h"

namespace {

constexpr int totalItems = 1000000;
constexpr int totalLines = 1000000;
constexpr int stockRuns = 5;
constexpr int transactionsRuns = 5;
constexpr double stockGoalRatio = 1.5;
constexpr double transactionsGoalRatio = 3;

qint64 countOf(Database& db, const QString& sql) {
    QSqlQuery query = db.exec(sql);
    return query.next() ? query.value(0).toLongLong() : -1;
}

qint64 linesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 lines = 0;
    QByteArray piece;
    while (!(piece = file.read(1 << 20)).isEmpty())
        lines += piece.count('\n');
    return lines;
}

// A copy of the million items with goods-received lines added up to `totalLines`: one line of
// every item a day, item after item in the table's order.
std::optional<QString> makeBigLedger(BenchContext& ctx, const QString& items) {
    const QString path = ctx.copyDatabase(items, QStringLiteral("transfer"));
    QElapsedTimer timer;
    timer.start();
    const auto db = Databases::open(DatabaseLocation::file(path));
    const qint64 missing =
        totalLines - countOf(*db, QStringLiteral("SELECT count(*) FROM StockTransactions"));
    const qint64 days = (missing + totalItems - 1) / totalItems;
    // Days from 1990 on, before any date of the sample lines: no item gets two lines of a day.
    db->transaction([&] {
        db->exec(QStringLiteral(
                     "WITH RECURSIVE day(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM day WHERE n + 1 < ?) "
                     "INSERT INTO StockTransactions (StockId, Date, QuantityReceived, Comment, StockDateID) "
                     "SELECT s.StockRef, d.date, 1 + (s.RecordNo + d.n) % 200, 'Delivery note DN' || "
                     "(s.RecordNo * 100 + d.n), s.StockRef || d.date "
                     "FROM (SELECT n, strftime('%Y/%m/%d', '1990-01-01', '+' || n || ' days') AS date "
                     "FROM day) AS d CROSS JOIN Stock AS s ORDER BY d.n, s.RecordNo LIMIT ?"),
                 {days, missing});
    });
    ctx.notes.append(QStringLiteral("transfer: %1 goods-received lines, made from the sample data in %2 s")
                         .arg(countOf(*db, QStringLiteral("SELECT count(*) FROM StockTransactions")))
                         .arg(double(timer.elapsed()) / 1000, 0, 'f', 1));
    return path;
}

// One run of the shell writing the rows of `sql` with a header line as CSV to `file`, the key
// collation loaded, timed; nullopt when it failed.
std::optional<Sample> shellCsvRun(const QString& database, const QString& file, const QString& sql) {
    return shellRun(
        database,
        {QStringLiteral(".load ") + QLatin1String(IC_ICASE_EXTENSION), QStringLiteral(".once ") + file, sql},
        {QStringLiteral("-csv"), QStringLiteral("-header")});
}

// The median of `runs` runs of the shell writing `sql` as CSV into `folder`; nullopt when it failed.
std::optional<Timing> shellCsvTiming(const QString& database, const QString& folder, const QString& sql,
                                     int runs) {
    QList<Sample> samples;
    for (int run = 0; run < runs; ++run) {
        const std::optional<Sample> sample =
            shellCsvRun(database, QDir(folder).filePath(QStringLiteral("unordered.csv")), sql);
        if (!sample)
            return std::nullopt;
        samples.append(*sample);
    }
    if (samples.isEmpty())
        return std::nullopt;
    return summarize(samples);
}

// Transfer Data of `member` on `database`, from the Save dialog's answer to the file in place,
// and the shell writing `shellSql` by turns; the first round warms up. `noteSql`: what else the
// shell is timed writing, after, for a note (the same rows with the joins).
Figure transferFigure(BenchContext& ctx, const QString& name, const QString& database,
                      const TransferMember& member, const QString& shellSql, const QString& noteSql, int runs,
                      double goalRatio) {
    BenchStation station(QDir(ctx.folder).filePath(name), database, QStringLiteral("TR"));
    const QString ours = station.ws->filePath(member.defaultName);
    const QString theirs = station.ws->filePath(QStringLiteral("shell.csv"));
    const auto db = Databases::open(DatabaseLocation::file(database));
    const Paired paired = measurePaired(
        runs,
        [&] {
            if (member.yearQuestion)
                station.prompter.answerInput(member.yearQuestion->all);
            station.prompter.answerFile(ours);
            return timed([&] { Transfer::run(*station.ws, *db, member); });
        },
        [&] { return shellCsvRun(database, theirs, shellSql); });
    const QStringList messages = station.prompter.messages();
    if (!messages.isEmpty())
        ctx.notes.append(QStringLiteral("%1: %2").arg(name, messages.join(QLatin1String("; "))));
    ctx.notes.append(QStringLiteral("%1: our file %2 lines, %3 MB; the shell's %4 lines, %5 MB")
                         .arg(name)
                         .arg(linesOf(ours))
                         .arg(double(QFileInfo(ours).size()) / 1e6, 0, 'f', 1)
                         .arg(linesOf(theirs))
                         .arg(double(QFileInfo(theirs).size()) / 1e6, 0, 'f', 1));

    Figure figure;
    figure.name = name;
    figure.setPaired(paired);
    figure.yardstickName = QStringLiteral("sqlite3 shell, CSV");
    if (!noteSql.isEmpty()) {
        if (const std::optional<Timing> other =
                shellCsvTiming(database, station.ws->programFolder(), noteSql, std::max(3, runs / 2)))
            ctx.notes.append(
                QStringLiteral("%1: the shell writing the lines with their items and vendors (the "
                               "joins) takes %2 ms (median): ours is %3x of it")
                    .arg(name)
                    .arg(other->medianMs, 0, 'f', 1)
                    .arg(figure.ours.medianMs / other->medianMs, 0, 'f', 2));
    }
    figure.goal = QStringLiteral("<= %1x shell").arg(goalRatio);
    if (figure.ratios)
        figure.met = messages.isEmpty() && figure.ratios->median <= goalRatio;
    return figure;
}

} // namespace

void benchTransfer(BenchContext& ctx) {
    const QString items = ctx.sampleDatabase(QStringLiteral("stock_1m"), {totalItems, 10000, 0});
    ctx.add(transferFigure(
        ctx, QStringLiteral("transfer_stock_1m"), items, TransferMembers::stock(),
        QStringLiteral("SELECT StockRef, Description, StockQuantity, Location, RetailValueEach, "
                       "CostValueEach, Supplier FROM Stock ORDER BY StockRef, RecordNo"),
        {}, stockRuns, stockGoalRatio));

    const std::optional<QString> big = makeBigLedger(ctx, items);
    if (!big)
        return;
    const QString joined = QStringLiteral(
        "SELECT t.StockId, coalesce(s.Description, 'No Current Record'), coalesce(s.Supplier, ''), "
        "coalesce(v.AddressLine1, 'No Current Record'), t.Date, t.Comment, t.QuantityReceived, "
        "t.StockDateID FROM StockTransactions AS t "
        "LEFT JOIN Stock AS s ON s.StockRef = t.StockId "
        "LEFT JOIN Supplier AS v ON v.SupplierID = s.Supplier AND s.Supplier <> '' "
        "ORDER BY t.StockDateID, t.RecordNo");
    ctx.add(transferFigure(ctx, QStringLiteral("transfer_transactions_1m"), *big,
                           TransferMembers::transactions(),
                           QStringLiteral("SELECT StockId, Date, Comment, QuantityReceived, StockDateID "
                                          "FROM StockTransactions ORDER BY StockDateID, RecordNo"),
                           joined, transactionsRuns, transactionsGoalRatio));
    QFile::remove(*big); // a big file: not kept until the end of the run
}
