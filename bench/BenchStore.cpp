/*
 * Measures the store layer on the run's main sample database, opened once by benchStore and passed
 * to both figures. walkFigure reads every Stock record through a RecordCursor, timed against a
 * yardstick query on the same database. seekFigure times key seeks one at a time against fixed
 * goals. Results go to the context as Figures, and any irregularities go to its notes.
 */
#include <QElapsedTimer>
#include <random>

#include "BenchSupport.h"
#include "store/Database.h"
#include "store/RecordCursor.h"
#include "store/Schema.h"
#include "store/engines/Databases.h"

namespace {

constexpr int walkRuns = 9;
constexpr int seekWarmups = 200;
constexpr int seeks = 5000;

// Every Stock record through a cursor, every column read as the windows read it.
Figure walkFigure(BenchContext& ctx, const std::shared_ptr<Database>& db) {
    const TableInfo& stock = Schema::stock();
    // Summed over every run; it is checked only for being non-zero, as proof that text was read.
    qint64 characters = 0;
    int walked = 0;
    Figure figure;
    figure.name = QStringLiteral("cursor_walk_100k");
    figure.setPaired(measurePaired(
        walkRuns,
        [&] {
            return timed([&] {
                RecordCursor cursor(db, stock);
                cursor.refresh();
                // Reset on each run, so the check below compares the count from the last run only.
                walked = 0;
                for (; !cursor.eof(); cursor.moveNext()) {
                    for (const ColumnInfo& column : stock.columns)
                        characters += cursor.value(column.name).size();
                    ++walked;
                }
            });
        },
        [&] { return yardstickRun(ctx.database, QStringLiteral("SELECT * FROM \"Stock\"")); }));
    figure.yardstickName = yardstickName(ctx.database);
    if (walked != ctx.counts.items)
        ctx.notes.append(
            QStringLiteral("cursor_walk_100k walked %1 records, not %2").arg(walked).arg(ctx.counts.items));
    // A server sends every record over a connection: its goal is that of the windows.
    const double goalRatio = ctx.server ? 3.0 : 2.0;
    figure.goal = QStringLiteral("<= %1x %2")
                      .arg(goalRatio)
                      .arg(ctx.server ? QStringLiteral("psql") : QStringLiteral("shell"));
    // Without ratios, met keeps its default value.
    if (figure.ratios)
        figure.met = figure.ratios->median <= goalRatio;
    if (characters == 0)
        ctx.notes.append(QStringLiteral("cursor_walk_100k read no text"));
    return figure;
}

// Seeks by key on random existing keys, each timed on its own.
Figure seekFigure(BenchContext& ctx, const std::shared_ptr<Database>& db) {
    RecordCursor cursor(db, Schema::stock());
    cursor.refresh();
    // The StockRef index is chosen before any seek, so seeks search by stock reference.
    cursor.setIndex(QStringLiteral("StockRef"));
    // A fixed seed makes every run seek the same keys in the same order.
    std::mt19937 random(7);
    // max guards an empty table: with 0 items the range is [0, 0], not [0, -1].
    std::uniform_int_distribution<int> item(0, std::max(0, ctx.counts.items - 1));
    QList<double> samples;
    samples.reserve(seeks);
    int missed = 0;
    QElapsedTimer timer;
    for (int i = 0; i < seekWarmups + seeks; ++i) {
        const QString key = SampleData::stockRef(item(random));
        // Restarted for each seek, so only the seek itself is timed, not the key's construction.
        timer.start();
        const bool found = cursor.seek(key);
        const qint64 elapsed = timer.nsecsElapsed();
        if (!found)
            ++missed;
        // The first 200 seeks only warm up; the remaining 5000 are the samples.
        if (i >= seekWarmups)
            samples.append(double(elapsed) / 1e6);
    }
    if (missed > 0)
        ctx.notes.append(QStringLiteral("seek_100k: %1 keys not found").arg(missed));
    Figure figure;
    figure.name = QStringLiteral("seek_100k");
    figure.ours = summarize(samples);
    figure.showP99 = true;
    // A lookup on a server goes there and back: 5 ms on a local one.
    const double goalMs = ctx.server ? 5.0 : 1.0;
    figure.goal = QStringLiteral("< %1 ms median").arg(goalMs);
    // The goal is 5 ms median on a server and 1 ms otherwise; missed keys are noted but do not
    // affect met.
    figure.met = figure.ours.medianMs < goalMs;
    return figure;
}

} // namespace

void benchStore(BenchContext& ctx) {
    const auto db = Databases::open(benchLocation(ctx.database));
    ctx.add(walkFigure(ctx, db));
    ctx.add(seekFigure(ctx, db));
}
