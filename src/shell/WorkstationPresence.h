#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "store/DatabaseLocation.h"
#include "store/WorkstationRegister.h"

class Database;
class Heartbeat;
class Workstation;

// This run of the program in the register of workstations of its database: the row is added
// the first time the run opens the database (DatabaseOpener), kept fresh by a beat every
// beatInterval while the program runs (Heartbeat: a thread and a connection of its own, so the
// user never waits for a beat; a busy beat is skipped), and removed when the program ends
// through Exit (or this object goes). The register is read and claimed through a connection of
// this object's own.
//
// The row's lock characters are those a window claimed (claim()): a record window claims its
// lock characters before it opens, the lock characters window before it keeps new ones.
class WorkstationPresence {
public:
    static constexpr std::chrono::seconds beatInterval{30};

    // Who this run is: the host, the user, the process and the program's version.
    struct Identity {
        QString host;
        QString user;
        qint64 processId = 0;
        QString version;
    };
    static Identity thisRun();

    explicit WorkstationPresence(Workstation& ws);
    ~WorkstationPresence();
    WorkstationPresence(const WorkstationPresence&) = delete;
    WorkstationPresence& operator=(const WorkstationPresence&) = delete;

    const Identity& identity() const { return identity_; }
    // Tests give each workstation of one process an identity of its own.
    void setIdentity(Identity identity) { identity_ = std::move(identity); }
    // Whether a process of this host runs (ProcessProbe unless set).
    void setProcessProbe(std::function<bool(qint64)> probe) { probe_ = std::move(probe); }
    const QString& session() const { return session_; }
    // The name of this run's connection on a server (WorkstationRow::sessionName).
    QString sessionName() const;

    // The database at `location` was opened: this run joins its register, once per location
    // (a new location: the row in the old one is removed first). A failure is no reason to keep
    // a window from opening: the row is added by the next beat, or at the next opening. `opened`,
    // when given, is the connection to keep (the workstation's one connection to a server, which
    // the windows share; a new one given for the same location takes the place of the old);
    // otherwise one is opened for the register.
    void attach(const DatabaseLocation& location, std::shared_ptr<Database> opened = nullptr);
    // This run's connection when it is to `location`; nullptr otherwise.
    std::shared_ptr<Database> connectionTo(const DatabaseLocation& location) const;
    bool attached() const { return db_ != nullptr; }
    // Joins the register of the database the settings name, when there is one there; no
    // message, nothing created. True when attached afterwards.
    bool attachToSettings();
    // This run's connection to the database, for a window that only reads and borrows it, when
    // attached to the database the settings name now; nullptr otherwise (the window then opens
    // the database itself, DatabaseOpener).
    std::shared_ptr<Database> borrowConnection() const;

    // Claims `characters` for this run: nullopt when no other workstation at work uses them,
    // and then the row of this run holds them, a stopped row of this host with the same
    // characters (this workstation before it stopped) is removed, and the locks left under
    // them count as this run's leftovers (ownsLeftovers). Otherwise the row of the workstation
    // at work that uses them, and nothing changes. Not attached: nullopt. Throws StoreError.
    std::optional<WorkstationRow> claim(const QString& characters);
    // The message shown when `characters` are used by `other`, which is at work.
    static QString sameCharactersMessage(const QString& characters, const WorkstationRow& other);
    // True when the locks under `characters` are leftovers of a stopped run of this workstation.
    bool ownsLeftovers(const QString& characters) const;

    // The row that uses `characters` (the one at work first) and its state, as `db` shows
    // them; nullopt when none does. Throws StoreError.
    std::optional<std::pair<WorkstationRow, WorkstationState>> holder(Database& db,
                                                                      const QString& characters);
    // How states are judged now, seen through `db`'s register. Call keepName() first, outside
    // any transaction. Throws StoreError.
    StateJudge judge(WorkstationRegister& reg);
    // Names this run's connection again after it was opened again (a server restarted).
    // Throws StoreError.
    void keepName();
    WorkstationRegister registerOf(Database& db) const;

    // One beat now, on this thread (as the heartbeat's thread beats): false when it was skipped
    // (busy, or not attached).
    bool beat();
    // The beats in the background; nullptr when not attached.
    const Heartbeat* heartbeat() const { return heartbeat_.get(); }
    // Leaves the register: the row is removed (best effort) and the connection closed.
    void end() noexcept;

private:
    WorkstationRow ownRow() const;

    Workstation& ws_;
    Identity identity_;
    std::function<bool(qint64)> probe_;
    QString session_;
    QString characters_;
    qint64 startedAt_ = 0;
    std::shared_ptr<Database> db_;
    DatabaseLocation location_;
    QString leftovers_; // the lock characters whose locks are this workstation's leftovers
    std::unique_ptr<Heartbeat> heartbeat_;
    int generation_ = 0;
};
