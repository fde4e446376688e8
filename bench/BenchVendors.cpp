// Opening the Vendors window on 10 000, 100 000 and 1 000 000 vendors: from the menu's call to
// the window shown on the first free vendor, its combo ready with every vendor and on that vendor,
// every event processed.

#include <QDir>

#include "BenchSupport.h"
#include "BenchWindows.h"
#include "vendors/VendorsRegistration.h"

namespace {

constexpr int openRuns = 21;

Figure openFigure(BenchContext& ctx, const QString& name, int vendors) {
    // A database of its own with only vendors: the window reads nothing else.
    const QString database = ctx.sampleDatabase(name, {0, vendors, 0});
    BenchStation station(QDir(ctx.folder).filePath(name), database, QStringLiteral("BN"));
    return windowOpenFigure(ctx, name, {&station, &openVendorsWindow, true, "lstVendors", vendors}, database,
                            openRuns);
}

} // namespace

void benchVendors(BenchContext& ctx) {
    const Figure small = openFigure(ctx, QStringLiteral("vendor_window_open_10k"), 10000);
    ctx.add(small);
    ctx.add(openFigure(ctx, QStringLiteral("vendor_window_open_100k"), 100000));
    if (ctx.server) {
        ctx.notes.append(QStringLiteral(
            "vendor_window_open_1m: not measured on a server, to keep the run short (a million "
            "records take about a minute to make there)"));
        return;
    }
    Figure big = openFigure(ctx, QStringLiteral("vendor_window_open_1m"), 1000000);
    judgeOpen(ctx, big, small);
    ctx.add(big);
}
