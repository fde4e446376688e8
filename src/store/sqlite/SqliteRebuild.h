#pragma once

#include <QList>
#include <QString>

#include "store/RepairResult.h"

class Database;

struct RebuildOutcome {
    QList<RebuiltTable> tables; // one per table of the schema, when the file was rebuilt
    QString failure;            // not empty when it was not: why (the file is then unchanged)
};

// Rebuilds a damaged database file from the records that can still be read:
//  1. a new database with this program's tables and indexes is built beside the file (under
//     SqliteEngine::buildingPlace);
//  2. every record of the three tables that can be read is copied, record number and all, while
//     the file's write lock keeps other workstations from changing it. The records are read in
//     ranges of record numbers, narrowed around what cannot be read, so a damaged page loses
//     only the records on it; the key indexes tell which records those were;
//  3. the new database is checked, and its contents take the place of the file's through the
//     engine (one transaction, under the file's own locks and journal: other workstations see
//     the rebuilt file, and a rebuild cut short leaves the file as it was);
//  4. the new database is removed.
// `damaged` must not be inside a transaction. Never throws.
RebuildOutcome rebuildFromRecords(Database& damaged);
