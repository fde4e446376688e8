#include "store/RecordLookup.h"

#include <stdexcept>

#include "store/Database.h"
#include "store/RecordCursor.h"
#include "store/StoreError.h"

RecordLookup::RecordLookup(std::shared_ptr<Database> db, const QString& keyIndex, QString lockCharacters,
                           Missing missing, QObject* cursorParent)
    : db_(db), locks_(db, keyIndex, std::move(lockCharacters)), missing_(missing) {
    auto cursor = std::make_unique<RecordCursor>(db_, locks_.table(), cursorParent);
    cursor->setIndex(keyIndex);
    // The record on view is saved only while this window still holds it (or nobody does).
    cursor->writeChangesThrough([this](RecordChange& change) { return locks_.saveChange(change); });
    cursor_ = cursor.get();
    if (cursorParent)
        cursor.release(); // owned by its parent
    else
        ownCursor_ = std::move(cursor);
}

RecordLookup::~RecordLookup() = default;

bool RecordLookup::hasRecordOnView() const {
    return !cursor_->eof();
}

QString RecordLookup::keyOnView() const {
    return hasRecordOnView() ? cursor_->value(locks_.keyColumn()) : QString();
}

RecordLookup::Result RecordLookup::open(const QString& key) {
    if (key.isEmpty())
        throw std::invalid_argument("RecordLookup::open: empty key");
    // Edits of the record on view are saved while it is still held.
    cursor_->flush();
    RecordLocks::Result taken = locks_.take(key);
    if (taken.outcome == RecordLocks::Outcome::Missing && missing_ == Missing::Create)
        taken = locks_.create(key);
    return bringOnView(key, taken);
}

// The main cursor follows what the locks did: onto the record taken or created. From the
// first lookup on (the scan at load included), scans go in key order.
RecordLookup::Result RecordLookup::bringOnView(const QString& key, RecordLocks::Result taken) {
    lookedUp_ = true;
    switch (taken.outcome) {
    case RecordLocks::Outcome::Held:
        return {Outcome::Held, taken.holder};
    case RecordLocks::Outcome::Missing:
        return {Outcome::Missing, {}};
    case RecordLocks::Outcome::Taken:
    case RecordLocks::Outcome::Created:
        break;
    }
    if (!cursor_->seek(key)) {
        // Deleted in the moment since it was taken: its lock went with it.
        locks_.forget();
        return {Outcome::Gone, {}};
    }
    return {taken.outcome == RecordLocks::Outcome::Created ? Outcome::Created : Outcome::Taken, {}};
}

RecordLookup::Scan RecordLookup::openFirstFree() {
    cursor_->flush();
    const RecordLocks::Order order = lookedUp_ ? RecordLocks::Order::Key : RecordLocks::Order::Table;
    // A record offered again is one another workstation took and gave back in the moment between
    // two looks. Offered again and again, it is a damaged file whose index of held records no
    // longer matches the records (two workstations wrote it at once): the scan would never end.
    constexpr int offersOfADamagedFile = 10;
    QString offered;
    int offeredAgain = 0;
    for (;;) {
        const std::optional<QString> key = locks_.firstFree(order);
        if (key && *key == offered) {
            if (++offeredAgain == offersOfADamagedFile)
                throw StoreError(
                    StoreError::Kind::Engine,
                    QStringLiteral("The database %1 is damaged: its index of held records does not "
                                   "match the records. Repair it with \"Repair Database\".")
                        .arg(db_->location().shown()),
                    db_->location().shown());
        } else if (key) {
            offered = *key;
            offeredAgain = 0;
        }
        if (!key) {
            if (locks_.holding()) {
                // The record on view was passed over (it vanished): nothing is on view now.
                locks_.release();
            }
            cursor_->clear();
            return locks_.hasRecords() ? Scan::AllInUse : Scan::Empty;
        }
        const RecordLocks::Result taken = locks_.take(*key);
        if (taken.outcome == RecordLocks::Outcome::Taken && bringOnView(*key, taken).onView())
            return Scan::Opened;
        // Another workstation took or deleted it in the meantime: look again.
    }
}

RecordLookup::Result RecordLookup::reopen(const QString& key, Deleted deleted) {
    const bool keyOnScreen = !key.isEmpty() && keyOnView() == key;
    const QList<std::pair<QString, QString>> shown =
        deleted == Deleted::Restore && keyOnScreen ? valuesOnView() : QList<std::pair<QString, QString>>();
    cursor_->flush();
    if (key.isEmpty())
        return {Outcome::Gone, {}};
    const RecordLocks::Result taken = locks_.take(key);
    if (taken.outcome != RecordLocks::Outcome::Missing)
        return bringOnView(key, taken);

    if (deleted == Deleted::Leave || !keyOnScreen) {
        // Deleted by another workstation: not brought back to life.
        locks_.forget();
        cursor_->clear();
        return {Outcome::Gone, {}};
    }
    // Added again already held, then given what the window showed. Added meanwhile by another
    // workstation instead, it is that workstation's record: taken or refused as it stands.
    Result result = bringOnView(key, locks_.create(key));
    if (result.outcome != Outcome::Created)
        return result;
    for (const auto& [column, text] : shown)
        cursor_->setValue(column, text);
    cursor_->flush();
    result.outcome = Outcome::Restored;
    return result;
}

QList<std::pair<QString, QString>> RecordLookup::valuesOnView() const {
    QList<std::pair<QString, QString>> values;
    for (const ColumnInfo& column : locks_.table().columns) {
        if (column.name != locks_.keyColumn() && column.name != QLatin1String(Schema::lockColumn))
            values.append({column.name, cursor_->value(column.name)});
    }
    return values;
}

void RecordLookup::removeOnView() {
    if (!hasRecordOnView())
        return;
    cursor_->remove(); // the lock goes with the record
    locks_.forget();
}

void RecordLookup::leave() {
    cursor_->flush();
    locks_.release();
    cursor_->clear();
}

void RecordLookup::close() {
    cursor_->flush();
    locks_.release();
}

void RecordLookup::abandon() {
    locks_.forget();
}

bool RecordLookup::recover() noexcept {
    if (!cursor_->eof())
        return false;
    try {
        locks_.release();
    } catch (const StoreError&) {
        locks_.forget(); // the engine is failing: the lock stays until locks are cleared
    }
    return true;
}
