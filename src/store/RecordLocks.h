#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>

#include "store/Schema.h"

class Database;
struct RecordChange;

// The cooperative record locks of one record window over one table (Stock or Supplier): the
// Lock column of the record the window shows holds this workstation's lock characters, and no
// other window, on any workstation, opens that record meanwhile.
//
// One RecordLocks serves one window and remembers the one record it holds (held()). Every
// operation is one prepared statement with bound values (plus a read when a take is refused),
// so the test "is it free?" and the take are one indivisible step against other workstations.
// Keys compare as the database compares them: without regard to letter case.
//
// Only a Lock holding this workstation's lock characters is ever cleared: after all locks were
// cleared, another workstation's new lock on the record still on view here survives.
//
// The window's edits of the record it holds are saved through saveChange(), the guarded save:
// only while the record is still this window's to change.
//
// Every operation throws StoreError when the engine fails; held() is then unchanged.
class RecordLocks {
public:
    enum class Outcome {
        Taken,   // the record is now held by this window
        Created, // the record did not exist: it was added, already held by this window
        Held,    // another workstation holds it: holder() names its lock characters
        Missing, // there is no record with that key
    };
    struct Result {
        Outcome outcome = Outcome::Missing;
        QString holder; // the Lock value found when the outcome is Held
    };
    enum class Order {
        Table, // the order in which records were added
        Key,   // ascending key order
    };

    // `keyIndex` is the name of the table's key index ("StockRef", "VendorID"); it gives the
    // table and the key column. `lockCharacters` must not be empty (an empty Lock means free).
    // Throws std::invalid_argument for an unknown index or empty lock characters.
    RecordLocks(std::shared_ptr<Database> db, const QString& keyIndex, QString lockCharacters);

    const TableInfo& table() const { return *table_; }
    const QString& keyColumn() const { return keyColumn_; }
    const QString& lockCharacters() const { return mine_; }

    // Whether a record whose Lock holds this workstation's lock characters, though this window
    // does not hold it, counts as free: true when the register showed that a run of this same
    // workstation (same host, same lock characters) stopped without ending, so those locks are
    // its leftovers. Off by default: such a lock may be another workstation's with the same
    // characters. The take replaces the leftover lock in its one conditional statement.
    void takeOwnLeftovers(bool on) { ownLeftovers_ = on; }
    bool takesOwnLeftovers() const { return ownLeftovers_; }

    // The key of the record this window holds, as it was asked for; empty when none.
    const QString& held() const { return held_; }
    bool holding() const { return holding_; }

    // Takes the record of `key` when it is free, or when it is the record held already (which
    // stays held). On success the record held before, if another, is released in the same
    // transaction. A refused take changes nothing: the record held stays held.
    Result take(const QString& key);
    // Adds a record with `key`, every other column at the table's defaults and its Lock
    // already holding this workstation's lock characters, so it is never free in between; the
    // record held before is released. When another workstation has added the key meanwhile
    // (the unique key index refuses the insert), the key is taken instead, as take() does.
    Result create(const QString& key);
    // Frees the record held, if its Lock still holds this workstation's lock characters.
    // Afterwards nothing is held. A record deleted meanwhile is no error. A busy file is tried
    // again a few times, a moment apart; when it still fails, the record stays held (and the
    // failure is thrown), so that the release can be tried again.
    void release();
    // Forgets the record held without writing (it was deleted with its lock).
    void forget();

    // The guarded save of the record held (a RecordCursor::ChangeWriter): `change` is written only
    // while the record's Lock is empty or holds this workstation's lock characters, and only
    // while the columns it changes still hold what was read, and the record is held with this
    // workstation's lock characters again (its Lock is added to `change`), all in one statement.
    // Otherwise (all locks were cleared while the record was on view, and another workstation
    // took it or changed it) nothing is written and SaveRefused is thrown. The next save of that
    // same change, while the same record is held, gives it up without writing and returns false
    // (the user was told the first time), so that the window can move on; a change that differs
    // is tried again. A record deleted meanwhile is no error: there is nothing left to write to.
    bool saveChange(RecordChange& change);

    // The key of the first record in `order` that a lookup could take: one whose Lock is empty,
    // or the record held here (the window is about to leave it). nullopt when there is none.
    std::optional<QString> firstFree(Order order) const;
    bool hasRecords() const;

private:
    // A change whose save was refused, as the window asked for it.
    struct Refused {
        qint64 recordNo = 0;
        QStringList columns;
        QVariantList written;
    };

    std::optional<QString> lockOf(const QString& key) const;
    void lockInKeyOrder(const QString& key);
    void releaseLeft(const QString& keptKey);
    void refuse(const RecordChange& change, Refused refused);
    QString sql(const char* pattern) const;

    std::shared_ptr<Database> db_;
    const TableInfo* table_ = nullptr;
    QString keyColumn_;
    QString mine_;
    QString held_;
    bool holding_ = false;
    bool ownLeftovers_ = false;
    std::optional<Refused> refused_; // the last refused change of the record held
};
