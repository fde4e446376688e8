// Importing transfer files: the stock file of the 100 000 sample items and a goods-received file
// of 1 000 000 lines, each checked and written into an empty database file by the program's own
// command (`inventory-control --import`, a process of its own, so its peak memory is its own),
// run by turns with the sqlite3 shell's `.import --csv --skip 1` of the same file into a table
// with the same columns and indexes (the key collation loaded into the shell); and the
// check alone of the 1 000 000 lines against a database that holds them (all "same").

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <optional>

#include "BenchSupport.h"
#include "BenchWindows.h"
#include "SampleData.h"
#include "store/engines/Databases.h"
#include "transfer/CsvWriter.h"
#include "transfer/Transfer.h"
#include "transfer/TransferMember.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int goodsLines = 1000000;
constexpr double goalRatio = 1.5;
constexpr double goalMb = 100;

// A goods-received transfer file of `lines` lines: ten dates for each sample item.
QString makeGoodsFile(const QString& path, int items, int lines) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    CsvWriter writer(file);
    writer.writeLine(TransferMembers::transactions().titles);
    const int dates = (lines + items - 1) / items;
    int written = 0;
    for (int item = 0; item < items && written < lines; ++item) {
        const QString id = SampleData::stockRef(item);
        for (int d = 0; d < dates && written < lines; ++d, ++written) {
            const QString date = QDate(2000, 1, 1).addDays(d * 7).toString(u"yyyy/MM/dd");
            writer.writeLine({id, QStringLiteral("Stock item %1").arg(item), SampleData::vendorId(item % 100),
                              QStringLiteral("Vendor %1").arg(item % 100), date,
                              QStringLiteral("Delivery note DN%1").arg(written),
                              QString::number(1 + written % 200), id + date});
        }
    }
    if (!writer.finish() || !file.commit())
        return {};
    return path;
}

// The shell's import of `csv` into a new database with a table of the file's columns and the
// indexes the program's table has over them: the unique key index, and the goods-received
// lines' index over the Stock ID or the stock items' index over the vendor and the Stock ID and
// their word index (a full-text table like the program's, filled after the import).
std::optional<Sample> shellImport(const QString& database, const QString& csv, const TransferMember& member) {
    QFile::remove(database);
    QFile::remove(database + u"-journal"_s);
    QStringList columns;
    for (const QString& title : member.titles)
        columns << u"\"%1\" TEXT COLLATE ICASE"_s.arg(title);
    columns << u"\"end\" TEXT"_s; // the empty value after the last comma
    QStringList commands{u".load "_s + QStringLiteral(IC_ICASE_EXTENSION),
                         u"CREATE TABLE t (%1)"_s.arg(columns.join(u", "_s))};
    const QString key =
        &member == &TransferMembers::transactions() ? u"Transaction ID"_s : member.titles.at(0);
    commands << u"CREATE UNIQUE INDEX k ON t (\"%1\")"_s.arg(key);
    // The other indexes of the program's table, over the same columns.
    if (&member == &TransferMembers::transactions())
        commands << u"CREATE INDEX s ON t (\"Stock ID\")"_s;
    if (&member == &TransferMembers::stock())
        commands << u"CREATE INDEX s ON t (\"Supplier\" COLLATE BINARY, \"Stock ID\")"_s
                 << u"CREATE VIRTUAL TABLE w USING fts5(\"Description\", \"Location\", \"Supplier\", "
                    u"content=t, tokenize='unicode61 remove_diacritics 2', prefix='1 2 3')"_s;
    commands << u".import --csv --skip 1 %1 t"_s.arg(csv);
    // The stock items' word index, as the program's table has it, filled in one statement.
    if (&member == &TransferMembers::stock())
        commands << u"INSERT INTO w (w) VALUES ('rebuild')"_s;
    return shellRun(database, commands, {});
}

Figure importFigure(BenchContext& ctx, const QString& name, const QString& csv, const TransferMember& member,
                    int runs, double& peakMb) {
    const QString folder = folderFor(ctx.folder, name, QDir(ctx.folder).filePath(name + u".db"_s));
    const QString ours = QDir(ctx.folder).filePath(name + u".db"_s);
    const QString theirs = QDir(ctx.folder).filePath(name + u"-shell.db"_s);
    QString failure;
    const Paired paired = measurePaired(
        runs,
        [&] {
            QFile::remove(ours);
            QFile::remove(ours + u"-journal"_s);
            const std::optional<ChildRun> run = childRun(
                QStringLiteral(IC_PROGRAM), {u"--folder"_s, folder, u"--import"_s, csv, u"--create"_s});
            if (!run || run->exitCode != 0)
                failure = u"the import failed (exit %1)"_s.arg(run ? run->exitCode : -1);
            if (run)
                peakMb = std::max(peakMb, run->peakMb);
            return run ? run->sample : Sample{};
        },
        [&] { return shellImport(theirs, csv, member); });
    Q_UNUSED(failure);
    Figure figure;
    figure.name = name;
    figure.setPaired(paired);
    figure.yardstickName = u"sqlite3 .import --csv"_s;
    figure.goal = u"<= 1.5x shell, < 100 MB"_s;
    figure.addedMb = peakMb;
    if (figure.ratios)
        figure.met = failure.isEmpty() && figure.ratios->median <= goalRatio && peakMb < goalMb;
    if (!failure.isEmpty())
        ctx.notes.append(name + u": "_s + failure);
    return figure;
}

} // namespace

void benchImport(BenchContext& ctx) {
    // The stock transfer file of the sample items, written by the program.
    BenchStation station(QDir(ctx.folder).filePath(u"import-source"_s), ctx.database, u"IM"_s);
    const QString stockCsv = station.ws->filePath(TransferMembers::stock().defaultName);
    station.prompter.answerFile(stockCsv);
    Transfer::run(*station.ws, *Databases::open(benchLocation(ctx.database)), TransferMembers::stock());
    const QString goodsCsv =
        makeGoodsFile(QDir(ctx.folder).filePath(u"DOVezez.csv"_s), std::max(1, ctx.counts.items), goodsLines);
    ctx.notes.append(u"import: stock file %1 MB, goods-received file %2 MB"_s
                         .arg(double(QFileInfo(stockCsv).size()) / 1e6, 0, 'f', 1)
                         .arg(double(QFileInfo(goodsCsv).size()) / 1e6, 0, 'f', 1));

    double stockPeak = 0;
    ctx.add(importFigure(ctx, u"import_stock_100k"_s, stockCsv, TransferMembers::stock(), 5, stockPeak));
    double goodsPeak = 0;
    ctx.add(importFigure(ctx, u"import_transactions_1m"_s, goodsCsv, TransferMembers::transactions(), 3,
                         goodsPeak));
    ctx.notes.append(u"import: peak memory of the import process: stock %1 MB, goods-received lines %2 MB"_s
                         .arg(stockPeak, 0, 'f', 1)
                         .arg(goodsPeak, 0, 'f', 1));

    // The check alone against the database the last import left: every line the same.
    const QString folder = QDir(ctx.folder).filePath(u"import_transactions_1m"_s);
    QList<Sample> samples;
    double checkPeak = 0;
    bool allSame = true;
    for (int run = 0; run < 3; ++run) {
        const std::optional<ChildRun> child = childRun(
            QStringLiteral(IC_PROGRAM), {u"--folder"_s, folder, u"--import"_s, goodsCsv, u"--dry-run"_s});
        if (!child)
            break;
        allSame = allSame && child->exitCode == 0;
        checkPeak = std::max(checkPeak, child->peakMb);
        samples.append(child->sample);
    }
    Figure check;
    check.name = u"check_transactions_1m"_s;
    check.ours = summarize(samples);
    check.addedMb = checkPeak;
    check.goal = u"< 100 MB"_s;
    check.met = allSame && checkPeak < goalMb;
    ctx.add(check);
    QFile::remove(QDir(ctx.folder).filePath(u"import_transactions_1m.db"_s));
    QFile::remove(QDir(ctx.folder).filePath(u"import_transactions_1m-shell.db"_s));
    QFile::remove(goodsCsv);
}
