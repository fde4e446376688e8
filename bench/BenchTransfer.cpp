// Transfer files of many records: the stock transfer file of the 100 000 sample items, and the
// goods-received transfer file of 1 000 000 lines with each line's item and vendor, each run by
// turns with the sqlite3 shell writing the same rows as CSV (.mode csv, .once) from the same
// database file into the same folder.
//
// The big file is made here, from a copy of the sample data: lines are added day after day for
// every item, as goods come in over time, so the table's own order is by date while the file
// lists the lines by item.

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

constexpr int totalLines = 1000000;
constexpr int stockRuns = 7;
constexpr int transactionsRuns = 5;
constexpr double goalRatio = 1.5;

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

// A copy of the sample data with goods-received lines added up to `totalLines`: one line of
// every item a day, item after item in the table's order.
std::optional<QString> makeBigLedger(BenchContext& ctx) {
    const QString path = QDir(ctx.folder).filePath(QStringLiteral("transfer.db"));
    QFile::remove(path);
    if (ctx.counts.items < 1 || !QFile::copy(ctx.database, path)) {
        ctx.notes.append(QStringLiteral("transfer: no copy of the sample data with items to add lines to"));
        return std::nullopt;
    }
    QElapsedTimer timer;
    timer.start();
    const auto db = Databases::open(DatabaseLocation::file(path));
    const qint64 missing =
        totalLines - countOf(*db, QStringLiteral("SELECT count(*) FROM StockTransactions"));
    const qint64 days = (missing + ctx.counts.items - 1) / ctx.counts.items;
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

// One run of the shell writing the rows of `sql` with a header line as CSV to `file`, timed;
// nullopt when it failed.
std::optional<Sample> shellCsvRun(const QString& database, const QString& file, const QString& sql) {
    return shellRun(database, {QStringLiteral(".once ") + file, sql},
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
// and the shell writing `shellSql` by turns; the first round warms up. `unorderedSql`: the
// same rows in the table's own order, which spares the shell its sort; timed after, for a note.
Figure transferFigure(BenchContext& ctx, const QString& name, const QString& database,
                      const TransferMember& member, const QString& shellSql, const QString& unorderedSql,
                      int runs) {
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
    if (const std::optional<Timing> unordered =
            shellCsvTiming(database, station.ws->programFolder(), unorderedSql, std::max(3, runs / 2)))
        ctx.notes.append(
            QStringLiteral("%1: the shell writing the same rows unsorted, in the table's own order, "
                           "takes %2 ms (median): %3x of it")
                .arg(name)
                .arg(unordered->medianMs, 0, 'f', 1)
                .arg(figure.ours.medianMs / unordered->medianMs, 0, 'f', 2));
    figure.goal = QStringLiteral("<= 1.5x shell");
    if (figure.ratios)
        figure.met = messages.isEmpty() && figure.ratios->median <= goalRatio;
    return figure;
}

} // namespace

void benchTransfer(BenchContext& ctx) {
    // The shell cannot compare keys as the program does (the collation is the program's own), so
    // it compares them with NOCASE, which orders and matches the sample's IDs the same way; no
    // index serves that, so it sorts.
    const QString stockColumns = QStringLiteral("SELECT StockRef, Description, StockQuantity, Location, "
                                                "RetailValueEach, CostValueEach, Supplier FROM Stock");
    ctx.add(transferFigure(ctx, QStringLiteral("transfer_stock_100k"), ctx.database, TransferMembers::stock(),
                           stockColumns + QStringLiteral(" ORDER BY StockRef COLLATE NOCASE, RecordNo"),
                           stockColumns, stockRuns));

    const std::optional<QString> big = makeBigLedger(ctx);
    if (!big)
        return;
    const QString lines = QStringLiteral(
        "SELECT t.StockId, coalesce(s.Description, 'No Current Record'), coalesce(s.Supplier, ''), "
        "coalesce(v.AddressLine1, 'No Current Record'), t.Date, t.Comment, t.QuantityReceived, "
        "t.StockDateID FROM StockTransactions AS t "
        "LEFT JOIN Stock AS s ON s.StockRef = t.StockId COLLATE NOCASE "
        "LEFT JOIN Supplier AS v ON v.SupplierID = s.Supplier COLLATE NOCASE AND s.Supplier <> ''");
    ctx.add(transferFigure(ctx, QStringLiteral("transfer_transactions_1m"), *big,
                           TransferMembers::transactions(),
                           lines + QStringLiteral(" ORDER BY t.StockDateID COLLATE NOCASE, t.RecordNo"),
                           lines, transactionsRuns));
    QFile::remove(*big); // a big file: not kept until the end of the run
}
