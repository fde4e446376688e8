#pragma once

// The floor of a user's action on a database server: the program's own statements for that very
// action, seen as the program sends them, replayed in one psql session opened beforehand.
//
// ic-bench exports the client library's PQexec, PQsendQuery and PQconnectdb (ENABLE_EXPORTS): the
// database driver's calls come here first, are noted (those of the window's thread only) and go on
// to the library. The connections the process makes are counted the same way.

#include <QHash>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "BenchSupport.h"

class ServerStatementLog {
public:
    // Notes the statements this thread sends from now on.
    static void start();
    // The statements since start(); noting stops.
    static QStringList stop();
    // The PREPARE the driver sent for the statement `name`, whenever it was; empty when none.
    static QString preparedAs(const QString& name);
    // How many server connections the process has made so far.
    static int connectionsMade();
};

// One psql session to a database, kept open, in which a run's statements are replayed and timed.
// The driver sends a statement with values as PREPARE once and then EXECUTE name (values): the
// session prepares each such statement once too, before the clock starts, and runs the EXECUTEs;
// the driver's DEALLOCATEs are its own work and are left out.
class PsqlSession {
public:
    explicit PsqlSession(const QString& uri);
    ~PsqlSession();
    PsqlSession(const PsqlSession&) = delete;
    PsqlSession& operator=(const PsqlSession&) = delete;

    bool isOpen() const { return open_; }
    // Replays `statements` (ServerStatementLog::stop()), timed until psql has answered all of them;
    // then runs `afterwards` untimed. nullopt when psql stopped.
    std::optional<Sample> replay(const QStringList& statements, const QStringList& afterwards = {});
    // How many statements the last replay ran.
    int lastCount() const { return lastCount_; }

private:
    bool runUntilDone(const QString& script);

    QProcess psql_;
    bool open_ = false;
    QSet<QString> preparedHere_;
    int lastCount_ = 0;
    int marker_ = 0;
};
