#pragma once

// The floor of a user's action on a database file: the program's own statements for that very
// action, recorded while the program ran it, then replayed by ic-floor (the SQLite C API and the
// key collation, nothing else) on the same file. The program and its floor run by turns; the
// ratio tells how much the program adds to what the database itself must do.
//
// Every SQLite connection the process opens is traced (sqlite3_trace_v2), so the statements of a
// window's own connection are recorded from its open on. The time the trace itself takes is
// taken off the program's sample.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "BenchSupport.h"

// The statements the process's SQLite connections run while recording.
class StatementLog {
public:
    // Traces every connection opened from now on; once per process.
    static void install();
    static void start();
    // The statements since start(), their values written into their text; recording stops.
    static QStringList stop();
    // The time spent recording since start(), to be taken off a timed sample.
    static Sample overhead();
};

// The records of Stock and Supplier that hold `lockCharacters`: a state of the locks to come back
// to, so that the floor writes what the program wrote.
struct LockState {
    QStringList stock;
    QStringList vendors;

    static LockState read(const QString& database, const QString& lockCharacters);
    // Makes the locks of `lockCharacters` those of this state: the others released, these taken.
    void apply(const QString& database, const QString& lockCharacters) const;
    bool operator==(const LockState&) const = default;
};

// One action of the program, timed until every event it caused is processed, with its floor.
struct FloorAction {
    // Runs the action once, as the user does it; returns false when it did not do what it should.
    std::function<bool()> run;
    // Brings the window back to where the next run starts (untimed, after the floor's run).
    std::function<void()> reset;
    // A text of the statements that are not the action's floor (the exact counts of a list): those
    // are left out of a second floor. Empty: no second floor.
    QString leftOut;
};

struct FloorPairs {
    Paired withAll;                // the program against its statements, all of them
    std::optional<Paired> without; // against its statements without `leftOut`
    int failed = 0;                // runs that did not do what they should
    int statements = 0;            // statements of the last run
    QStringList lastStatements;
};

// Lets the queued work of the event loop run until nothing is left (painting, deferred reads).
void processAllEvents();

// Runs `action` `runs` times by turns with its floor on `database` (a file), after one unmeasured
// pair; `lockCharacters` are the locks of the workstation running it. The floor of each run
// replays the statements of that very run, the locks as they stood before it.
FloorPairs measureWithFloor(const QString& database, const QString& lockCharacters, int runs,
                            const FloorAction& action);

// The figure of `pairs`: ours against the floor (wall time ratios); the floor without the left-out
// statements in a note. With IC_BENCH_STATEMENTS set to a folder, the statements of the last run
// are written there, to <name>.sql.
Figure floorFigure(BenchContext& ctx, const QString& name, const FloorPairs& pairs);
