#include "store/postgres/ServerLibrary.h"

#include <QLibrary>

#include "store/DatabaseLocation.h"
#include "store/StoreError.h"

namespace ServerLibrary {

namespace {

struct Loaded {
    Functions functions;
    QString failure; // why it could not be loaded; empty when it was
};

Loaded load() {
    Loaded loaded;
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
    if (!f.conninfoParse || !f.conndefaults || !f.conninfoFree || !f.freemem || !f.socket || !f.status)
        loaded.failure = library.errorString();
    // Kept loaded for the rest of the run (QLibrary leaves it loaded when the object goes).
    return loaded;
}

} // namespace

const Functions& functions(const DatabaseLocation& location) {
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
