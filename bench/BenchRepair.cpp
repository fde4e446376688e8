// Repair Database on 1 000 000 stock items: the engine's repair (a backup copy, the integrity
// check, REINDEX, the word indexes rebuilt, VACUUM) by turns with the same statements run
// through SQLite's C API with a plain ASCII collation for the key columns. The CPU times are
// compared: what the key collation costs beside the plainest one.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include "BenchSupport.h"
#include "store/engines/Databases.h"

namespace {

constexpr int repairRuns = 3;
constexpr double goalRatio = 1.3;

// A-Z folded to a-z, byte by byte: the plainest case-insensitive order.
int asciiCompare(void*, int leftBytes, const void* left, int rightBytes, const void* right) {
    const auto* a = static_cast<const unsigned char*>(left);
    const auto* b = static_cast<const unsigned char*>(right);
    const int common = std::min(leftBytes, rightBytes);
    for (int i = 0; i < common; ++i) {
        const int x = a[i] >= 'A' && a[i] <= 'Z' ? a[i] + 32 : a[i];
        const int y = b[i] >= 'A' && b[i] <= 'Z' ? b[i] + 32 : b[i];
        if (x != y)
            return x - y;
    }
    return leftBytes - rightBytes;
}

int ignoreRows(void*, int, char**, char**) {
    return 0;
}

std::optional<Sample> plainRepair(const QString& path) {
    bool ok = false;
    const Sample sample = timed([&] {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
                SQLITE_OK &&
            sqlite3_create_collation(db, "ICASE", SQLITE_UTF8, nullptr, &asciiCompare) == SQLITE_OK)
            ok = sqlite3_exec(db,
                              "PRAGMA integrity_check; REINDEX; INSERT INTO \"StockWords\" (\"StockWords\") "
                              "VALUES ('rebuild'); INSERT INTO \"SupplierWords\" (\"SupplierWords\") VALUES "
                              "('rebuild'); VACUUM;",
                              &ignoreRows, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
    });
    return ok ? std::optional<Sample>(sample) : std::nullopt;
}

} // namespace

void benchRepair(BenchContext& ctx) {
    const QString database =
        ctx.sampleDatabase(QStringLiteral("stock_1m"), {1000000, 10000, 0}); // made by the stock area
    const QString copy = QDir(ctx.folder).filePath(QStringLiteral("repair_1m.db"));
    QFile::remove(copy);
    if (!QFile::copy(database, copy)) {
        ctx.notes.append(QStringLiteral("repair_1m: the sample database could not be copied"));
        return;
    }
    bool failed = false;
    const Paired paired = measurePaired(
        repairRuns,
        [&] {
            RepairResult result;
            const Sample sample = timed([&] { result = Databases::repair(DatabaseLocation::file(copy)); });
            failed = failed || !result.problems.isEmpty();
            QFile::remove(result.backupPath); // untimed: a copy of the file per run
            return sample;
        },
        [&] { return plainRepair(copy); }, true);
    QFile::remove(copy);
    if (failed)
        ctx.notes.append(QStringLiteral("repair_1m: the repair reported problems"));
    Figure figure;
    figure.name = QStringLiteral("repair_1m");
    figure.setPaired(paired);
    figure.ratioOfCpu = true;
    figure.yardstickName = QStringLiteral("C API, ASCII collation");
    figure.goal = QStringLiteral("CPU <= 1.3x C API");
    figure.met = !failed && figure.ratios && figure.ratios->median <= goalRatio;
    ctx.add(figure);
}
