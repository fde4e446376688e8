#include "store/engines/DatabaseCopy.h"

#include <QMap>
#include <QSqlQuery>
#include <QStringList>
#include <QVarLengthArray>
#include <exception>
#include <memory>
#include <vector>

#include "store/BulkWriter.h"
#include "store/Database.h"
#include "store/RecordStream.h"
#include "store/Schema.h"
#include "store/SqlText.h"
#include "store/StoreError.h"
#include "store/TableDigest.h"
#include "store/engines/Databases.h"
#include "store/sqlite/SqliteAttachedFile.h"

namespace DatabaseCopy {

namespace {

using Outcome = Result::Outcome;

// Ends a copy before it is complete; nothing of the target stays.
struct Stop {
    Outcome outcome;
    QString message;
};

qint64 countOf(Database& db, const TableInfo& table) {
    QSqlQuery query =
        db.exec(SqlText::statement("SELECT count(*) FROM {table}", {{"table", SqlText::quoted(table.name)}}));
    const qint64 count = query.next() ? query.value(0).toLongLong() : 0;
    query.finish();
    return count;
}

// "2 stock items, 1 vendor" for the tables whose count is not 0 (all of them when all are 0).
QString countsText(const QList<Copied>& counts) {
    QStringList parts;
    for (const Copied& c : counts) {
        if (c.records != 0)
            parts.append(recordsOf(*c.table, c.records));
    }
    if (parts.isEmpty()) {
        for (const Copied& c : counts)
            parts.append(recordsOf(*c.table, c.records));
    }
    return parts.join(QLatin1String(", "));
}

class Copier {
public:
    Copier(Database& source, DatabaseLocation target, const Progress& progress)
        : source_(source), target_(std::move(target)), progress_(progress) {}

    Result run() {
        checkNotSource();
        Result result;
        source_.reading([&] {
            checkHeld();
            for (const TableInfo* table : Schema::tables()) {
                const qint64 count = countOf(source_, *table);
                sourceCounts_.append({table, count});
                total_ += count;
            }
            if (!Databases::exists(target_)) {
                Databases::create(target_, [this](Database& made) { fill(made); });
                result.created = true;
                return;
            }
            const std::shared_ptr<Database> existing = Databases::open(target_);
            existing->transaction([&] {
                checkEmpty(*existing);
                fill(*existing);
            });
        });
        result.outcome = Outcome::Copied;
        result.tables = copied_;
        return result;
    }

private:
    void checkNotSource() {
        const QString sourceIdentity = source_.engine().identity(source_.location());
        const QString targetIdentity = Databases::engineFor(target_)->identity(target_);
        if (!targetIdentity.isEmpty() && targetIdentity == sourceIdentity)
            throw Stop{Outcome::Refused,
                       QStringLiteral("%1 is the database this workstation uses, the one to be copied: a "
                                      "database cannot be copied into itself. Choose another file or "
                                      "database.")
                           .arg(target_.shown())};
    }

    // Records held by record windows would stay held on the target, where no workstation would
    // ever release them.
    void checkHeld() {
        QStringList holders;
        for (const TableInfo* table : Schema::tables()) {
            if (!Schema::hasLock(*table))
                continue;
            QSqlQuery query = source_.exec(SqlText::statement(
                "SELECT {Lock}, count(*) FROM {table} WHERE {Lock} <> '' GROUP BY {Lock} ORDER BY {Lock}",
                {{"table", SqlText::quoted(table->name)}}));
            while (query.next())
                holders.append(
                    QStringLiteral("\"%1\" holds %2")
                        .arg(query.value(0).toString(), recordsOf(*table, query.value(1).toLongLong())));
            query.finish();
        }
        if (!holders.isEmpty())
            throw Stop{
                Outcome::Refused,
                QStringLiteral("Records of %1 are held by record windows: %2. A copy would carry "
                               "these locks to %3, where no workstation would ever release them. "
                               "Close those windows (or clear the database locks) and copy again.")
                    .arg(source_.location().shown(), holders.join(QLatin1String("; ")), target_.shown())};
    }

    void checkEmpty(Database& target) {
        QList<Copied> counts;
        qint64 held = 0;
        for (const TableInfo* table : Schema::tables()) {
            const qint64 count = countOf(target, *table);
            counts.append({table, count});
            held += count;
        }
        if (held != 0)
            throw Stop{Outcome::Refused,
                       QStringLiteral("%1 already holds records (%2): nothing was copied. Copy into a new "
                                      "file or into a database without records.")
                           .arg(target_.shown(), countsText(counts))};
    }

    void tell(qint64 done) {
        if (progress_ && !progress_(done, total_))
            throw Stop{Outcome::Stopped,
                       QStringLiteral("The copy was stopped: nothing was left at %1.").arg(target_.shown())};
    }

    // Copies every table into `target` and checks it, inside the target's transaction: reads of
    // whole tables on both sides, without the time limit of a step the user waits for.
    void fill(Database& target) {
        target.withoutStepLimit([&] { source_.withoutStepLimit([&] { fillTables(target); }); });
    }

    void fillTables(Database& target) {
        std::vector<std::unique_ptr<BulkWriter>> writers;
        QList<TableDigest> sourceDigests;
        if (source_.location().isFile() && target.location().isFile())
            copyFromFile(target, writers, sourceDigests);
        else
            copyRecordByRecord(target, writers, sourceDigests);
        checkAndFinish(target, writers, sourceDigests);
    }

    static std::unique_ptr<BulkWriter> writerFor(Database& target, const TableInfo& table,
                                                 BulkWriter::Indexes indexes) {
        QStringList columns;
        for (const ColumnInfo& column : table.columns)
            columns.append(column.name);
        // The target's connection serves the copy alone.
        return std::make_unique<BulkWriter>(target, table, columns, BulkWriter::Numbers::Kept, indexes,
                                            BulkWriter::Connection::Alone);
    }

    // Every record read from the source and written to the target through the program.
    void copyRecordByRecord(Database& target, std::vector<std::unique_ptr<BulkWriter>>& writers,
                            QList<TableDigest>& sourceDigests) {
        for (const TableInfo* table : Schema::tables()) {
            QList<bool> isNumber;
            for (const ColumnInfo& column : table->columns)
                isNumber.append(column.type == ColumnType::Number);
            writers.push_back(writerFor(target, *table, BulkWriter::Indexes::AtEnd));
            BulkWriter& writer = *writers.back();
            TableDigest digest(*table);
            QVarLengthArray<BulkValue, 16> values(isNumber.size());
            RecordStream::read(source_, *table, [&](qint64 recordNo, const Engine::Row& row) {
                for (qsizetype i = 0; i < values.size(); ++i) {
                    const int column = int(i) + 1;
                    if (!isNumber.at(i))
                        values[i] = BulkValue{row.text(column), 0};
                    else if (row.isNumber(column))
                        values[i] = BulkValue{{}, row.number(column)};
                    else // a number column holding text: the check below tells if it was not a number
                        values[i] = BulkValue{{}, row.text(column).toDouble()};
                }
                digest.add(recordNo, row);
                writer.insert(values.constData(), recordNo);
                tell(++done_);
            });
            writer.flush();
            tell(done_);
            sourceDigests.append(digest);
        }
    }

    // From a file into a file: the source is attached to the target's connection and each table
    // copied in one statement, inside the SQLite library, with the indexes kept as the records go
    // in (for a table without triggers the library copies their entries as stored). Then each
    // table of the source is read through its own connection, in the read transaction that holds
    // the file: its digest, the list counts and the progress, record by record, of the records
    // now in the target.
    void copyFromFile(Database& target, std::vector<std::unique_ptr<BulkWriter>>& writers,
                      QList<TableDigest>& sourceDigests) {
        SqliteAttachedFile attached(target, source_.location());
        for (const TableInfo* table : Schema::tables()) {
            writers.push_back(writerFor(target, *table, BulkWriter::Indexes::EachRecord));
            BulkWriter& writer = *writers.back();
            try {
                writer.insertBy([&] { attached.copyTable(*table, [this] { tell(done_); }); });
            } catch (...) {
                // Stopped or failed while the table was written: SQLite may have ended the whole
                // transaction already, and no writer may write outside it.
                for (const std::unique_ptr<BulkWriter>& each : writers)
                    each->abandon();
                throw;
            }
            TableDigest digest(*table);
            // The texts, for the list counts; a number column is not counted by.
            QList<int> texts;
            for (qsizetype i = 0; i < table->columns.size(); ++i) {
                if (table->columns.at(i).type == ColumnType::Text)
                    texts.append(int(i));
            }
            QVarLengthArray<BulkValue, 16> values(table->columns.size());
            RecordStream::read(source_, *table, [&](qint64 recordNo, const Engine::Row& row) {
                digest.add(recordNo, row);
                for (const int i : std::as_const(texts))
                    values[i].text = row.text(i + 1);
                writer.added(values.constData());
                tell(++done_);
            });
            tell(done_);
            sourceDigests.append(digest);
        }
    }

    void checkAndFinish(Database& target, const std::vector<std::unique_ptr<BulkWriter>>& writers,
                        const QList<TableDigest>& sourceDigests) {
        // Read back from the target, as it is about to be committed.
        for (qsizetype t = 0; t < sourceDigests.size(); ++t) {
            const TableInfo& table = *Schema::tables().at(t);
            TableDigest found(table);
            RecordStream::read(target, table, [&](qint64 recordNo, const Engine::Row& row) {
                found.add(recordNo, row);
                tell(done_);
            });
            if (!(found == sourceDigests.at(t)))
                throw Stop{Outcome::Failed,
                           QStringLiteral("The copy in %1 does not match the source: its table %2 holds %3 "
                                          "where %4 holds %5, or values differ. Nothing was left at %1.")
                               .arg(target_.shown(), table.name, recordsOf(table, found.count()),
                                    source_.location().shown(),
                                    recordsOf(table, sourceDigests.at(t).count()))};
            copied_.append({&table, found.count()});
        }
        // Only now: a server's numbering is not taken back with the transaction, and tables that
        // were there empty must number from the start again when the copy fails. finish() also
        // writes the list counts where the writer keeps them itself (a file), so they are checked
        // after it.
        for (const std::unique_ptr<BulkWriter>& writer : writers)
            writer->finish();
        checkCounts(target);
    }

    // The record counts the target keeps for its lists are made as the records are added, not
    // copied: they must be those of the records copied, or a list on the copy shows a wrong length.
    void checkCounts(Database& target) {
        QMap<QString, qint64> kept;
        QSqlQuery query = target.exec(SqlText::statement(
            "SELECT {List}, {Vendor}, {Records} FROM {RecordCounts} WHERE {Records} <> 0"));
        while (query.next())
            kept.insert(query.value(0).toString() + QLatin1Char('|') + query.value(1).toString(),
                        query.value(2).toLongLong());
        query.finish();
        QMap<QString, qint64> counted;
        for (const Copied& c : std::as_const(copied_)) {
            if (c.records != 0 && c.table != &Schema::stockTransactions()) // goods lines have no list count
                counted.insert(c.table->name + QLatin1Char('|'), c.records);
        }
        query =
            target.exec(SqlText::statement("SELECT {Supplier}, count(*) FROM {Stock} GROUP BY {Supplier}"));
        while (query.next())
            counted.insert(QStringLiteral("StockSupplier|") + query.value(0).toString(),
                           query.value(1).toLongLong());
        query.finish();
        if (kept != counted)
            throw Stop{Outcome::Failed,
                       QStringLiteral("The copy in %1 does not keep the right record counts for its lists. "
                                      "Nothing was left at %1.")
                           .arg(target_.shown())};
    }

    Database& source_;
    DatabaseLocation target_;
    const Progress& progress_;
    QList<Copied> sourceCounts_;
    QList<Copied> copied_;
    qint64 total_ = 0;
    qint64 done_ = 0; // records copied so far
};

} // namespace

QString recordsOf(const TableInfo& table, qint64 count) {
    const bool one = count == 1;
    QString what;
    if (&table == &Schema::stock())
        what = one ? QStringLiteral("stock item") : QStringLiteral("stock items");
    else if (&table == &Schema::supplier())
        what = one ? QStringLiteral("vendor") : QStringLiteral("vendors");
    else
        what = one ? QStringLiteral("goods-received line") : QStringLiteral("goods-received lines");
    return QString::number(count) + QLatin1Char(' ') + what;
}

Result copy(Database& source, const DatabaseLocation& target, const Progress& progress) {
    Copier copier(source, target, progress);
    try {
        return copier.run();
    } catch (const Stop& stop) {
        Result result;
        result.outcome = stop.outcome;
        result.message = stop.message;
        return result;
    } catch (const StoreError& e) {
        Result result;
        result.message = QStringLiteral("The copy to %1 failed: nothing of it was kept.\n%2")
                             .arg(target.shown(), e.message());
        return result;
    } catch (const std::exception& e) {
        Result result;
        result.message = QStringLiteral("The copy to %1 failed: nothing of it was kept.\n%2")
                             .arg(target.shown(), QString::fromLocal8Bit(e.what()));
        return result;
    }
}

} // namespace DatabaseCopy
