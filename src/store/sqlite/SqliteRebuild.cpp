#include "store/sqlite/SqliteRebuild.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <sqlite3.h>
#include <vector>

#include "store/Database.h"
#include "store/Schema.h"
#include "store/SqlText.h"
#include "store/StoreError.h"
#include "store/sqlite/SqliteEngine.h"

namespace {

using RowVisitor = std::function<void(const QSqlQuery& row)>;

constexpr qint64 lowest = std::numeric_limits<qint64>::min();
constexpr qint64 highest = std::numeric_limits<qint64>::max();

// The most range reads spent narrowing damage down in one table: far more than any damaged file
// needs, and a bound for a file whose damage makes no sense at all.
constexpr int rangeReadLimit = 1000000;

// Runs `sql` with `values` and hands over each row; false when the engine failed before the
// last row (the rows before the failure have been handed over).
bool readRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
              const RowVisitor& visit) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        return false;
    while (query.next())
        visit(query);
    return !query.lastError().isValid();
}

// The key that names a record of `table` to the user: its first unique key column.
QString keyColumnOf(const TableInfo& table) {
    for (const IndexInfo& index : Schema::indexes()) {
        if (index.table == table.name && index.unique)
            return index.column;
    }
    return QString::fromLatin1(Schema::recordNoColumn);
}

QString recordName(const QString& key, qint64 recordNo) {
    return key.isEmpty() ? QStringLiteral("record number %1").arg(recordNo) : key;
}

// Copies the readable records of one table from the damaged file into the new database.
class TableCopy {
public:
    TableCopy(Database& damaged, Database& fresh, const TableInfo& table)
        : damaged_(damaged), fresh_(fresh), table_(table), keyColumn_(keyColumnOf(table)) {
        QStringList columns{QString::fromLatin1(Schema::recordNoColumn)};
        for (const ColumnInfo& column : table.columns)
            columns.append(column.name);
        keyPosition_ = int(columns.indexOf(keyColumn_));
        const std::initializer_list<SqlText::Slot> names{{"table", SqlText::quoted(table.name)},
                                                         {"columns", SqlText::quotedList(columns)},
                                                         {"values", SqlText::placeholders(columns.size())}};
        select_ = SqlText::statement(
            "SELECT {columns} FROM {table} WHERE {RecordNo} BETWEEN ? AND ? ORDER BY {RecordNo}", names);
        insert_ =
            fresh.prepare(SqlText::statement("INSERT INTO {table} ({columns}) VALUES ({values})", names));
        present_ = fresh.prepare(SqlText::statement("SELECT 1 FROM {table} WHERE {RecordNo} = ?", names));
    }

    RebuiltTable run() {
        result_.table = table_.name;
        std::optional<qint64> lastUp;
        if (copyRange(lowest, highest, false, lastUp) || lastUp == highest)
            return result_;
        // From the end down to the damage, then the records in between, range by range, as far
        // as the table and its indexes tell where records are.
        std::optional<qint64> lastDown;
        copyRange(lastUp ? *lastUp + 1 : lowest, highest, true, lastDown);
        const IndexBounds known = indexBounds();
        const std::optional<qint64> from = lastUp ? std::optional(*lastUp + 1) : known.lowest;
        std::optional<qint64> to = known.highest;
        if (lastDown)
            to = *lastDown > lowest ? std::optional(*lastDown - 1) : std::nullopt;
        if (from && to && *from <= *to)
            narrowDown(*from, *to);
        findLost();
        return result_;
    }

private:
    struct IndexBounds {
        std::optional<qint64> lowest;
        std::optional<qint64> highest;
    };

    // Copies the records numbered `from` to `to` in order (or from the top down); true when all
    // of them were read. `last` is the number of the last record read.
    bool copyRange(qint64 from, qint64 to, bool downwards, std::optional<qint64>& last) {
        ++rangeReads_;
        QString sql = select_;
        if (downwards)
            sql += QLatin1String(" DESC");
        return readRows(damaged_.connection(), sql, {from, to}, [&](const QSqlQuery& row) {
            last = row.value(0).toLongLong();
            copy(row);
        });
    }

    void copy(const QSqlQuery& row) {
        QVariantList values;
        const int count = int(table_.columns.size()) + 1;
        values.reserve(count);
        for (int i = 0; i < count; ++i)
            values.append(row.value(i));
        const qint64 recordNo = values.first().toLongLong();
        try {
            fresh_.run(insert_, values);
            ++result_.recovered;
        } catch (const StoreError&) {
            // Damage can show a record twice, or a record its table cannot hold (a key taken
            // twice, a value missing): the first one read is kept, the others reported.
            if (isCopied(recordNo))
                return;
            loseRecord(recordNo, keyPosition_ >= 0 ? values.at(keyPosition_).toString() : QString());
        }
    }

    // The records from `from` to `to` that the scans from both ends did not reach, read in
    // ever smaller ranges around what cannot be read; a single record number that cannot be
    // read is given up.
    void narrowDown(qint64 from, qint64 to) {
        std::vector<std::pair<qint64, qint64>> pending{{from, to}};
        while (!pending.empty()) {
            const auto [low, high] = pending.back();
            pending.pop_back();
            if (rangeReads_ >= rangeReadLimit)
                return;
            std::optional<qint64> last;
            if (copyRange(low, high, false, last) || (last && *last >= high))
                continue;
            if (last) {
                pending.emplace_back(*last + 1, high); // the rest, from where the damage starts
                continue;
            }
            if (low == high)
                continue; // a record number that cannot be read (there may be no such record)
            const qint64 middle = std::midpoint(low, high);
            pending.emplace_back(middle + 1, high);
            pending.emplace_back(low, middle);
        }
    }

    // Reads the table's key indexes (each holds the number and key of every record) and
    // hands over each entry: from the start up to any damage, then from the end down to it.
    // True when one of them could be read whole.
    bool readIndexes(const std::function<void(qint64 recordNo, const QString& key)>& visit) {
        bool whole = false;
        for (const IndexInfo& index : Schema::indexes()) {
            if (index.table != table_.name)
                continue;
            const QString sql = SqlText::statement(
                "SELECT {RecordNo}, {column} FROM {table} INDEXED BY {index} ORDER BY {column}",
                {{"column", SqlText::quoted(index.column)},
                 {"table", SqlText::quoted(table_.name)},
                 {"index", SqlText::quoted(index.name)}});
            const RowVisitor entry = [&](const QSqlQuery& row) {
                visit(row.value(0).toLongLong(),
                      index.column == keyColumn_ ? row.value(1).toString() : QString());
            };
            if (readRows(damaged_.connection(), sql, {}, entry)) {
                whole = true;
                continue;
            }
            readRows(damaged_.connection(), sql + QLatin1String(" DESC"), {}, entry);
        }
        return whole;
    }

    IndexBounds indexBounds() {
        IndexBounds bounds;
        readIndexes([&bounds](qint64 recordNo, const QString&) {
            bounds.lowest = std::min(bounds.lowest.value_or(recordNo), recordNo);
            bounds.highest = std::max(bounds.highest.value_or(recordNo), recordNo);
        });
        return bounds;
    }

    // Every record an index knows that did not reach the new database is lost. Without an
    // index that could be read whole, more may be lost than the indexes tell.
    void findLost() {
        QHash<qint64, QString> missing;
        const bool complete = readIndexes([&](qint64 recordNo, const QString& key) {
            if (lostNumbers_.contains(recordNo) || isCopied(recordNo))
                return;
            QString& name = missing[recordNo];
            if (name.isEmpty())
                name = key;
        });
        for (auto it = missing.cbegin(); it != missing.cend(); ++it)
            loseRecord(it.key(), it.value());
        result_.lost.sort();
        result_.moreMayBeLost = !complete;
    }

    bool isCopied(qint64 recordNo) {
        try {
            fresh_.run(present_, {recordNo});
            const bool found = present_.next();
            present_.finish();
            return found;
        } catch (const StoreError&) {
            return false;
        }
    }

    void loseRecord(qint64 recordNo, const QString& key) {
        if (lostNumbers_.contains(recordNo))
            return;
        lostNumbers_.insert(recordNo);
        result_.lost.append(recordName(key, recordNo));
    }

    Database& damaged_;
    Database& fresh_;
    const TableInfo& table_;
    QString keyColumn_;
    int keyPosition_ = -1;
    QString select_;
    QSqlQuery insert_;
    QSqlQuery present_;
    RebuiltTable result_;
    QSet<qint64> lostNumbers_;
    int rangeReads_ = 0;
};

// The findings of the engine's integrity check of `db`: empty when it is sound.
QStringList damageOf(Database& db) {
    QSqlQuery query(db.connection());
    if (!query.exec(QStringLiteral("PRAGMA integrity_check(1)")))
        return {query.lastError().text()};
    const QString line = query.next() ? query.value(0).toString() : QString();
    query.finish();
    if (line == QLatin1String("ok"))
        return {};
    return {line.isEmpty() ? query.lastError().text() : line};
}

// The write lock of the damaged file for the copy: no other workstation changes it meanwhile.
// Only read under it, so giving it up never loses anything.
class WriteLock {
public:
    explicit WriteLock(Database& db) : db_(db) {
        QSqlQuery begin(db.connection());
        held_ = begin.exec(db.engine().beginWriteStatement());
        if (!held_)
            error_ = db.failure(begin.lastError()).message();
    }
    ~WriteLock() {
        if (!held_)
            return;
        QSqlQuery end(db_.connection());
        if (!end.exec(QStringLiteral("COMMIT")))
            end.exec(QStringLiteral("ROLLBACK"));
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    const QString& error() const { return error_; }

private:
    Database& db_;
    bool held_ = false;
    QString error_;
};

// Puts the contents of `source` in place of those of `target`, page by page, in one write
// transaction of `target`.
QString replaceContents(Database& target, Database& source) {
    sqlite3* to = SqliteEngine::handleOf(target.connection());
    sqlite3* from = SqliteEngine::handleOf(source.connection());
    if (!to || !from)
        return QStringLiteral("the SQLite driver gives no connection");
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        return QString::fromUtf8(sqlite3_errmsg(to));
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
        return QString::fromUtf8(sqlite3_errstr(stepped));
    if (finished != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(to));
    return {};
}

} // namespace

RebuildOutcome rebuildFromRecords(Database& damaged) {
    RebuildOutcome outcome;
    const auto engine = std::make_shared<SqliteEngine>();
    const DatabaseLocation place = SqliteEngine::buildingPlace(damaged.location());
    try {
        std::shared_ptr<Database> fresh = Database::build(engine, place);
        {
            const WriteLock lock(damaged);
            if (!lock.error().isEmpty()) {
                outcome.failure = lock.error();
            } else {
                fresh->transaction([&] {
                    for (const TableInfo* table : Schema::tables())
                        outcome.tables.append(TableCopy(damaged, *fresh, *table).run());
                });
            }
        }
        if (outcome.failure.isEmpty()) {
            if (const QStringList damage = damageOf(*fresh); !damage.isEmpty())
                outcome.failure =
                    QStringLiteral("the rebuilt copy is not sound either (%1)").arg(damage.first());
        }
        if (outcome.failure.isEmpty())
            outcome.failure = replaceContents(damaged, *fresh);
    } catch (const StoreError& e) {
        outcome.failure = e.message();
    }
    engine->abandonCreation(place);
    if (!outcome.failure.isEmpty())
        outcome.tables.clear();
    return outcome;
}
