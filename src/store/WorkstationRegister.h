#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "store/Clock.h"

class Database;

// One row of the register of workstations (Schema::workstationsTable): one run of the program
// that has the database open. Times are milliseconds since 1970, UTC.
struct WorkstationRow {
    QString session;    // made up by the run; the row's key
    QString characters; // its lock characters; empty until a window of it has claimed some
    QString host;
    QString user;
    qint64 processId = 0;
    QString version;
    qint64 startedAt = 0;
    qint64 lastSeen = 0;

    // The name the run gives its connection on a server, which the server's list of sessions
    // shows while the run is connected: "ic <process id> <host>", cut to what the server keeps.
    QString sessionName() const;
};

// What a workstation whose row is in the register is doing.
enum class WorkstationState {
    AtWork,  // seen lately
    Stopped, // not seen for longer than the limit, or its process or session is gone
    Unknown, // records are held under lock characters that have no row (not a state of a row)
};

// How the state of a row is judged, as seen from one workstation at one moment.
struct StateJudge {
    // A run sets LastSeen every beatInterval; seen within atWorkLimit, it is at work.
    static constexpr std::chrono::milliseconds atWorkLimit{std::chrono::minutes(2)};
    // On a file each workstation tells the time by its own clock: a row seen "in the future" by
    // up to this much is at work (its clock is ahead of this one's).
    static constexpr std::chrono::milliseconds clockAllowance{std::chrono::minutes(10)};

    qint64 now = 0;   // this workstation's time (or the server's), milliseconds since 1970 UTC
    QString thisHost; // this workstation's host: its rows' processes can be looked for
    std::function<bool(qint64 processId)> running; // whether a process of this host runs
    // On a server: the names of the sessions connected now; a row whose name is not among
    // them is gone. nullopt where that cannot be told.
    std::optional<QSet<QString>> sessions;

    WorkstationState of(const WorkstationRow& row) const;
    // How long ago the row was last seen, in milliseconds (negative when "in the future").
    qint64 age(const WorkstationRow& row) const { return now - row.lastSeen; }
};

// The register of workstations in one database. Every operation is one or a few prepared
// statements with bound values; each throws StoreError when the engine fails.
class WorkstationRegister {
public:
    // How long a beat may wait for a busy file or server before it is skipped.
    static constexpr int beatWaitMs = 1;
    static constexpr int serverBeatWaitMs = 20;

    // `clock` tells the time on a file; a server's own clock is used on a server.
    WorkstationRegister(Database& db, Clock clock);

    // The time now: the server's clock, or the clock given.
    qint64 now();
    QList<WorkstationRow> rows();
    std::optional<WorkstationRow> row(const QString& session);
    // Adds `row` with StartedAt and LastSeen set to now().
    void add(WorkstationRow row);
    void remove(const QString& session);
    void setCharacters(const QString& session, const QString& characters);
    // Sets LastSeen of `session` to now(), adding `row` again when it is gone (another
    // workstation released it). Waits at most beatWaitMs for a busy file (serverBeatWaitMs for a
    // server): returns false, writing nothing, when the beat was skipped for that or any other
    // failure of the engine.
    bool beat(const WorkstationRow& row);
    // On a server: names this connection (WorkstationRow::sessionName) for the list of sessions.
    void nameSession(const QString& name);
    // On a server: the names of the sessions connected now, when this connection can see
    // them (it finds its own name `ownName` among them); nullopt otherwise and on a file.
    std::optional<QSet<QString>> sessions(const QString& ownName);

private:
    qint64 serverNow();

    Database& db_;
    Clock clock_;
};
