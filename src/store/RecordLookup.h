#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

#include "store/RecordLocks.h"

class Database;
class RecordCursor;

// The lookup of a record window: the only way the record on view changes. It owns the window's
// main cursor, whose current record is the record on view, and its RecordLocks.
//
// Invariant between calls: the record on view is held by this workstation (its Lock holds this
// workstation's lock characters), or nothing is on view and nothing is held.
//
// open(key), the lookup:
//   - pending edits of the record on view are saved first, while it is still held; when all
//     locks were cleared meanwhile and another workstation took or changed the record, the save
//     is refused (SaveRefused, RecordLocks::saveChange) and the lookup goes no further: the
//     record stays on view with the edits typed;
//   - the record of `key` is taken in one step; only then is the record left released (in the
//     same transaction), so the record on view is never left unlocked, also while a refusal is
//     being shown. Asking for the record on view keeps it held;
//   - held elsewhere: Held, with the holder's lock characters; the record on view stays on view
//     and held;
//   - missing: created already held (Missing::Create) and Created; or Missing (Missing::Refuse),
//     the record on view staying on view and held;
//   - taken or created: the main cursor is on it (Taken, Created). When another workstation
//     deleted it in the moment since it was taken, nothing is on view (Gone).
// Keys compare as the database compares them: without regard to letter case.
//
// Every operation throws StoreError when the engine fails; call recover() afterwards.
class RecordLookup {
public:
    enum class Missing { Create, Refuse };
    // What reopen() does with the record on view when another workstation deleted it meanwhile.
    enum class Deleted {
        Leave,   // it is gone: nothing is on view
        Restore, // it is added again with the values on view, held by this workstation
    };
    enum class Outcome { Taken, Created, Restored, Held, Missing, Gone };
    struct Result {
        Outcome outcome = Outcome::Missing;
        QString holder; // the lock characters found when the outcome is Held
        bool onView() const {
            return outcome == Outcome::Taken || outcome == Outcome::Created || outcome == Outcome::Restored;
        }
    };
    enum class Scan {
        Opened,   // the first free record is on view
        Empty,    // the table has no record: nothing on view
        AllInUse, // every record is held elsewhere: nothing on view
    };

    // `keyIndex`: the key index of the locked table ("StockRef", "VendorID"). `cursorParent`
    // owns the main cursor (the window, so bound fields go with it). Throws
    // std::invalid_argument for an unknown index or empty lock characters.
    RecordLookup(std::shared_ptr<Database> db, const QString& keyIndex, QString lockCharacters,
                 Missing missing, QObject* cursorParent = nullptr);
    ~RecordLookup();
    RecordLookup(const RecordLookup&) = delete;
    RecordLookup& operator=(const RecordLookup&) = delete;

    // The main cursor: its current record is the record on view. Bind fields to it; move it
    // only through this class.
    RecordCursor& cursor() const { return *cursor_; }
    const RecordLocks& locks() const { return locks_; }
    // RecordLocks::takeOwnLeftovers.
    void takeOwnLeftovers(bool on) { locks_.takeOwnLeftovers(on); }
    bool hasRecordOnView() const;
    // The key column of the record on view as stored; empty when nothing is on view.
    QString keyOnView() const;

    // The lookup (above). `key` must not be empty (std::invalid_argument).
    Result open(const QString& key);
    // The first free record scan: opens the first record that no workstation holds (the record
    // on view counts as free), in the table's own order until a record has been brought on view
    // (by this scan or a lookup), then in key order. A record taken or deleted elsewhere while
    // the scan reaches it is passed over. Finding none, nothing is on view afterwards.
    Scan openFirstFree();
    // After a list was read afresh: the record that was on view (`key`) is taken again and
    // stays on view; its pending edits are saved first. Deleted meanwhile by another workstation
    // (after all locks were cleared), it is Gone and nothing is on view with Deleted::Leave; with
    // Deleted::Restore it is added again with every value it showed (pending edits included),
    // held by this workstation, and Restored, so nothing shown or typed is lost. Held meanwhile
    // by another, Held and the window keeps showing it. An empty `key` changes nothing (Gone).
    Result reopen(const QString& key, Deleted deleted = Deleted::Leave);
    // Deletes the record on view (its lock goes with it); nothing is on view afterwards.
    void removeOnView();
    // Saves the pending edits of the record on view and releases it: nothing is on view.
    void leave();
    // The window closes: pending edits are saved, then the lock is released. A failure of
    // either is thrown, and then the record stays on view and held (nothing typed is lost, no
    // lock is left behind): close() can be tried again.
    void close();
    // The window closes although close() failed: the lock is forgotten (the record stays locked
    // until all locks are cleared); pending edits go with the window's cursor, unsaved.
    void abandon();
    // After a failure: when the main cursor lost its record, the lock still held is let go
    // (best effort). True when nothing is on view now.
    bool recover() noexcept;

private:
    Result bringOnView(const QString& key, RecordLocks::Result taken);
    // Every column of the record on view as it shows them, but its key and its lock.
    QList<std::pair<QString, QString>> valuesOnView() const;

    std::shared_ptr<Database> db_;
    RecordLocks locks_;
    RecordCursor* cursor_ = nullptr;
    std::unique_ptr<RecordCursor> ownCursor_; // when no parent owns it
    Missing missing_;
    bool lookedUp_ = false; // a record was brought on view: scans go in key order
};
