#include "BenchWindows.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <stdexcept>
#include <utility>

#include "shell/RecordWindow.h"
#include "shell/TextFile.h"

namespace {

constexpr double openGoalMs = 150;
constexpr double openGoalMb = 20;
constexpr double closeGoalMs = 50;
constexpr double serverGoalRatio = 3;

int linesOf(QWidget* window, const char* name) {
    if (auto* combo = window->findChild<QComboBox*>(QLatin1String(name)))
        return combo->count();
    auto* view = window->findChild<QAbstractItemView*>(QLatin1String(name));
    return view ? view->model()->rowCount() : -1;
}

bool openedWell(RecordWindow* window, const WindowUnderTest& test) {
    return window && window->hasRecordOnView() && linesOf(window, test.list) == test.lines;
}

} // namespace

BenchStation::BenchStation(const QString& folder, const QString& database, const QString& lockCharacters) {
    QDir().mkpath(folder);
    ws = std::make_unique<Workstation>(folder, prompter);
    for (const auto& [name, line] : {std::pair(QStringLiteral("RURadi.ini"), lockCharacters),
                                     std::pair(QStringLiteral("VUDavarUdo.ini"), database)}) {
        const FileResult written = TextFile::writeLine(ws->filePath(name), line);
        if (!written.ok())
            throw std::runtime_error(written.message().toStdString());
    }
}

std::unique_ptr<RecordWindow> BenchStation::open(Opener opener, bool vendors) {
    if (vendors)
        ws->menu().setVendorsEnabled(false);
    else
        ws->menu().setStockEnabled(false);
    auto window = std::unique_ptr<RecordWindow>(static_cast<RecordWindow*>(opener(*ws)));
    if (window) {
        window->show();
        QCoreApplication::processEvents();
    }
    return window;
}

QString stockListsSql(const QString& database) {
    return QStringLiteral("SELECT \"StockRef\", \"Description\" FROM \"Stock\" ORDER BY %1; ")
               .arg(byKey(database, QStringLiteral("\"StockRef\""))) +
           vendorListSql(database);
}

QString vendorListSql(const QString& database) {
    return QStringLiteral("SELECT \"AddressLine1\", \"SupplierID\" FROM \"Supplier\" ORDER BY %1, %2;")
        .arg(byKey(database, QStringLiteral("\"AddressLine1\"")),
             byKey(database, QStringLiteral("\"SupplierID\"")));
}

Figure windowOpenFigure(BenchContext& ctx, const QString& name, const WindowUnderTest& test,
                        const QString& database, const QString& yardstickSql, int runs) {
    bool failed = false;
    double addedMb = 0;
    const Paired paired = measurePaired(
        runs,
        [&] {
            std::unique_ptr<RecordWindow> window;
            const double before = residentMb();
            const Sample sample = timed([&] { window = test.station->open(test.opener, test.vendors); });
            addedMb = std::max(addedMb, residentMb() - before);
            failed = failed || !openedWell(window.get(), test);
            if (window)
                window->close(); // frees the record for the next run
            return sample;
        },
        [&] { return yardstickRun(database, yardstickSql); });
    if (failed || !test.station->prompter.shown().isEmpty())
        ctx.notes.append(
            QStringLiteral("%1: the window did not open on a record with its %2 lines listed (%3)")
                .arg(name)
                .arg(test.lines)
                .arg(test.station->prompter.messages().join(QLatin1String("; "))));
    Figure figure;
    figure.name = name;
    figure.setPaired(paired);
    figure.yardstickName = yardstickName(database);
    figure.addedMb = addedMb;
    figure.goal = QStringLiteral("< 150 ms median, < 20 MB added");
    figure.met = !failed && figure.ours.medianMs < openGoalMs && addedMb < openGoalMb;
    if (ctx.server) {
        figure.goal += QStringLiteral(", <= 3x psql");
        figure.met = *figure.met && figure.ratios && figure.ratios->median <= serverGoalRatio;
    }
    return figure;
}

Figure windowCloseFigure(BenchContext& ctx, const QString& name, const WindowUnderTest& test, int runs) {
    QList<Sample> samples;
    bool failed = false;
    for (int run = 0; run <= runs; ++run) { // run 0 warms up
        std::unique_ptr<RecordWindow> window = test.station->open(test.opener, test.vendors);
        if (!openedWell(window.get(), test)) {
            failed = true;
            break;
        }
        // From the Close button to the window gone, its lists let go.
        const Sample sample = timed([&] {
            window->close();
            window.reset();
            QCoreApplication::processEvents();
        });
        if (run > 0)
            samples.append(sample);
    }
    if (failed)
        ctx.notes.append(QStringLiteral("%1: the window did not open").arg(name));
    Figure figure;
    figure.name = name;
    figure.ours = summarize(samples);
    figure.goal = QStringLiteral("< 50 ms median");
    figure.met = !failed && figure.ours.medianMs < closeGoalMs;
    return figure;
}
