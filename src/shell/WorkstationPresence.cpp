/*
 * Keeps this run's row in the workstation register of one database. attach opens or adopts a
 * connection, names the session, adds the row, may claim lock characters and starts a Heartbeat;
 * end stops it, removes the row and drops the connection, and the destructor calls end. claim
 * takes lock characters unless another workstation at work holds them, holder reports who uses
 * given characters, and beat refreshes the row. keepName and beat name the session again whenever
 * the database's generation changes.
 */
#include "shell/WorkstationPresence.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QUuid>
#include <exception>

#include "shell/Heartbeat.h"
#include "shell/LockCharacters.h"
#include "shell/ProcessProbe.h"
#include "shell/Settings.h"
#include "shell/Workstation.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "store/engines/Databases.h"

WorkstationPresence::Identity WorkstationPresence::thisRun() {
    // USER, then USERNAME, then LOGNAME; empty when none is set.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    return {QSysInfo::machineHostName(), user, QCoreApplication::applicationPid(),
            QCoreApplication::applicationVersion()};
}

WorkstationPresence::WorkstationPresence(Workstation& ws)
    : ws_(ws), identity_(thisRun()), probe_(&ProcessProbe::running),
      session_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

WorkstationPresence::~WorkstationPresence() {
    end();
}

QString WorkstationPresence::sessionName() const {
    return ownRow().sessionName();
}

WorkstationRow WorkstationPresence::ownRow() const {
    // startedAt_ fills both time fields of the row.
    return {session_,          characters_, identity_.host, identity_.user, identity_.processId,
            identity_.version, startedAt_,  startedAt_};
}

WorkstationRegister WorkstationPresence::registerOf(Database& db) const {
    return WorkstationRegister(db, ws_.clock());
}

void WorkstationPresence::attach(const DatabaseLocation& location, std::shared_ptr<Database> opened) {
    // Already attached to this location with no other connection offered: nothing to do. Otherwise
    // the current register is left first.
    if (db_ && location == location_ && (!opened || opened == db_))
        return;
    end();
    try {
        db_ = opened ? std::move(opened) : Databases::open(location);
        location_ = location;
        generation_ = db_->generation();
        WorkstationRegister reg = registerOf(*db_);
        reg.nameSession(sessionName());
        WorkstationRow row = ownRow();
        reg.add(row);
        // The register's stored start time replaces the local one.
        if (const std::optional<WorkstationRow> added = reg.row(session_))
            startedAt_ = added->startedAt;
        // The lock characters this workstation is set to, unless a workstation at work uses them
        // (a record window then says so).
        const std::optional<QString> characters = Settings::lockCharacters(ws_);
        if (characters && LockCharacters::problem(*characters).isEmpty())
            claim(*characters);
    } catch (const std::exception& e) {
        // The next beat adds the row.
        qWarning("The workstation could not join the register of %s: %s", qPrintable(location.shown()),
                 e.what());
    }
    // Runs even when joining failed after the connection opened; the heartbeat gets a copy of the
    // row, which claim updates through setRow.
    if (db_)
        heartbeat_ = std::make_unique<Heartbeat>(location_, ws_.clock(), ownRow(), beatInterval);
}

bool WorkstationPresence::attachToSettings() {
    if (db_)
        return true;
    const Settings::DatabaseText stored = Settings::databaseText(ws_);
    // A settings error leaves the run unattached; a database that does not exist is not created.
    if (!stored.error.isEmpty())
        return false;
    const DatabaseLocation location = DatabaseLocation::resolve(ws_.programFolder(), stored.text);
    try {
        if (Databases::exists(location))
            attach(location);
    } catch (const std::exception& e) {
        qWarning("The database %s could not be looked at: %s", qPrintable(location.shown()), e.what());
    }
    return db_ != nullptr;
}

std::shared_ptr<Database> WorkstationPresence::connectionTo(const DatabaseLocation& location) const {
    return db_ && location == location_ ? db_ : nullptr;
}

std::shared_ptr<Database> WorkstationPresence::borrowConnection() const {
    if (!db_)
        return nullptr;
    const Settings::DatabaseText stored = Settings::databaseText(ws_);
    // The connection is lent only while the settings still resolve to the attached location, so a
    // changed setting gets no connection to the old database.
    if (!stored.error.isEmpty() || DatabaseLocation::resolve(ws_.programFolder(), stored.text) != location_)
        return nullptr;
    return db_;
}

// Gathers the time, this host, the process probe and the register's sessions, by which each row's
// state is judged.
StateJudge WorkstationPresence::judge(WorkstationRegister& reg) {
    StateJudge judge;
    judge.now = reg.now();
    judge.thisHost = identity_.host;
    judge.running = probe_;
    judge.sessions = reg.sessions(sessionName());
    return judge;
}

void WorkstationPresence::keepName() {
    if (!db_ || db_->generation() == generation_)
        return;
    // This run's connection was opened again (a server restarted): it is named again, outside any
    // transaction (a name given inside one goes when it is rolled back), so that the list of
    // sessions can be read through it.
    registerOf(*db_).nameSession(sessionName());
    generation_ = db_->generation();
}

std::optional<WorkstationRow> WorkstationPresence::claim(const QString& characters) {
    if (!db_)
        return std::nullopt;
    WorkstationRegister reg = registerOf(*db_);
    std::optional<WorkstationRow> inUse;
    std::optional<WorkstationRow> own;
    QStringList stoppedHere;
    // Scans every row: notes this session's own row, skips other characters and other workstations
    // of this process, stops at the first at work, and collects stopped rows of this host.
    const auto look = [&] {
        inUse.reset();
        own.reset();
        stoppedHere.clear();
        const QList<WorkstationRow> rows = reg.rows();
        const StateJudge judged = judge(reg);
        for (const WorkstationRow& row : rows) {
            if (row.session == session_) {
                own = row;
                continue;
            }
            if (row.characters != characters)
                continue;
            const bool thisHost = row.host.compare(identity_.host, Qt::CaseInsensitive) == 0;
            if (thisHost && row.processId == identity_.processId)
                continue; // another workstation of this very process (tests keep several in one)
            if (judged.of(row) == WorkstationState::AtWork) {
                inUse = row;
                return;
            }
            if (thisHost)
                stoppedHere.append(row.session);
        }
    };
    keepName();
    // Read first: a window whose lock characters this run holds already opens without a write.
    db_->reading(look);
    if (inUse)
        return inUse;
    // Writes only when the row lacks these characters or stopped rows of this host hold them; the
    // scan is repeated inside the transaction because the rows may have changed since the read.
    if (!own || own->characters != characters || !stoppedHere.isEmpty()) {
        db_->retriedTransaction([&] {
            look();
            if (inUse)
                return;
            for (const QString& session : std::as_const(stoppedHere))
                reg.remove(session);
            if (own)
                reg.setCharacters(session_, characters);
            else
                reg.add(WorkstationRow{session_, characters, identity_.host, identity_.user,
                                       identity_.processId, identity_.version, 0, 0});
            // leftovers_ records characters taken over from stopped workstations of this host.
            if (!stoppedHere.isEmpty())
                leftovers_ = characters;
        });
        if (inUse)
            return inUse;
        if (!own) {
            // A freshly added row's start time comes back from the register.
            if (const std::optional<WorkstationRow> added = reg.row(session_))
                startedAt_ = added->startedAt;
        }
    }
    // Local state changes only once the claim succeeded; nullopt means success, a row means who
    // holds the characters.
    characters_ = characters;
    if (heartbeat_)
        heartbeat_->setRow(ownRow());
    return std::nullopt;
}

QString WorkstationPresence::sameCharactersMessage(const QString& characters, const WorkstationRow& other) {
    return QStringLiteral(
               "The lock characters %1 are also used by the workstation %2 (%3), which is at work. "
               "Two workstations with the same lock characters can overwrite each other's edits. "
               "Choose other lock characters (Utilities, Set Database Lock Characters).")
        .arg(characters, other.host, other.user);
}

bool WorkstationPresence::ownsLeftovers(const QString& characters) const {
    // Empty characters never count as owned.
    return !characters.isEmpty() && characters == leftovers_;
}

std::optional<std::pair<WorkstationRow, WorkstationState>>
WorkstationPresence::holder(Database& db, const QString& characters) {
    keepName();
    WorkstationRegister reg = registerOf(db);
    std::optional<std::pair<WorkstationRow, WorkstationState>> found;
    const QList<WorkstationRow> rows = reg.rows();
    const StateJudge judged = judge(reg);
    for (const WorkstationRow& row : rows) {
        if (row.characters != characters)
            continue;
        const WorkstationState state = judged.of(row);
        // A row at work wins; otherwise the first match stays. Example: a stopped row and then one
        // at work return the second; two at work return the first.
        if (!found || (state == WorkstationState::AtWork && found->second != WorkstationState::AtWork))
            found = std::make_pair(row, state);
    }
    return found;
}

bool WorkstationPresence::beat() {
    if (!db_)
        return false;
    WorkstationRegister reg = registerOf(*db_);
    // Only StoreError from naming is caught and reported as false; failures of the beat itself are
    // not caught here.
    if (db_->generation() != generation_) {
        // A server connection opened again lost its name.
        try {
            reg.nameSession(sessionName());
            generation_ = db_->generation();
        } catch (const StoreError&) {
            return false;
        }
    }
    return reg.beat(ownRow());
}

void WorkstationPresence::end() noexcept {
    // The heartbeat is stopped before the row goes. Removal failures are only logged; the
    // connection is dropped either way, since this method must not throw.
    heartbeat_.reset();
    if (!db_)
        return;
    try {
        registerOf(*db_).remove(session_);
    } catch (const std::exception& e) {
        qWarning("The workstation could not leave the register of %s: %s", qPrintable(location_.shown()),
                 e.what());
    }
    db_.reset();
    location_ = DatabaseLocation();
}
