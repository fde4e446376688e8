/*
 * Reads a transfer file and sets each of its lines against the stored records of the table its
 * header names, either only counting what would happen (check) or also writing the lines (run). A
 * Pass opens the file, matches the header to a transfer member and builds the line check, then
 * reads the rest in batches on a read-ahead thread. Each batch's rejected lines go to the sink,
 * and its lines are looked up by key and, for goods-received lines, by stock item. Each line is
 * then counted as new, changed or the same, and written when writing. The sink hears of the
 * member, the progress, each rejection and each record held by a workstation's lock.
 */
#include "transfer/Import.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <memory>
#include <optional>

#include "shell/TextFile.h"
#include "store/BulkWriter.h"
#include "store/Database.h"
#include "store/KeyLookup.h"
#include "store/NumberText.h"
#include "store/Schema.h"
#include "store/SqlText.h"
#include "store/StoreError.h"
#include "store/TableReader.h"
#include "transfer/ImportHeader.h"
#include "transfer/KeyFingerprints.h"
#include "transfer/ReadAhead.h"
#include "transfer/TransferMember.h"

namespace Import {

namespace {

// Ends a pass early: the user stopped it.
struct Stopped {};

// One reading of a file: its lines checked in batches against the database, and, for an import,
// written.
class Pass {
public:
    // An empty `writing` makes a pass that only checks: process() then makes no BulkWriter, and
    // flush() counts without writing.
    Pass(Database& db, Sink& sink, std::optional<Mode> writing) : db_(db), sink_(sink), writing_(writing) {}

    Result& result() { return result_; }

    // Opens the file and reads its header; false (result().error) when it is no transfer file.
    bool open(const QString& path) {
        // Every message names the file by this form of its path.
        const QString shown = QDir::toNativeSeparators(path);
        const FileResult opened = TextFile::openRegular(path, file_);
        QString error = opened.message();
        if (opened.ok()) {
            reader_ = std::make_unique<TransferReader>(file_);
            if (!reader_->open())
                error = QStringLiteral("%1 could not be read: %2").arg(shown, reader_->errorString());
        }
        if (!error.isEmpty()) {
            result_.error = error;
            return false;
        }
        result_.encoding = reader_->encoding();
        TransferReader::Record header;
        // No header line is either an empty file or a read failure, and the reader's error string
        // tells the two apart.
        if (!reader_->next(header)) {
            result_.error =
                reader_->errorString().isEmpty()
                    ? QStringLiteral("%1 is empty: it has no header line.").arg(shown)
                    : QStringLiteral("%1 could not be read: %2").arg(shown, reader_->errorString());
            return false;
        }
        // The header alone chooses the member; its trailing comma and reason column are taken as
        // they are.
        const ImportHeader::Match match = ImportHeader::match(header.values);
        if (match.member == nullptr) {
            result_.error = shown + QLatin1String(": ") + ImportHeader::refusal();
            return false;
        }
        result_.member = match.member;
        result_.trailingComma = match.trailingComma;
        result_.quotes = header.quoted;
        target_ = std::make_unique<ImportTarget>(*match.member);
        check_ = std::make_unique<LineCheck>(*target_, match.reasonColumn);
        reasonColumn_ = match.reasonColumn;
        path_ = shown;
        // The sink hears of the member only once the header is accepted, so a refused file never
        // reaches it.
        sink_.started(*match.member);
        return true;
    }

    // Every line after the header. Throws Stopped, or StoreError.
    void process() {
        QElapsedTimer clock;
        clock.start();
        // The lookup's row layout follows from this list. The record number is at 0, target column
        // c at c + 1, and the lock, when the table has one, after them. With three columns the
        // lock is at 4.
        QStringList read = target_->columns;
        read.prepend(QLatin1String(Schema::recordNoColumn));
        hasLock_ = Schema::hasLock(*target_->table);
        if (hasLock_)
            read.append(QLatin1String(Schema::lockColumn));
        lookup_ = std::make_unique<KeyLookup>(db_, *target_->table, target_->keyColumn, read);
        // Writing holds the write lock: a table empty now holds, until the end, only the lines of
        // this file, whose keys are told apart without asking the database (KeyFingerprints).
        emptyTarget_ = writing_ && !TableReader::hasRows(db_, *target_->table);
        // Only a member whose lines name a stock item gets the stock lookup; existingItems()
        // returns nothing without it.
        if (target_->lineStockAt >= 0)
            stockLookup_ = std::make_unique<KeyLookup>(db_, Schema::stock(), QStringLiteral("StockRef"),
                                                       QStringList{QStringLiteral("StockRef")});
        if (writing_)
            writer_ = std::make_unique<BulkWriter>(db_, *target_->table, target_->columns);

        {
            // fill() runs on the reading thread while the loop below checks and writes the
            // previous batch; giveBack() hands the batch back to be filled again.
            ReadAhead ahead([this](CheckedChunk& chunk) { return fill(chunk); });
            while (ahead.next(chunk_)) {
                result_.counts.lines += chunk_.read;
                result_.quotes = result_.quotes || chunk_.quoted;
                for (auto& [rejection, values] : chunk_.rejected)
                    reject(rejection, std::move(values));
                flush();
                ahead.giveBack(std::move(chunk_));
                // A false answer from the sink stops the pass between batches, after the batch
                // just handled.
                if (!sink_.progress(result_.counts.lines))
                    throw Stopped{};
            }
        }
        // A read failure is only seen once the reading ends. Thrown as a StoreError, it leaves
        // run() through its catch-all, which removes the database copy.
        if (!reader_->errorString().isEmpty())
            throw StoreError(
                StoreError::Kind::Engine,
                QStringLiteral("The file %1 could not be read to its end: %2. Nothing was written.")
                    .arg(path_, reader_->errorString()),
                path_);
        // The inserted and updated counts come only from a writer, so a check leaves them zero.
        if (writer_) {
            writer_->finish();
            result_.counts.inserted = writer_->inserted();
            result_.counts.updated = writer_->updated();
        }
        result_.checkMs = clock.elapsed();
    }

private:
    // A rejected line's values as the file gives them: without the empty value a last comma
    // makes, and without the reason of an earlier check in a file of rejected lines.
    void reject(const Rejection& rejection, QStringList values) {
        ++result_.counts.rejected;
        const qsizetype titles = target_->member->titles.size();
        // For example, five titles and a reason column expect six values. Seven values ending in
        // an empty one lose the empty one, and the six left then lose the reason, giving back
        // five.
        const qsizetype expected = titles + (reasonColumn_ ? 1 : 0);
        if (values.size() > expected && values.constLast().isEmpty())
            values.removeLast();
        if (reasonColumn_ && values.size() == expected)
            values.removeLast();
        sink_.rejected(rejection, values);
    }

    // Reads and checks the next lines of the file into `chunk`, in the thread that reads ahead
    // (ReadAhead): it touches only the reader, the check and the keys met so far. False at the
    // end of the file.
    bool fill(CheckedChunk& chunk) {
        while (chunk.read < KeyLookup::batchSize) {
            if (!reader_->next(record_))
                return false;
            ++chunk.read;
            chunk.quoted = chunk.quoted || record_.quoted;
            take(record_, chunk);
        }
        return true;
    }

    void take(const TransferReader::Record& record, CheckedChunk& chunk) {
        // A line the reader could not split into values is refused with no column or value named.
        if (!record.problem.isEmpty()) {
            chunk.rejected.append({{record.line, {}, {}, record.problem}, record.values});
            return;
        }
        auto checked = check_->check(record.line, record.values, record.quoted);
        if (auto* rejection = std::get_if<Rejection>(&checked)) {
            chunk.rejected.append({std::move(*rejection), record.values});
            return;
        }
        CheckedLine& line = std::get<CheckedLine>(checked);
        // Keys are compared folded as the engine compares them, so two spellings the engine takes
        // as one key count as a duplicate in the file.
        QString fold = db_.engine().keyFold(line.key);
        if (const qint64 earlier = seen_.seenOrAdd(fold, line.line)) {
            const int at = target_->fileColumn.at(target_->keyAt);
            chunk.rejected.append({{line.line, target_->member->titles.at(at), record.values.value(at),
                                    QStringLiteral("line %1 has the same key").arg(earlier)},
                                   record.values});
            return;
        }
        // The file's values are needed again only for a key that may be refused once the
        // database says it is new.
        chunk.values.append(check_->newKeyTooLong(line) ? record.values : QStringList());
        chunk.lines.append(std::move(line));
        chunk.folds.append(std::move(fold));
    }

    // The stored records of the batch's keys, by the key's fold.
    QHash<QString, StoredRecord> storedRecords() {
        // A table that was empty when writing began holds only this file's lines, which are
        // already known to have distinct keys, so every line is new without asking.
        if (emptyTarget_)
            return {};
        QList<QStringView> keys;
        keys.reserve(chunk_.lines.size());
        for (const CheckedLine& line : std::as_const(chunk_.lines))
            keys.append(line.key);
        QHash<QString, StoredRecord> found;
        const qsizetype columns = target_->columns.size();
        lookup_->find(keys.constData(), keys.size(), [&](const Engine::Row& row) {
            StoredRecord stored;
            stored.recordNo = qint64(row.number(0));
            for (int c = 0; c < columns; ++c) {
                const int at = c + 1;
                // Columns held as numbers are turned into text with numbers_, so a stored record
                // reaches classify() as text like a file line.
                stored.shown.append(target_->isNumber.at(c) && row.isNumber(at)
                                        ? numbers_.format(row.number(at))
                                        : row.text(at).toString());
            }
            if (hasLock_)
                stored.lock = row.text(int(columns) + 1).toString();
            // Found records are keyed by the fold of their stored key, to match the folds kept in
            // chunk_.folds.
            found.insert(db_.engine().keyFold(row.text(1 + target_->keyAt)), std::move(stored));
        });
        return found;
    }

    // Whether the stock item of each of the batch's goods-received lines exists, by the line's
    // place in the batch. The lines of one item mostly follow each other: each run of them asks
    // once.
    QList<bool> existingItems() {
        if (!stockLookup_)
            return {};
        QList<QStringView> ids;
        // idOf maps each line to its run of equal stock IDs. Lines naming A, A, B, A ask for A, B,
        // A, and idOf is 0, 0, 1, 2.
        QList<qsizetype> idOf(chunk_.lines.size());
        for (qsizetype i = 0; i < chunk_.lines.size(); ++i) {
            const QString& id = chunk_.lines.at(i).lineStock;
            if (ids.isEmpty() || ids.constLast() != id)
                ids.append(id);
            idOf[i] = ids.size() - 1;
        }
        QSet<QString> found;
        stockLookup_->find(ids.constData(), ids.size(),
                           [&](const Engine::Row& row) { found.insert(db_.engine().keyFold(row.text(0))); });
        QList<bool> idExists(ids.size(), false);
        // When no item was found every run stays false, and the folding is skipped.
        if (!found.isEmpty()) {
            for (qsizetype j = 0; j < ids.size(); ++j)
                idExists[j] = found.contains(db_.engine().keyFold(ids.at(j)));
        }
        QList<bool> exists(chunk_.lines.size());
        for (qsizetype i = 0; i < chunk_.lines.size(); ++i)
            exists[i] = idExists.at(idOf.at(i));
        return exists;
    }

    // Reads the lock a record holds now, by record number; an empty string when the row is not
    // found.
    QString lockOf(qint64 recordNo) {
        QSqlQuery query = db_.exec(
            QLatin1String("SELECT ") + SqlText::quoted(QLatin1String(Schema::lockColumn)) +
                QLatin1String(" FROM ") + SqlText::quoted(target_->table->name) + QLatin1String(" WHERE ") +
                SqlText::quoted(QLatin1String(Schema::recordNoColumn)) + QLatin1String(" = ?"),
            {recordNo});
        const QString lock = query.next() ? query.value(0).toString() : QString();
        query.finish();
        return lock;
    }

    void flush() {
        if (chunk_.lines.isEmpty())
            return;
        const QHash<QString, StoredRecord> stored = storedRecords();
        const QList<bool> items = existingItems();
        // Changed records are written only in AddAndUpdate mode; in any other mode they are only
        // counted.
        const bool updates = writing_ == Mode::AddAndUpdate;
        QList<BulkValue> values(target_->columns.size());
        const int keyAt = target_->fileColumn.at(target_->keyAt);
        const QString keyTitle = target_->member->titles.at(keyAt);
        for (qsizetype i = 0; i < chunk_.lines.size(); ++i) {
            const CheckedLine& line = chunk_.lines.at(i);
            const auto found = stored.constFind(chunk_.folds.at(i));
            const StoredRecord* record = found == stored.cend() ? nullptr : &found.value();
            const Verdict verdict = classify(*target_, *check_, line, record);
            if (verdict == Verdict::New) {
                // A key is checked for length only once the database says it is new, and such a
                // line is refused instead of counted.
                if (const std::optional<Rejection> tooLong = check_->newKeyTooLong(line)) {
                    reject(*tooLong, chunk_.values.at(i));
                    continue;
                }
            }
            // A line whose stock item is missing is counted but still added or updated like the
            // others.
            if (stockLookup_ && !items.at(i))
                ++result_.counts.missingItem;
            for (qsizetype c = 0; c < values.size(); ++c)
                values[c] = BulkValue{line.texts.at(c), line.numbers.at(c)};
            switch (verdict) {
            case Verdict::New:
                ++result_.counts.added;
                if (writer_)
                    writer_->insert(values.constData());
                break;
            case Verdict::Changed: {
                ++result_.counts.changed;
                // heldNow counts records that were locked when looked up, whether or not this pass
                // writes.
                QString lock = record->lock;
                if (!lock.isEmpty())
                    ++result_.counts.heldNow;
                if (!writer_ || !updates)
                    break;
                // An unlocked record is updated; a failed update means a workstation took it since
                // it was read, so its lock is read again.
                if (lock.isEmpty() && writer_->update(record->recordNo, values.constData()))
                    break;
                if (lock.isEmpty())
                    lock = lockOf(record->recordNo); // taken by a workstation since it was read
                // A record not written because of a lock is counted as held and reported to the
                // sink with the lock that holds it.
                ++result_.counts.held;
                sink_.held(line.line, keyTitle, line.key, lock);
                break;
            }
            case Verdict::Same:
                ++result_.counts.same;
                break;
            }
        }
    }

    Database& db_;
    Sink& sink_;
    std::optional<Mode> writing_;
    Result result_;
    QString path_;
    QFile file_;
    std::unique_ptr<TransferReader> reader_;
    std::unique_ptr<ImportTarget> target_;
    std::unique_ptr<LineCheck> check_;
    NumberText::Format numbers_;
    bool hasLock_ = false;
    bool reasonColumn_ = false;
    // The reading ahead's own (fill()).
    TransferReader::Record record_;
    KeyFingerprints seen_;
    // The lines being looked up and written.
    CheckedChunk chunk_;
    std::unique_ptr<KeyLookup> lookup_;
    bool emptyTarget_ = false;
    std::unique_ptr<KeyLookup> stockLookup_;
    std::unique_ptr<BulkWriter> writer_;
};

} // namespace

// Checking opens no transaction and makes no copy of the database; a stop is reported in the
// result and not thrown.
Result check(Database& db, const QString& path, Sink& sink) {
    Pass pass(db, sink, std::nullopt);
    if (!pass.open(path))
        return pass.result();
    try {
        pass.process();
    } catch (const Stopped&) {
        pass.result().stopped = true;
    }
    return pass.result();
}

Result run(Database& db, const QString& path, Mode mode, const QDateTime& now, Sink& sink) {
    Pass pass(db, sink, mode);
    if (!pass.open(path))
        return pass.result();
    Result& result = pass.result();
    try {
        db.transaction([&] {
            // The copy of the database is made inside the transaction, before any line is read
            // past the header.
            result.backup = db.engine().copyBeforeWriting(db.location(), now);
            pass.process();
        });
        // Set only when the transaction returns without throwing.
        result.written = true;
    } catch (const Stopped&) {
        result.stopped = true;
    } catch (...) {
        // The database is as it was: its copy is no longer needed.
        if (!result.backup.isEmpty())
            QFile::remove(result.backup);
        throw;
    }
    // A stopped import reports nothing written: its copy is removed and the counts of inserted,
    // updated and held records are set to zero.
    if (result.stopped) {
        if (!result.backup.isEmpty())
            QFile::remove(result.backup);
        result.backup.clear();
        result.counts.inserted = result.counts.updated = result.counts.held = 0;
    }
    return result;
}

} // namespace Import
