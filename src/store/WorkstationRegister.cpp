/*
 * Keeps the register of workstations in the Workstations table through the Database, taking times
 * from the server's clock when the engine has a clock expression, else from the Clock given. Rows
 * are read back through rowOf in the order of columns. beat refreshes a run's LastSeen inside one
 * short-waiting transaction and adds the row again when it is gone, turning engine failures into
 * false. StateJudge::of judges a row from its age, its process on this host and the server's list
 * of session names, which nameSession and sessions fill using sessionName.
 */
#include "store/WorkstationRegister.h"

#include <QSqlQuery>

#include "store/BusyWait.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/SqlText.h"
#include "store/StoreError.h"

namespace {

// What a server keeps of a session's name, in bytes.
constexpr qsizetype sessionNameLimit = 63;

// rowOf reads values by position 0 to 7 and the INSERTs bind them in this same order, so all three
// must change together.
const char* const columns = "{Session}, {LockCharacters}, {Host}, {UserName}, {ProcessId}, {ProgramVersion}, "
                            "{StartedAt}, {LastSeen}";

WorkstationRow rowOf(const QSqlQuery& query) {
    WorkstationRow row;
    row.session = query.value(0).toString();
    row.characters = query.value(1).toString();
    row.host = query.value(2).toString();
    row.user = query.value(3).toString();
    row.processId = query.value(4).toLongLong();
    row.version = query.value(5).toString();
    row.startedAt = query.value(6).toLongLong();
    row.lastSeen = query.value(7).toLongLong();
    return row;
}

} // namespace

QString WorkstationRow::sessionName() const {
    QByteArray name = QStringLiteral("ic %1 %2").arg(processId).arg(host).toUtf8();
    if (name.size() > sessionNameLimit) {
        // The cut can split a UTF-8 character: trailing continuation bytes (10xxxxxx) are chopped,
        // then any lead byte left. A last non-ASCII character is dropped whole even when it fit;
        // e.g. "é" (C3 A9) cut after C3 loses C3.
        name.truncate(sessionNameLimit);
        // Never half a character: the server would refuse the name.
        while (!name.isEmpty() && (uchar(name.back()) & 0xC0) == 0x80)
            name.chop(1);
        if (!name.isEmpty() && (uchar(name.back()) & 0x80) != 0)
            name.chop(1);
    }
    return QString::fromUtf8(name);
}

WorkstationState StateJudge::of(const WorkstationRow& row) const {
    const qint64 seen = age(row);
    // Stopped when last seen over 2 minutes ago or over 10 minutes "in the future": with now
    // 1,000,000, lastSeen 850,000 gives age 150,000 > 120,000; lastSeen 1,500,000 gives -500,000,
    // within the 600,000 allowance, so the checks below still run.
    if (seen > atWorkLimit.count() || -seen > clockAllowance.count())
        return WorkstationState::Stopped;
    // Only rows of this host (compared case-insensitively) are checked, and only when a running
    // callback is set.
    if (!thisHost.isEmpty() && row.host.compare(thisHost, Qt::CaseInsensitive) == 0 && running &&
        !running(row.processId))
        return WorkstationState::Stopped;
    // When sessions is nullopt, this check is skipped.
    if (sessions && !sessions->contains(row.sessionName()))
        return WorkstationState::Stopped;
    return WorkstationState::AtWork;
}

WorkstationRegister::WorkstationRegister(Database& db, Clock clock) : db_(db), clock_(std::move(clock)) {}

qint64 WorkstationRegister::serverNow() {
    QSqlQuery query =
        db_.exec(SqlText::statement("SELECT {clock}", {{"clock", db_.engine().clockExpression()}}));
    // An empty result is an engine failure, thrown as StoreError naming the database.
    if (!query.next())
        throw StoreError(StoreError::Kind::Engine,
                         QStringLiteral("The server of the database %1 did not tell its time.")
                             .arg(db_.location().shown()),
                         db_.location().shown());
    return query.value(0).toLongLong();
}

qint64 WorkstationRegister::now() {
    // An empty clock expression means a file: the local clock is used.
    if (db_.engine().clockExpression().isEmpty())
        return clock_.now().toMSecsSinceEpoch();
    return serverNow();
}

QList<WorkstationRow> WorkstationRegister::rows() {
    QList<WorkstationRow> found;
    QSqlQuery query = db_.exec(SqlText::statement("SELECT {columns} FROM {Workstations} ORDER BY {StartedAt}",
                                                  {{"columns", SqlText::statement(columns)}}));
    while (query.next())
        found.append(rowOf(query));
    return found;
}

std::optional<WorkstationRow> WorkstationRegister::row(const QString& session) {
    QSqlQuery query = db_.exec(SqlText::statement("SELECT {columns} FROM {Workstations} WHERE {Session} = ?",
                                                  {{"columns", SqlText::statement(columns)}}),
                               {session});
    if (!query.next())
        return std::nullopt;
    return rowOf(query);
}

void WorkstationRegister::add(WorkstationRow row) {
    // Any StartedAt or LastSeen the caller set is replaced.
    row.startedAt = now();
    row.lastSeen = row.startedAt;
    db_.exec(SqlText::statement("INSERT INTO {Workstations} ({columns}) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                                {{"columns", SqlText::statement(columns)}}),
             {row.session, row.characters, row.host, row.user, row.processId, row.version, row.startedAt,
              row.lastSeen});
}

void WorkstationRegister::remove(const QString& session) {
    db_.exec(SqlText::statement("DELETE FROM {Workstations} WHERE {Session} = ?"), {session});
}

void WorkstationRegister::setCharacters(const QString& session, const QString& characters) {
    db_.exec(SqlText::statement("UPDATE {Workstations} SET {LockCharacters} = ? WHERE {Session} = ?"),
             {characters, session});
}

bool WorkstationRegister::beat(const WorkstationRow& row) {
    const bool server = !db_.engine().clockExpression().isEmpty();
    const BusyWait::Shared brief{std::chrono::milliseconds(beatWaitMs)};
    try {
        db_.transaction([&] {
            // The engine's short-wait statements run first, inside the transaction, so the time
            // read and the update below wait at most serverBeatWaitMs.
            for (const QString& statement : db_.engine().briefWaitStatements(serverBeatWaitMs))
                db_.exec(statement);
            const qint64 seen = server ? serverNow() : clock_.now().toMSecsSinceEpoch();
            QSqlQuery update =
                db_.exec(SqlText::statement("UPDATE {Workstations} SET {LastSeen} = ? WHERE {Session} = ?"),
                         {seen, row.session});
            // No row updated means the row was removed: it is inserted again with its original
            // StartedAt and the new LastSeen.
            if (update.numRowsAffected() > 0)
                return;
            // Released by another workstation while this one was at work: it is here still.
            db_.exec(
                SqlText::statement("INSERT INTO {Workstations} ({columns}) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                                   {{"columns", SqlText::statement(columns)}}),
                {row.session, row.characters, row.host, row.user, row.processId, row.version, row.startedAt,
                 seen});
        });
        return true;
    } catch (const StoreError&) {
        return false;
    }
}

void WorkstationRegister::nameSession(const QString& name) {
    const QString statement = db_.engine().nameSessionStatement();
    // Engines without a statement name nothing.
    if (!statement.isEmpty())
        db_.exec(statement, {name});
}

std::optional<QSet<QString>> WorkstationRegister::sessions(const QString& ownName) {
    const QString statement = db_.engine().sessionNamesStatement();
    if (statement.isEmpty())
        return std::nullopt;
    QSet<QString> names;
    QSqlQuery query = db_.exec(statement);
    while (query.next())
        names.insert(query.value(0).toString());
    // Without its own name the connection cannot see the others, so no set is returned: an
    // incomplete set would judge every row Stopped.
    if (!names.contains(ownName))
        return std::nullopt;
    return names;
}
