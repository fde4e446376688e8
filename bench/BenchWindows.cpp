/*
 * Times opening and closing a record window as the menu launches it, and checks that each open
 * lands on a record with its whole list loaded. BenchStation gives a window a program folder with
 * its two settings files, and open() disables the menu entry, calls the opener and shows the
 * result. windowOpenFigure first measures the memory of one open. It then times repeated opens,
 * paired on a server with a psql replay of the statements each open logged, or on a file against a
 * floor from measureWithFloor. windowCloseFigure times the close alone, and judgeOpen adds a
 * scaling goal comparing a large figure with a small one.
 */
#include "BenchWindows.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "BenchFloor.h"
#include "BenchServerFloor.h"
#include "shell/RecordWindow.h"
#include "shell/TextFile.h"

namespace {

// These limits reappear as literal text in the goal strings of windowOpenFigure, windowCloseFigure
// and judgeOpen, so a change here needs the matching string changed too.
constexpr double openGoalMs = 150;
constexpr double openGoalMb = 20;
constexpr double closeGoalMs = 50;
constexpr double serverGoalRatio = 1.5;
constexpr double openFloorGoal = 1.5;
constexpr double openSlopeGoal = 0.05;

// Looks for a combo box first, then any item view, under the same object name; -1 when neither
// exists, which never equals a non-negative expected count, so openedWell then fails.
int linesOf(QWidget* window, const char* name) {
    if (auto* combo = window->findChild<QComboBox*>(QLatin1String(name)))
        return combo->count();
    auto* view = window->findChild<QAbstractItemView*>(QLatin1String(name));
    return view ? view->model()->rowCount() : -1;
}

// The key of the line marked in the list.
QString markedKey(QWidget* window, const char* name) {
    // Reads Qt::UserRole of the current entry; with no such list, or no current index, the result
    // is an empty string.
    if (auto* combo = window->findChild<QComboBox*>(QLatin1String(name)))
        return combo->currentData(Qt::UserRole).toString();
    auto* view = window->findChild<QAbstractItemView*>(QLatin1String(name));
    return view ? view->currentIndex().data(Qt::UserRole).toString() : QString();
}

bool openedWell(RecordWindow* window, const WindowUnderTest& test) {
    return window && window->hasRecordOnView() && linesOf(window, test.list) == test.lines &&
           markedKey(window, test.list) == window->keyOnView();
}

} // namespace

BenchStation::BenchStation(const QString& folder, const QString& databaseText, const QString& lock)
    : database(databaseText), lockCharacters(lock) {
    // The folder must exist before the Workstation is made on it and before the settings files are
    // written into it.
    QDir().mkpath(folder);
    ws = std::make_unique<Workstation>(folder, prompter);
    // Each settings file gets one line; any write failure throws with the file's message, so no
    // station is left half set up.
    for (const auto& [name, line] : {std::pair(QStringLiteral("RURadi.ini"), lockCharacters),
                                     std::pair(QStringLiteral("VUDavarUdo.ini"), database)}) {
        const FileResult written = TextFile::writeLine(ws->filePath(name), line);
        if (!written.ok())
            throw std::runtime_error(written.message().toStdString());
    }
}

// Disabling the entry mimics the menu's own steps before loading; one processEvents after show
// lets the window handle its first queued events. A null from the opener is returned as is.
std::unique_ptr<RecordWindow> BenchStation::open(Opener opener, bool vendors) {
    if (vendors)
        ws->menu().setVendorsEnabled(false);
    else
        ws->menu().setStockEnabled(false);
    // The opener must return a RecordWindow or nullptr, since the cast is unchecked; ownership
    // passes to the returned pointer.
    auto window = std::unique_ptr<RecordWindow>(static_cast<RecordWindow*>(opener(*ws)));
    if (window) {
        window->show();
        QCoreApplication::processEvents();
    }
    return window;
}

Figure windowOpenFigure(BenchContext& ctx, const QString& name, const WindowUnderTest& test,
                        const QString& database, int runs) {
    bool failed = false;
    // The memory of the first open, as the user meets it: later opens find much made already.
    std::unique_ptr<RecordWindow> window;
    const double before = residentMb();
    window = test.station->open(test.opener, test.vendors);
    // Processing every pending event before the second reading counts memory taken by deferred
    // work as part of the open.
    processAllEvents();
    const double addedMb = residentMb() - before;
    failed = !openedWell(window.get(), test);
    if (window)
        window->close(); // frees the record for the next run
    window.reset();
    processAllEvents();

    Figure figure;
    int connections = 0;
    if (ctx.server) {
        PsqlSession session(database);
        QStringList statements;
        // The locks the replay takes are let go again, as the window's close does.
        const QString lock = test.station->lockCharacters;
        // Passed to the replay so the psql side releases the locks its replayed statements take,
        // as the window's close does for ours.
        const QStringList release{
            QStringLiteral("UPDATE \"Stock\" SET \"Lock\" = '' WHERE \"Lock\" = '%1'").arg(lock),
            QStringLiteral("UPDATE \"Supplier\" SET \"Lock\" = '' WHERE \"Lock\" = '%1'").arg(lock)};
        // Connections are counted over all the timed runs; the difference at the end must be zero
        // for the server goal.
        const int connectionsBefore = ServerStatementLog::connectionsMade();
        figure.setPaired(measurePaired(
            runs,
            [&] {
                // The log is restarted for each open, so `statements` holds only the latest open's
                // statements. It is shared by reference with the psql step, which replays whatever
                // was last logged.
                ServerStatementLog::start();
                const Sample sample = timed([&] {
                    window = test.station->open(test.opener, test.vendors);
                    processAllEvents();
                });
                statements = ServerStatementLog::stop();
                // Failure accumulates across runs: one bad open fails the whole figure.
                failed = failed || !openedWell(window.get(), test);
                if (window)
                    window->close();
                window.reset();
                return sample;
            },
            [&] { return session.replay(statements, release); }));
        connections = ServerStatementLog::connectionsMade() - connectionsBefore;
        figure.name = name;
        figure.yardstickName = QStringLiteral("psql session");
        ctx.notes.append(
            QStringLiteral("%1: %2 statements an open; %3 server connections made after the first "
                           "window")
                .arg(name)
                .arg(session.lastCount())
                .arg(connections));
    } else {
        FloorAction open;
        open.run = [&] {
            window = test.station->open(test.opener, test.vendors);
            return openedWell(window.get(), test);
        };
        open.reset = [&] {
            if (window)
                window->close();
            window.reset();
            processAllEvents();
        };
        open.leftOut = QStringLiteral("SELECT count(*) FROM \"");
        figure = floorFigure(ctx, name, measureWithFloor(database, test.station->lockCharacters, runs, open));
        // A floor measurement with no runs of ours counts as failure.
        failed = failed || figure.ours.runs == 0;
    }
    // A box shown by the prompter fails the note check even when every open looked right, since
    // the prompter answers nothing.
    if (failed || !test.station->prompter.shown().isEmpty())
        ctx.notes.append(
            QStringLiteral("%1: the window did not open on a record with its %2 lines listed (%3)")
                .arg(name)
                .arg(test.lines)
                .arg(test.station->prompter.messages().join(QLatin1String("; "))));
    figure.addedMb = addedMb;
    figure.goal = QStringLiteral("< 150 ms median, < 20 MB added");
    figure.met = !failed && figure.ours.medianMs < openGoalMs && addedMb < openGoalMb;
    // figure.met was just set, so dereferencing it here is valid; the server adds the ratio and
    // no-new-connection conditions.
    if (ctx.server) {
        figure.goal += QStringLiteral(", <= 1.5x psql session, no new connection");
        figure.met =
            *figure.met && figure.ratios && figure.ratios->median <= serverGoalRatio && connections == 0;
    }
    return figure;
}

Figure windowCloseFigure(BenchContext& ctx, const QString& name, const WindowUnderTest& test, int runs) {
    QList<Sample> samples;
    bool failed = false;
    // runs + 1 opens in total, the first discarded: with runs = 20 there are 21 opens and 20
    // samples.
    for (int run = 0; run <= runs; ++run) { // run 0 warms up
        std::unique_ptr<RecordWindow> window = test.station->open(test.opener, test.vendors);
        // The loop stops at the first bad open, so the samples hold only the runs before it.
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

// Window open within 1.5x of its floor, and the same at any size: from 10 000 to 1 000 000 items
// the time grows by less than 100^0.05 (a slope under 0.05 on a log-log scale).
void judgeOpen(BenchContext& ctx, Figure& big, const Figure& small) {
    // The ratio must be positive for the logarithm; otherwise goal and met stay untouched.
    if (big.ours.medianMs <= 0 || small.ours.medianMs <= 0)
        return;
    // The divisor assumes the two sizes differ 100-fold. With small 40 ms and big 50 ms:
    // log(1.25)/log(100) ≈ 0.223/4.605 ≈ 0.048, under the goal.
    const double slope = std::log(big.ours.medianMs / small.ours.medianMs) / std::log(100.0);
    ctx.notes.append(QStringLiteral("%1: slope from %2 on a log-log scale: %3")
                         .arg(big.name, small.name)
                         .arg(slope, 0, 'f', 3));
    big.goal += QStringLiteral(", <= 1.5x floor, slope < 0.05");
    big.met =
        big.met.value_or(false) && big.ratios && big.ratios->median <= openFloorGoal && slope < openSlopeGoal;
}
