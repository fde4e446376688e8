#include "store/engines/Databases.h"

#include "store/sqlite/SqliteEngine.h"

namespace Databases {

std::shared_ptr<const Engine> engineFor(const DatabaseLocation& location) {
    if (location.isServer())
        throw StoreError(
            StoreError::Kind::Engine,
            QStringLiteral("The database location %1 names a database server. This release of "
                           "the program keeps its data in a database file and cannot use a server.")
                .arg(location.shown()),
            location.shown());
    return std::make_shared<SqliteEngine>();
}

std::shared_ptr<Database> open(const DatabaseLocation& location) {
    return Database::open(engineFor(location), location);
}

std::shared_ptr<Database> create(const DatabaseLocation& location) {
    return Database::create(engineFor(location), location);
}

bool exists(const DatabaseLocation& location) {
    return engineFor(location)->exists(location);
}

RepairResult repair(const DatabaseLocation& location, const QDateTime& now) {
    return engineFor(location)->repair(location, now);
}

} // namespace Databases
