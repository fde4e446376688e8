#pragma once

#include <QDateTime>
#include <QString>

#include "store/DatabaseLocation.h"
#include "store/RepairResult.h"

// The repair of an SQLite database file. Problem numbers are SQLite's primary result codes
// where SQLite reported the failure, otherwise the code that comes closest:
//   5  the file is kept busy by another workstation
//   10 the backup copy could not be written
//   11 the check finds damage that neither rebuilding the indexes nor rebuilding the file from
//      its records mended
//   14 there is no file at the location
//   26 the file is not a database of this program
//   1  any other failure (for instance a database made by a newer release)

// The name of the backup copy of `location` made at `when`: beside the file, named
// "<name>.backup-yyyyMMdd-hhmmss.<extension>" ("DOZazor.backup-20240131-142501.mdb"); a
// `sequence` above 1 is added before the extension ("DOZazor.backup-20240131-142501-2.mdb").
QString repairBackupName(const QString& location, const QDateTime& when, int sequence = 1);

// Copies the database file at `location` to the first free backup name of `now` (never over an
// existing file: sequence 2, 3 ... within one second). Call it while this connection's write
// transaction keeps every other workstation from writing, so the copy is a consistent database.
// Returns the name; `failure` is set to the reason when the copy could not be written.
QString copyToBackup(const DatabaseLocation& location, const QDateTime& now, QString& failure);

// Repairs the database file at `location` on a connection of its own:
//  1. copies the file to its backup (never over an existing file: a second repair in the same
//     second gets sequence 2, 3 ...) inside a write transaction, so no other workstation writes
//     during the copy;
//  2. checks the file (integrity check) and rebuilds every index from its table;
//  3. when the check then finds the file sound, rebuilds the whole file (dropping unused
//     space); when it is still damaged, or the indexes could not be rebuilt at all, rebuilds the
//     file from the records that can still be read (rebuildFromRecords), reported per table in
//     RepairResult::rebuilt. A file that cannot be rebuilt either is left as it was.
// Each step is one transaction of the engine: a failure leaves the file as it was before that
// step. Failures are reported as problems, never thrown.
RepairResult repairSqliteFile(const DatabaseLocation& location, const QDateTime& now);
