#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "store/WorkstationRegister.h"

class Database;

// Who holds which records: the lock characters found in the Lock column of the locked tables,
// each with the workstation of the register that uses them, and the release of exactly one
// holder's records.
namespace LockHolders {

// One holder: lock characters that hold records or have a row in the register. Lock
// characters held under which two rows of the register are listed once for each row.
struct Holder {
    QString characters;
    bool registered = false; // false: nobody registered them (state Unknown), `row` is empty
    WorkstationRow row;
    WorkstationState state = WorkstationState::Unknown;
    qint64 stockHeld = 0;
    qint64 vendorsHeld = 0;

    qint64 held() const { return stockHeld + vendorsHeld; }
};

// Every holder, in order of lock characters, judged by `judge`: one grouped query per locked
// table over the records held (the index of held records) and one read of the register.
QList<Holder> read(Database& db, const QList<WorkstationRow>& rows, const StateJudge& judge);

// One record held.
struct HeldRecord {
    QString table;       // "Stock" or "Supplier"
    QString key;         // its key as stored
    QString description; // a stock item's description, a vendor's name (first address line)
    qint64 recordNo = 0;
};
// The records held under exactly `characters`, stock items first, then vendors, each table in
// the order its records were added: at most `limit` of them after `after` (the last one of the
// page before; nullopt for the first page). Throws StoreError.
QList<HeldRecord> heldPage(Database& db, const QString& characters, const std::optional<HeldRecord>& after,
                           int limit);

// Empties every Lock that holds exactly `characters` (letter case and blanks included), one
// statement per locked table, and removes the register's row of `session` (when not empty),
// all in one transaction. Returns the number of records released. Throws StoreError; nothing
// is then changed. Throws std::invalid_argument for empty characters.
qint64 release(Database& db, const QString& characters, const QString& session);

} // namespace LockHolders
