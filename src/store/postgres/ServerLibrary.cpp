/*
 * Loads the PostgreSQL client library at run time and resolves the fourteen functions the store
 * calls from it, once per process. load() opens the library, fills a Functions with the resolved
 * pointers, and records why it failed if the library or any function is missing. functions() keeps
 * the first result in a local static, so a failure is found once and thrown as a StoreError naming
 * the location at every call.
 */
#include "store/postgres/ServerLibrary.h"

#include <QLibrary>

#include "store/DatabaseLocation.h"
#include "store/StoreError.h"

namespace ServerLibrary {

namespace {

// The result of the one attempt to load: an empty failure means every pointer in functions is set.
struct Loaded {
    Functions functions;
    QString failure; // why it could not be loaded; empty when it was
};

Loaded load() {
    Loaded loaded;
    // On Unix the version 5 makes QLibrary look for libpq.so.5 rather than the unversioned
    // development link.
    QLibrary library(QStringLiteral("pq"), 5);
    if (!library.load()) {
        loaded.failure = library.errorString();
        return loaded;
    }
    Functions& f = loaded.functions;
    f.conninfoParse = reinterpret_cast<decltype(f.conninfoParse)>(library.resolve("PQconninfoParse"));
    f.conndefaults = reinterpret_cast<decltype(f.conndefaults)>(library.resolve("PQconndefaults"));
    f.conninfoFree = reinterpret_cast<decltype(f.conninfoFree)>(library.resolve("PQconninfoFree"));
    f.freemem = reinterpret_cast<decltype(f.freemem)>(library.resolve("PQfreemem"));
    f.socket = reinterpret_cast<decltype(f.socket)>(library.resolve("PQsocket"));
    f.status = reinterpret_cast<decltype(f.status)>(library.resolve("PQstatus"));
    f.exec = reinterpret_cast<decltype(f.exec)>(library.resolve("PQexec"));
    f.resultStatus = reinterpret_cast<decltype(f.resultStatus)>(library.resolve("PQresultStatus"));
    f.resultErrorField =
        reinterpret_cast<decltype(f.resultErrorField)>(library.resolve("PQresultErrorField"));
    f.errorMessage = reinterpret_cast<decltype(f.errorMessage)>(library.resolve("PQerrorMessage"));
    f.putCopyData = reinterpret_cast<decltype(f.putCopyData)>(library.resolve("PQputCopyData"));
    f.putCopyEnd = reinterpret_cast<decltype(f.putCopyEnd)>(library.resolve("PQputCopyEnd"));
    f.getResult = reinterpret_cast<decltype(f.getResult)>(library.resolve("PQgetResult"));
    f.clear = reinterpret_cast<decltype(f.clear)>(library.resolve("PQclear"));
    // Any missing function makes the whole load count as failed, so callers never get a Functions
    // with a null pointer; the message is QLibrary's last error string.
    if (!f.conninfoParse || !f.conndefaults || !f.conninfoFree || !f.freemem || !f.socket || !f.status ||
        !f.exec || !f.resultStatus || !f.resultErrorField || !f.errorMessage || !f.putCopyData ||
        !f.putCopyEnd || !f.getResult || !f.clear)
        loaded.failure = library.errorString();
    // Kept loaded for the rest of the run (QLibrary leaves it loaded when the object goes).
    return loaded;
}

} // namespace

const Functions& functions(const DatabaseLocation& location) {
    // Initialised once, thread-safely, on the first call: a failed load is not tried again until
    // the program restarts.
    static const Loaded loaded = load();
    if (!loaded.failure.isEmpty())
        throw StoreError(StoreError::Kind::Engine,
                         QStringLiteral("The database %1 is on a server, but the database server library "
                                        "(libpq) cannot be loaded: %2. Install it (libpq5) to use a server.")
                             .arg(location.shown(), loaded.failure),
                         location.shown());
    return loaded.functions;
}

} // namespace ServerLibrary
