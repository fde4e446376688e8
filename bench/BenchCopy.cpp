// Copy Database: the program's own command (`inventory-control --copy-database`, a process of its
// own, so its peak memory is its own) copying a database file of 100 000 items, 10 000 vendors and
// 1 000 000 goods-received lines, checked record by record, run by turns with a yardstick:
//  - copy_file_to_file_1m: into a new file, against the sqlite3 shell's INSERT INTO copy.T
//    SELECT * FROM main.T over ATTACH, for the three tables, into an empty file of the program's
//    schema (indexes and key collation included);
//  - copy_file_to_server_1m (with --server): into a new database on the server, against psql's
//    \copy of the three tables from CSV files into tables with the same indexes, in one
//    transaction.

#include <QDir>
#include <QFile>
#include <algorithm>

#include "BenchServer.h"
#include "BenchSupport.h"
#include "SampleData.h"
#include "store/Database.h"
#include "store/engines/Databases.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double fileGoalRatio = 1.5;
constexpr double serverGoalRatio = 2.0;
constexpr double goalMb = 100;
const QStringList tables{u"Stock"_s, u"Supplier"_s, u"StockTransactions"_s};

struct Ours {
    double peakMb = 0;
    QString failure;
};

Sample runCopy(const QString& folder, const QString& target, Ours& ours) {
    const std::optional<ChildRun> run =
        childRun(QStringLiteral(IC_PROGRAM), {u"--folder"_s, folder, u"--copy-database"_s, target});
    if (!run || run->exitCode != 0)
        ours.failure = u"the copy failed (exit %1)"_s.arg(run ? run->exitCode : -1);
    if (run)
        ours.peakMb = std::max(ours.peakMb, run->peakMb);
    return run ? run->sample : Sample{};
}

void removeFile(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + u"-journal"_s);
}

Figure figureOf(const QString& name, const Paired& paired, const QString& yardstick, double goalRatio,
                const Ours& ours, BenchContext& ctx) {
    Figure figure;
    figure.name = name;
    figure.setPaired(paired);
    figure.yardstickName = yardstick;
    figure.goal = u"<= %1x %2, < 100 MB"_s.arg(goalRatio).arg(yardstick);
    figure.addedMb = ours.peakMb;
    if (figure.ratios)
        figure.met = ours.failure.isEmpty() && figure.ratios->median <= goalRatio && ours.peakMb < goalMb;
    if (!ours.failure.isEmpty())
        ctx.notes.append(name + u": "_s + ours.failure);
    ctx.notes.append(u"%1: peak memory of the copy process %2 MB"_s.arg(name).arg(ours.peakMb, 0, 'f', 1));
    return figure;
}

void fileToFile(BenchContext& ctx, const QString& source, const QString& folder) {
    const QString target = QDir(ctx.folder).filePath(u"copy-target.db"_s);
    // The shell's target: an empty database of the program's schema, made afresh for each run.
    const QString empty = QDir(ctx.folder).filePath(u"copy-empty.db"_s);
    const QString theirs = QDir(ctx.folder).filePath(u"copy-shell.db"_s);
    removeFile(empty);
    Databases::create(DatabaseLocation::file(empty)).reset();
    QStringList commands{u".load "_s + QStringLiteral(IC_ICASE_EXTENSION),
                         u"ATTACH '%1' AS copy"_s.arg(theirs), u"BEGIN"_s};
    for (const QString& table : tables)
        commands << u"INSERT INTO copy.\"%1\" SELECT * FROM main.\"%1\""_s.arg(table);
    commands << u"COMMIT"_s;
    Ours ours;
    const Paired paired = measurePaired(
        3,
        [&] {
            removeFile(target);
            return runCopy(folder, target, ours);
        },
        [&]() -> std::optional<Sample> {
            removeFile(theirs);
            if (!QFile::copy(empty, theirs))
                return std::nullopt;
            return shellRun(source, commands, {});
        });
    ctx.add(figureOf(u"copy_file_to_file_1m"_s, paired, u"sqlite3 INSERT ... SELECT"_s, fileGoalRatio, ours,
                     ctx));
    removeFile(target);
    removeFile(theirs);
    removeFile(empty);
}

void fileToServer(BenchContext& ctx, const QString& source, const QString& folder) {
    // The three tables as CSV files, written by the shell beforehand.
    QStringList exports{u".mode csv"_s, u".headers off"_s};
    QStringList copies;
    for (const QString& table : tables) {
        const QString csv = QDir(ctx.folder).filePath(table + u".csv"_s);
        exports << u".once %1"_s.arg(csv) << u"SELECT * FROM \"%1\" ORDER BY \"RecordNo\""_s.arg(table);
        copies << u"\\copy \"%1\" FROM '%2' WITH (FORMAT csv)"_s.arg(table, csv);
    }
    if (!shellRun(source, exports, {})) {
        ctx.notes.append(u"copy_file_to_server_1m: the CSV files could not be written"_s);
        return;
    }
    int made = 0;
    Ours ours;
    const Paired paired = measurePaired(
        3, [&] { return runCopy(folder, ctx.server->make(u"copy_ours_%1"_s.arg(++made)), ours); },
        [&]() -> std::optional<Sample> {
            // Tables with the program's indexes and key collation, made before the clock starts.
            const QString uri = ctx.server->make(u"copy_psql_%1"_s.arg(made));
            Databases::create(DatabaseLocation::server(uri)).reset();
            return psqlRun(uri, copies);
        });
    ctx.add(figureOf(u"copy_file_to_server_1m"_s, paired, u"psql \\copy"_s, serverGoalRatio, ours, ctx));
    for (const QString& table : tables)
        QFile::remove(QDir(ctx.folder).filePath(table + u".csv"_s));
}

} // namespace

void benchCopy(BenchContext& ctx) {
    // The source is a database file, whichever engine the run is on.
    const QString source = QDir(ctx.folder).filePath(u"copy-source.db"_s);
    if (!QFile::exists(source))
        SampleData::fill(*Databases::create(DatabaseLocation::file(source)), {100000, 10000, 1000000});
    const QString folder = folderFor(ctx.folder, u"copy-station"_s, source);
    fileToFile(ctx, source, folder);
    if (ctx.server)
        fileToServer(ctx, source, folder);
    removeFile(source);
}
