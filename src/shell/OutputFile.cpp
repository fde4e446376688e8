/*
 * Defers to the database engine's own-file test at its location.
 */
#include "shell/OutputFile.h"

#include "store/Database.h"

namespace OutputFile {

bool isDatabaseFile(const QString& path, const Database& db) {
    return db.engine().isOwnFile(path, db.location());
}

} // namespace OutputFile
