#include "store/RecordLocks.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "store/Database.h"
#include "store/SqlText.h"
#include "store/StoreError.h"

namespace {

// A lock that another workstation frees between our update and our read is taken on the next
// try; a few tries are plenty, since each one means another workstation just let go.
constexpr int takeAttempts = 3;

// A release that finds the file busy is tried again a moment later, a few times: a lock left
// behind keeps the record from every workstation until all locks are cleared.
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

// Fills the quoted names into a statement: {t} the table, {k} the key column, {l} the Lock
// column, {n} the record number that gives the table's own order.
QString RecordLocks::sql(const char* text) const {
    QString statement = QString::fromLatin1(text);
    statement.replace(QLatin1String("{t}"), SqlText::quoted(table_->name));
    statement.replace(QLatin1String("{k}"), SqlText::quoted(keyColumn_));
    statement.replace(QLatin1String("{l}"), SqlText::quoted(QLatin1String(Schema::lockColumn)));
    statement.replace(QLatin1String("{n}"), SqlText::quoted(QLatin1String(Schema::recordNoColumn)));
    return statement;
}

RecordLocks::Result RecordLocks::take(const QString& key) {
    // Free, or the record this window holds already (asked for again: it stays held). A record
    // that merely carries our lock characters is not ours to take: it may be the leftover of a
    // window that never closed, or of a workstation given the same characters.
    const QString update =
        sql("UPDATE {t} SET {l} = ? WHERE {k} = ? AND ({l} = ? OR (? = 1 AND {l} = ? AND {k} = ?))");

    for (int attempt = 0; attempt < takeAttempts; ++attempt) {
        bool taken = false;
        db_->transaction([&] {
            QSqlQuery query = db_->exec(update, {mine_, key, emptyText(), holding_ ? 1 : 0, mine_, held_});
            taken = query.numRowsAffected() > 0;
            if (taken)
                releaseLeft(key);
        });
        if (taken) {
            held_ = key;
            holding_ = true;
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
    const QString insert = sql("INSERT INTO {t} (") + SqlText::quotedList(columns) +
                           QLatin1String(") VALUES (") + SqlText::placeholders(values.size()) +
                           QLatin1Char(')');

    for (int attempt = 0; attempt < takeAttempts; ++attempt) {
        try {
            db_->transaction([&] {
                db_->exec(insert, values);
                releaseLeft(key);
            });
            held_ = key;
            holding_ = true;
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
    const QString update = sql("UPDATE {t} SET {l} = ? WHERE {k} = ? AND {l} = ?");
    for (int attempt = 1;; ++attempt) {
        try {
            db_->exec(update, {emptyText(), held_, mine_});
            break;
        } catch (const StoreError& e) {
            if (e.kind() != StoreError::Kind::Busy || attempt == releaseAttempts)
                throw;
        }
        std::this_thread::sleep_for(releasePause * attempt);
    }
    forget();
}

void RecordLocks::forget() {
    held_.clear();
    holding_ = false;
}

// Frees the record held before a take of `keptKey`, unless it is that same record.
void RecordLocks::releaseLeft(const QString& keptKey) {
    if (!holding_)
        return;
    db_->exec(sql("UPDATE {t} SET {l} = ? WHERE {k} = ? AND {l} = ? AND NOT ({k} = ?)"),
              {emptyText(), held_, mine_, keptKey});
}

std::optional<QString> RecordLocks::lockOf(const QString& key) const {
    QSqlQuery query = db_->exec(sql("SELECT {l} FROM {t} WHERE {k} = ? LIMIT 1"), {key});
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString();
}

std::optional<QString> RecordLocks::firstFree(Order order) const {
    // The held records come from the index of held records alone (its condition is written out,
    // not bound, so the engine can tell that it applies); the walk in order then passes over only
    // those, up to the first free one.
    const QString held = sql("SELECT {n} FROM {t} WHERE {l} <> '' AND NOT (? = 1 AND {l} = ? AND {k} = ?)");
    const QString select =
        sql("SELECT {k} FROM {t} WHERE {n} NOT IN (") + held +
        (order == Order::Key ? sql(") ORDER BY {k}, {n} LIMIT 1") : sql(") ORDER BY {n} LIMIT 1"));
    QSqlQuery query = db_->exec(select, {holding_ ? 1 : 0, mine_, held_});
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString();
}

bool RecordLocks::hasRecords() const {
    QSqlQuery query = db_->exec(sql("SELECT 1 FROM {t} LIMIT 1"));
    return query.next();
}
