/*
 * Chooses the engine for a location and hands the call to it. A server location gets a new
 * PostgresEngine and anything else a SqliteEngine, except that outside Windows a Windows share is
 * refused with a StoreError that suggests a mounted path. open, create and exists let that refusal
 * propagate, while repair reports it as a problem.
 */
#include "store/engines/Databases.h"

#include <QStringList>

#include "store/postgres/PostgresEngine.h"
#include "store/sqlite/SqliteEngine.h"

namespace Databases {

namespace {

#ifndef Q_OS_WIN
// "\\server\share\dir\DOZazor.mdb": where such a share is usually mounted, as an example.
QString mountedExample(const QString& share) {
    // mid(2) drops the leading two backslashes and doubled separators give no empty pieces, so
    // "\\srv\data\stock.db" becomes "/mnt/srv/data/stock.db".
    QStringList parts = share.mid(2).split(u'\\', Qt::SkipEmptyParts);
    return QStringLiteral("/mnt/") + parts.join(u'/');
}
#endif

} // namespace

std::shared_ptr<const Engine> engineFor(const DatabaseLocation& location) {
    if (location.isServer())
        return std::make_shared<PostgresEngine>();
#ifndef Q_OS_WIN
    // Taken as a file name here, it would name a file in the current folder.
    if (DatabaseLocation::isWindowsShareText(location.text()))
        throw StoreError(
            StoreError::Kind::Engine,
            QStringLiteral("The database location %1 is a Windows network share, which this computer "
                           "cannot open by that name. Mount the share on this computer and set the "
                           "database path to the file in the mounted folder (for example %2).")
                .arg(location.text(), mountedExample(location.text())),
            location.text());
#endif
    // Every other location, including a share on Windows itself, is opened as a file.
    return std::make_shared<SqliteEngine>();
}

std::shared_ptr<Database> open(const DatabaseLocation& location, const Database::UpgradeProgress& progress) {
    return Database::open(engineFor(location), location, progress);
}

std::shared_ptr<Database> create(const DatabaseLocation& location, const Database::Fill& fill) {
    return Database::create(engineFor(location), location, fill);
}

bool exists(const DatabaseLocation& location) {
    // The share refusal is thrown here too, not answered with false.
    return engineFor(location)->exists(location);
}

RepairResult repair(const DatabaseLocation& location, const QDateTime& now) {
    std::shared_ptr<const Engine> engine;
    try {
        engine = engineFor(location);
    } catch (const StoreError& e) {
        // The only failure engineFor throws becomes problem number 1 with its message, in an
        // otherwise empty result.
        RepairResult refused;
        refused.problems.append({1, e.message()});
        return refused;
    }
    return engine->repair(location, now);
}

} // namespace Databases
