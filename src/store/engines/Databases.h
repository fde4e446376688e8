#pragma once

#include <QDateTime>
#include <memory>

#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/RepairResult.h"

// The program's databases by location: each call picks the engine that serves the location
// (a file: the embedded SQLite engine; a server URI: PostgreSQL) and goes on as Database and
// Engine describe.
namespace Databases {

std::shared_ptr<const Engine> engineFor(const DatabaseLocation& location);

// Database::open / Database::create with the location's engine. Throw StoreError, also for a
// location no engine serves here (a Windows network share outside Windows).
std::shared_ptr<Database> open(const DatabaseLocation& location,
                               const Database::UpgradeProgress& progress = {});
std::shared_ptr<Database> create(const DatabaseLocation& location, const Database::Fill& fill = {});
// True when something is at the location (Engine::exists).
bool exists(const DatabaseLocation& location);
// Engine::repair; a location no engine serves is one problem (number 1), never thrown.
RepairResult repair(const DatabaseLocation& location, const QDateTime& now = QDateTime::currentDateTime());

} // namespace Databases
