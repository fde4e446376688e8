#include "BenchWindows.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include "shell/RecordWindow.h"
#include "shell/TextFile.h"

namespace {

constexpr double openGoalMs = 500;
constexpr double openGoalRatio = 3;

} // namespace

BenchStation::BenchStation(const QString& folder, const QString& database, const QString& lockCharacters) {
    QDir().mkpath(folder);
    ws = std::make_unique<Workstation>(folder, prompter);
    TextFile::writeLine(ws->filePath(QStringLiteral("RURadi.ini")), lockCharacters);
    TextFile::writeLine(ws->filePath(QStringLiteral("VUDavarUdo.ini")), database);
}

std::unique_ptr<RecordWindow> BenchStation::openFromStockMenu(QWidget* (*opener)(Workstation&)) {
    ws->menu().setStockEnabled(false);
    auto window = std::unique_ptr<RecordWindow>(static_cast<RecordWindow*>(opener(*ws)));
    if (window) {
        window->show();
        QCoreApplication::processEvents();
    }
    return window;
}

Figure stockWindowOpenFigure(BenchContext& ctx, const QString& name, BenchStation& station,
                             QWidget* (*opener)(Workstation&), const QString& database, int runs) {
    QList<double> samples;
    bool failed = false;
    QElapsedTimer timer;
    for (int run = 0; run <= runs; ++run) { // run 0 warms up
        timer.start();
        std::unique_ptr<RecordWindow> window = station.openFromStockMenu(opener);
        const double elapsedMs = double(timer.nsecsElapsed()) / 1e6;
        auto* list = window ? window->findChild<QAbstractItemView*>(QStringLiteral("lstStock")) : nullptr;
        if (!window || !window->hasRecordOnView() || !list || list->model()->rowCount() != ctx.counts.items) {
            failed = true;
            break;
        }
        window->close(); // frees the item for the next run
        if (run > 0)
            samples.append(elapsedMs);
    }
    if (failed || !station.prompter.shown().isEmpty())
        ctx.notes.append(QStringLiteral("%1: the window did not open on an item with every item listed (%2)")
                             .arg(name, station.prompter.messages().join(QLatin1String("; "))));

    Figure figure;
    figure.name = name;
    figure.ours = summarize(samples);
    // The shell's raw read of what the window reads at load: both lists' columns.
    figure.shell = timeShell(database,
                             QStringLiteral("SELECT StockRef, Description FROM Stock; "
                                            "SELECT SupplierID, AddressLine1 FROM Supplier;"),
                             runs);
    figure.goal = QStringLiteral("< 500 ms median, <= 3x shell");
    const auto ratio = figure.ratio();
    figure.met = !failed && figure.ours.medianMs < openGoalMs && (!ratio || *ratio <= openGoalRatio);
    return figure;
}
