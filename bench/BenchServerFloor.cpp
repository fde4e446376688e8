/*
 * Stands in front of libpq's PQexec, PQsendQuery and PQconnectdb: each is noted or counted, then
 * passed to the library's own function, which is found by dlopen and dlsym. note keeps every
 * PREPARE by its name at all times. The full statement text is kept only between
 * ServerStatementLog::start and stop, and only for the thread that called start. PsqlSession runs
 * psql as a child process and feeds it scripts on stdin; it knows a script has finished when an
 * echoed marker comes back. replay rebuilds the PREPAREs it needs from the log, untimed, then
 * times the rest. All logging state is guarded by logMutex except the atomic connection counter.
 */
#include "BenchServerFloor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <libpq-fe.h>
#include <mutex>
#include <thread>

namespace {

std::mutex logMutex;
QStringList logged;
std::thread::id loggingThread;
// Set and cleared only by start and stop, under logMutex.
bool logging = false;
// Atomic because PQconnectdb may run on any thread without taking the lock.
std::atomic<int> windowConnections{0};
// Every statement the driver prepared, by its name, noted or not: a statement kept prepared by
// the program is prepared once, perhaps long before the run that uses it.
QHash<QString, QString> preparedStatements;

// Runs for every statement on every thread, so the mutex serializes all driver traffic during a
// run.
void note(const char* statement) {
    const std::lock_guard lock(logMutex);
    if (std::strncmp(statement, "PREPARE ", 8) == 0) {
        const QString text = QString::fromUtf8(statement);
        // section(' ', 1, 1) is the second space-separated word: "PREPARE s1 AS SELECT 1" is kept
        // under "s1". A later PREPARE of the same name replaces the earlier one.
        preparedStatements.insert(text.section(u' ', 1, 1), text);
    }
    if (logging && std::this_thread::get_id() == loggingThread)
        logged.append(QString::fromUtf8(statement));
}

// The library's own function `name`, loaded with the driver.
void* libraryFunction(const char* name) {
    // RTLD_NOLOAD returns the handle of the copy already loaded, or null, and loads nothing. The
    // symbol is then taken from the library's own handle rather than looked up globally, where the
    // definitions in this file would be found first.
    void* library = dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr)
        library = dlopen("libpq.so.5", RTLD_NOW);
    void* function = library != nullptr ? dlsym(library, name) : nullptr;
    // qFatal aborts the process, so the callers never receive a null pointer.
    if (function == nullptr)
        qFatal("ic-bench: the client library's %s cannot be found", name);
    return function;
}

bool onWindowThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    // False before a QCoreApplication exists, so connections made that early are not counted.
    return app != nullptr && QThread::currentThread() == app->thread();
}

} // namespace

// The client library's entry points, as the driver calls them.
extern "C" {

PGresult* PQexec(PGconn* conn, const char* query) {
    // Resolved once, on the first call; the initialization of a function-local static is
    // thread-safe.
    static const auto real = reinterpret_cast<PGresult* (*)(PGconn*, const char*)>(libraryFunction("PQexec"));
    note(query);
    return real(conn, query);
}

int PQsendQuery(PGconn* conn, const char* query) {
    static const auto real = reinterpret_cast<int (*)(PGconn*, const char*)>(libraryFunction("PQsendQuery"));
    note(query);
    return real(conn, query);
}

PGconn* PQconnectdb(const char* conninfo) {
    static const auto real = reinterpret_cast<PGconn* (*)(const char*)>(libraryFunction("PQconnectdb"));
    // Connections made from other threads go through uncounted.
    if (onWindowThread())
        ++windowConnections;
    return real(conninfo);
}

} // extern "C"

void ServerStatementLog::start() {
    const std::lock_guard lock(logMutex);
    logged.clear();
    // Binds noting to the calling thread, replacing any thread bound by an earlier start.
    loggingThread = std::this_thread::get_id();
    logging = true;
}

QStringList ServerStatementLog::stop() {
    const std::lock_guard lock(logMutex);
    logging = false;
    // Hands back the noted statements and leaves the list empty for the next start.
    return std::exchange(logged, {});
}

QString ServerStatementLog::preparedAs(const QString& name) {
    const std::lock_guard lock(logMutex);
    return preparedStatements.value(name);
}

int ServerStatementLog::connectionsMade() {
    return windowConnections.load();
}

PsqlSession::PsqlSession(const QString& uri) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("psql"));
    // Without psql on the PATH, open_ stays false and every replay returns nullopt.
    if (program.isEmpty())
        return;
    // -X skips the psqlrc file, -q keeps psql quiet, and -o sends query results to the null
    // device, so stdout carries mainly the \echo markers.
    psql_.start(program, {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-o"),
                          QProcess::nullDevice(), uri});
    // An empty script still sends a marker, so the session counts as open only once psql has
    // answered it.
    open_ = psql_.waitForStarted() && runUntilDone(QString());
}

PsqlSession::~PsqlSession() {
    if (psql_.state() == QProcess::NotRunning)
        return;
    // Closing stdin ends psql; it gets 5 s to finish before it is killed.
    psql_.closeWriteChannel();
    if (!psql_.waitForFinished(5000))
        psql_.kill();
    psql_.waitForFinished(1000);
}

bool PsqlSession::runUntilDone(const QString& script) {
    // A fresh number on each call ("__done_1__", then "__done_2__"), so a marker left over from an
    // earlier script cannot end a later wait.
    const QByteArray marker = "__done_" + QByteArray::number(++marker_) + "__";
    psql_.write(script.toUtf8() + "\\echo " + marker + '\n');
    QByteArray answered;
    // Output may come in pieces, so it is gathered until the marker appears; a stopped psql or 30
    // s with no output gives false.
    while (!answered.contains(marker)) {
        if (psql_.state() != QProcess::Running || !psql_.waitForReadyRead(30000))
            return false;
        answered += psql_.readAllStandardOutput();
    }
    return true;
}

std::optional<Sample> PsqlSession::replay(const QStringList& statements, const QStringList& afterwards) {
    if (!open_)
        return std::nullopt;
    static const QRegularExpression named(QStringLiteral("^(PREPARE|EXECUTE|DEALLOCATE)\\s+(\\w+)"));
    QString before;
    QString timed;
    lastCount_ = 0;
    for (const QString& statement : statements) {
        const QRegularExpressionMatch match = named.match(statement);
        const QString verb = match.hasMatch() ? match.captured(1) : QString();
        if (verb == QLatin1String("PREPARE") || verb == QLatin1String("DEALLOCATE"))
            continue;
        // preparedHere_ outlives a single replay, so each statement name is prepared at most once
        // per session, whichever replay first executes it.
        if (verb == QLatin1String("EXECUTE") && !preparedHere_.contains(match.captured(2))) {
            const QString prepare = ServerStatementLog::preparedAs(match.captured(2));
            if (prepare.isEmpty())
                return std::nullopt; // prepared before ic-bench could see it
            before += prepare + QStringLiteral(";\n");
            preparedHere_.insert(match.captured(2));
        }
        timed += statement + QStringLiteral(";\n");
        ++lastCount_;
    }
    if (!before.isEmpty() && !runUntilDone(before))
        return std::nullopt;
    // Discards stderr left from the untimed PREPAREs, so that only errors from the timed script
    // are checked below.
    psql_.readAllStandardError();
    QElapsedTimer timer;
    timer.start();
    if (!runUntilDone(timed))
        return std::nullopt;
    // A statement psql refused is no floor: it did less than the program.
    if (!psql_.readAllStandardError().isEmpty())
        return std::nullopt;
    // Nanoseconds to milliseconds: 2 500 000 ns gives 2.5.
    const Sample sample{double(timer.nsecsElapsed()) / 1e6, 0};
    QString after;
    for (const QString& statement : afterwards)
        after += statement + QStringLiteral(";\n");
    // The afterwards statements run after the sample is taken, so their time is never counted.
    if (!after.isEmpty() && !runUntilDone(after))
        return std::nullopt;
    return sample;
}
