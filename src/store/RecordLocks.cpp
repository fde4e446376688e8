#include "store/RecordLocks.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <chrono>
#include <stdexcept>

#include "store/BusyWait.h"
#include "store/Database.h"
#include "store/RecordChange.h"
#include "store/SqlText.h"
#include "store/StoreError.h"

namespace {

// A lock that another workstation frees between our update and our read is taken on the next
// try; a few tries are plenty, since each one means another workstation just let go.
constexpr int takeAttempts = 3;

// A release that finds the file busy is tried again a moment later, a few times: a lock left
// behind keeps the record from every workstation until all locks are cleared. The tries share
// one busy limit (BusyWait::Shared): the user waits no longer than for any other step.
constexpr int releaseAttempts = 3;
constexpr std::chrono::milliseconds releasePause{100};

// An empty text, never a null QString.
QString emptyText() {
    return QStringLiteral("");
}

} // namespace

RecordLocks::RecordLocks(std::shared_ptr<Database> db, const QString& keyIndex, QString lockCharacters)
    : db_(std::move(db)), mine_(std::move(lockCharacters)) {
    const IndexInfo* index = Schema::index(keyIndex);
    if (index == nullptr)
        throw std::invalid_argument("RecordLocks: unknown key index");
    table_ = Schema::table(index->table);
    if (table_ == nullptr || !Schema::hasLock(*table_))
        throw std::invalid_argument("RecordLocks: the table has no Lock column");
    if (mine_.isEmpty())
        throw std::invalid_argument("RecordLocks: empty lock characters would make every lock invisible");
    keyColumn_ = index->column;
}

// A statement over the locked table: {table} is the table, {key} its key column.
QString RecordLocks::sql(const char* pattern) const {
    return SqlText::statement(
        pattern, {{"table", SqlText::quoted(table_->name)}, {"key", SqlText::quoted(keyColumn_)}});
}

RecordLocks::Result RecordLocks::take(const QString& key) {
    // Free, or the record this window holds already (asked for again: it stays held). A record
    // that merely carries our lock characters is not ours to take: it may be the leftover of a
    // window that never closed, or of a workstation given the same characters.
    // A leftover of a stopped run of this same workstation counts as free when the register said so
    // (takeOwnLeftovers).
    const QString update = sql("UPDATE {table} SET {Lock} = ? WHERE {key} = ? AND ({Lock} = ? OR (? = 1 AND "
                               "{Lock} = ? AND {key} = ?) OR (? = 1 AND {Lock} = ?))");

    for (int attempt = 0; attempt < takeAttempts; ++attempt) {
        bool taken = false;
        db_->retriedTransaction([&] {
            lockInKeyOrder(key);
            db_->runKept(
                update,
                {mine_, key, emptyText(), holding_ ? 1 : 0, mine_, held_, ownLeftovers_ ? 1 : 0, mine_},
                [&](QSqlQuery& query) { taken = query.numRowsAffected() > 0; });
            if (taken)
                releaseLeft(key);
        });
        if (taken) {
            held_ = key;
            holding_ = true;
            refused_.reset();
            return {Outcome::Taken, {}};
        }
        const std::optional<QString> lock = lockOf(key);
        if (!lock)
            return {Outcome::Missing, {}};
        if (!lock->isEmpty())
            return {Outcome::Held, *lock};
        // Freed between the update and the read: try again.
    }
    return {Outcome::Held, lockOf(key).value_or(QString())};
}

RecordLocks::Result RecordLocks::create(const QString& key) {
    QStringList columns;
    QVariantList values;
    for (const ColumnInfo& column : table_->columns) {
        columns << column.name;
        if (column.name == keyColumn_)
            values << key;
        else if (column.name == QLatin1String(Schema::lockColumn))
            values << mine_;
        else
            values << Schema::defaultValue(column);
    }
    const QString insert = SqlText::statement("INSERT INTO {table} ({columns}) VALUES ({values})",
                                              {{"table", SqlText::quoted(table_->name)},
                                               {"columns", SqlText::quotedList(columns)},
                                               {"values", SqlText::placeholders(values.size())}});

    for (int attempt = 0; attempt < takeAttempts; ++attempt) {
        try {
            db_->retriedTransaction([&] {
                lockInKeyOrder(key);
                db_->exec(insert, values);
                releaseLeft(key);
            });
            held_ = key;
            holding_ = true;
            refused_.reset();
            return {Outcome::Created, {}};
        } catch (const StoreError& e) {
            if (e.kind() != StoreError::Kind::Duplicate)
                throw;
        }
        // Another workstation added the key first: it is found after all.
        const Result found = take(key);
        if (found.outcome != Outcome::Missing)
            return found;
        // ... and deleted it again before we could look: add it once more.
    }
    return take(key);
}

void RecordLocks::release() {
    if (!holding_)
        return;
    const QString update = sql("UPDATE {table} SET {Lock} = ? WHERE {key} = ? AND {Lock} = ?");
    const BusyWait::Shared oneLimit;
    for (int attempt = 1;; ++attempt) {
        try {
            db_->runKept(update, {emptyText(), held_, mine_});
            break;
        } catch (const StoreError& e) {
            if (e.kind() != StoreError::Kind::Busy || attempt == releaseAttempts || oneLimit.usedUp())
                throw;
        }
        oneLimit.pause(releasePause * attempt);
    }
    forget();
}

void RecordLocks::forget() {
    held_.clear();
    holding_ = false;
    refused_.reset();
}

bool RecordLocks::saveChange(RecordChange& change) {
    if (refused_ && refused_->recordNo == change.recordNo && refused_->columns == change.columns &&
        refused_->written == change.written) {
        // Refused before, and the user was told: given up, not tried again.
        refused_.reset();
        return false;
    }
    Refused asked{change.recordNo, change.columns, change.written};
    // Free or held here, and what is about to be changed as it was read: after all locks were
    // cleared, another workstation may have taken the record, or taken it, saved and let it go
    // again.
    const QString condition = SqlText::statement("({Lock} = ? OR {Lock} = ?) AND {asRead}",
                                                 {{"asRead", SqlText::boundEquals(change.columns, " AND ")}});
    const QVariantList values = QVariantList{emptyText(), mine_} + change.read;
    const QString lock = QLatin1String(Schema::lockColumn);
    if (!change.columns.contains(lock)) {
        // Saved, the record is held by this window again.
        change.columns.append(lock);
        change.read.append(QVariant());
        change.written.append(mine_);
    }
    if (change.write(*db_, condition, values) == 0)
        refuse(change, std::move(asked)); // returns when the record was deleted: nothing left to write to
    refused_.reset();
    return true;
}

// A guarded save wrote nothing: the record was deleted, or another workstation holds it or
// changed it.
void RecordLocks::refuse(const RecordChange& change, Refused refused) {
    QSqlQuery query = db_->exec(sql("SELECT {Lock} FROM {table} WHERE {RecordNo} = ? AND {key} = ?"),
                                {change.recordNo, change.key});
    const bool exists = query.next();
    QString holder = exists ? query.value(0).toString() : QString();
    query.finish();
    if (!exists)
        return;
    refused_ = std::move(refused);
    if (holder == mine_)
        holder.clear(); // changed by a workstation given the same lock characters
    throw SaveRefused(change.key.toString(), holder, db_->location().shown());
}

// On a server, where each row is locked by itself: the row of `key` and the row of the record held,
// locked in key order before either is changed, as clearing all locks does (clearLocks), so
// that a take and a clearing never hold one row each while waiting for the other's.
void RecordLocks::lockInKeyOrder(const QString& key) {
    const QString clause = db_->engine().rowLockClause();
    if (clause.isEmpty() || !holding_)
        return;
    QSqlQuery query = db_->exec(
        sql("SELECT {key} FROM {table} WHERE {key} = ? OR {key} = ? ORDER BY {key}") + clause, {key, held_});
    while (query.next()) {
    }
}

// Frees the record held before a take of `keptKey`, unless it is that same record.
void RecordLocks::releaseLeft(const QString& keptKey) {
    if (!holding_)
        return;
    db_->runKept(sql("UPDATE {table} SET {Lock} = ? WHERE {key} = ? AND {Lock} = ? AND NOT ({key} = ?)"),
                 {emptyText(), held_, mine_, keptKey});
}

std::optional<QString> RecordLocks::lockOf(const QString& key) const {
    std::optional<QString> lock;
    db_->runKept(sql("SELECT {Lock} FROM {table} WHERE {key} = ? LIMIT 1"), {key}, [&](QSqlQuery& query) {
        if (query.next())
            lock = query.value(0).toString();
    });
    return lock;
}

std::optional<QString> RecordLocks::firstFree(Order order) const {
    // The held records come from the index of held records alone (its condition is written out,
    // not bound, so the engine can tell that it applies); the walk in order then passes over only
    // those, up to the first free one.
    const QString select =
        SqlText::statement("SELECT {key} FROM {table} WHERE {RecordNo} NOT IN (SELECT {RecordNo} FROM "
                           "{table} WHERE {Lock} <> '' "
                           "AND NOT (? = 1 AND {Lock} = ? AND {key} = ?) AND NOT (? = 1 AND {Lock} = ?)) "
                           "ORDER BY {order} LIMIT 1",
                           {{"table", SqlText::quoted(table_->name)},
                            {"key", SqlText::quoted(keyColumn_)},
                            {"order", order == Order::Key ? sql("{key}, {RecordNo}") : sql("{RecordNo}")}});
    std::optional<QString> key;
    db_->runKept(select, {holding_ ? 1 : 0, mine_, held_, ownLeftovers_ ? 1 : 0, mine_},
                 [&](QSqlQuery& query) {
                     if (query.next())
                         key = query.value(0).toString();
                 });
    return key;
}

bool RecordLocks::hasRecords() const {
    QSqlQuery query = db_->exec(sql("SELECT 1 FROM {table} LIMIT 1"));
    return query.next();
}
