// Opening the Vendors window on many vendors: from the menu's call to the window shown on the
// first free vendor, its combo filled with every vendor.

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWidget>
#include <memory>

#include "BenchSupport.h"
#include "shell/ScriptedPrompter.h"
#include "shell/TextFile.h"
#include "shell/Workstation.h"
#include "store/Database.h"
#include "store/engines/Databases.h"
#include "vendors/VendorsRegistration.h"
#include "vendors/VendorsWindow.h"

namespace {

constexpr int openRuns = 7;
constexpr double goalMs = 500;
constexpr double goalRatio = 3;

// A program folder of its own whose settings name `database`.
struct BenchStation {
    QString folder;
    ScriptedPrompter prompter;
    std::unique_ptr<Workstation> ws;

    BenchStation(const QString& folderPath, const QString& database) : folder(folderPath) {
        QDir().mkpath(folder);
        ws = std::make_unique<Workstation>(folder, prompter);
        TextFile::writeLine(ws->filePath(QStringLiteral("RURadi.ini")), QStringLiteral("BN"));
        TextFile::writeLine(ws->filePath(QStringLiteral("VUDavarUdo.ini")), database);
    }
};

Figure openFigure(BenchContext& ctx, const QString& name, int vendors) {
    // A database of its own with only vendors: the window reads nothing else.
    const QString database = QDir(ctx.folder).filePath(name + QStringLiteral(".db"));
    SampleData::fill(*Databases::create(DatabaseLocation::file(database)), {0, vendors, 0});
    BenchStation station(QDir(ctx.folder).filePath(name), database);

    QList<double> samples;
    int listed = -1;
    bool failed = false;
    QElapsedTimer timer;
    for (int run = 0; run <= openRuns; ++run) { // run 0 warms up
        station.ws->menu().setVendorsEnabled(false);
        timer.start();
        std::unique_ptr<QWidget> window(openVendorsWindow(*station.ws));
        if (window) {
            window->show();
            QCoreApplication::processEvents();
        }
        const double elapsedMs = double(timer.nsecsElapsed()) / 1e6;
        auto* vendorsWindow = qobject_cast<VendorsWindow*>(window.get());
        if (!vendorsWindow || !vendorsWindow->hasRecordOnView()) {
            failed = true;
            break;
        }
        listed = vendorsWindow->findChild<QComboBox*>(QStringLiteral("lstVendors"))->count();
        window->close(); // releases the vendor for the next run
        if (run > 0)
            samples.append(elapsedMs);
    }
    if (failed || !station.prompter.shown().isEmpty())
        ctx.notes.append(QStringLiteral("%1: the window did not open on a vendor (%2)")
                             .arg(name, station.prompter.messages().join(QLatin1String("; "))));
    if (listed != vendors)
        ctx.notes.append(QStringLiteral("%1 listed %2 vendors, not %3").arg(name).arg(listed).arg(vendors));

    Figure figure;
    figure.name = name;
    figure.ours = summarize(samples);
    // The shell's raw read of what the window reads at load: the combo's columns of every vendor.
    figure.shell =
        timeShell(database, QStringLiteral("SELECT SupplierID, AddressLine1 FROM Supplier"), openRuns);
    figure.goal = QStringLiteral("< 500 ms median, <= 3x shell");
    const auto ratio = figure.ratio();
    figure.met = !failed && figure.ours.medianMs < goalMs && (!ratio || *ratio <= goalRatio);
    return figure;
}

} // namespace

void benchVendors(BenchContext& ctx) {
    ctx.add(openFigure(ctx, QStringLiteral("vendor_window_open_10k"), 10000));
    ctx.add(openFigure(ctx, QStringLiteral("vendor_window_open_100k"), 100000));
}
