// The program's start: `inventory-control --check-start` (the main window shown, then quit) by
// turns with ic-bare, a bare Qt Widgets program whose window is the same menu bar, started and
// stopped the same way. Both run offscreen, each a process of its own, timed from its start to
// its end with the CPU time it used.

#include <QDir>
#include <QTemporaryDir>

#include "BenchSupport.h"

namespace {

constexpr int runs = 21;
constexpr double goalRatio = 1.1;

} // namespace

void benchStartup(BenchContext& ctx) {
    QTemporaryDir folder; // a program folder of its own: nothing in it is read at start
    const QString program = QLatin1String(IC_PROGRAM);
    const QString bare = QLatin1String(IC_BARE_PROGRAM);
    const Paired paired = measurePaired(
        runs,
        [&] {
            const std::optional<Sample> sample = programRun(
                program, {QStringLiteral("--check-start"), QStringLiteral("--folder"), folder.path()}, false);
            return sample.value_or(Sample{-1, -1});
        },
        [&] { return programRun(bare, {}, false); }, true);
    Figure figure;
    figure.name = QStringLiteral("start_check_start");
    figure.setPaired(paired);
    figure.ratioOfCpu = true;
    figure.yardstickName = QStringLiteral("bare Qt program");
    figure.goal = QStringLiteral("<= 1.1x bare CPU");
    bool failed = false;
    for (const Sample& sample : paired.ours)
        failed = failed || sample.wallMs < 0;
    if (failed)
        ctx.notes.append(QStringLiteral("start_check_start: the program did not start and quit by itself"));
    figure.met = !failed && figure.ratios && figure.ratios->median <= goalRatio;
    ctx.add(figure);
    if (const auto wall = figure.ratios; wall && !paired.yardstick.isEmpty())
        ctx.notes.append(QStringLiteral("start_check_start: wall time %1 ms against the bare program's %2 ms")
                             .arg(summarize(paired.ours).medianMs, 0, 'f', 1)
                             .arg(summarize(paired.yardstick).medianMs, 0, 'f', 1));
}
