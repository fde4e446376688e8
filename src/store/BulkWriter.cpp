/*
 * Writes many rows into one table, through the engine's load, one-row inserts or multi-row inserts
 * gathered up to the engine's batch size, and updates rows by record number. Before the first
 * insert it may drop the table's indexes (only while the table is empty), pause the add counting
 * and pause the word indexing. finish() writes the gathered rows and the counts, indexes the new
 * words, remakes the indexes, gathers statistics and, with kept numbers, continues the record
 * numbering. abandon() forgets all of that for a transaction taken back. The destructor redoes
 * whatever finish() did not.
 */
#include "store/BulkWriter.h"

#include <QSqlQuery>
#include <QVariant>
#include <limits>
#include <stdexcept>
#include <utility>

#include "store/Database.h"
#include "store/Schema.h"
#include "store/SqlText.h"
#include "store/TableReader.h"

// Every named column must exist in the table, else std::invalid_argument. isNumber_ keeps, by
// column position, whether that column binds as a number. rowsPerInsert_ is at least 1 even when
// the engine gives 0 or less.
BulkWriter::BulkWriter(Database& db, const TableInfo& table, QStringList columns, Numbers numbers,
                       Indexes indexes, Connection connection)
    : db_(db), table_(table), columns_(std::move(columns)), numbers_(numbers), indexes_(indexes),
      connection_(connection), rowsPerInsert_(std::max(1, db.engine().rowsPerInsert())) {
    for (const QString& name : std::as_const(columns_)) {
        const ColumnInfo* column = table_.column(name);
        if (column == nullptr)
            throw std::invalid_argument("BulkWriter: table " + table_.name.toStdString() +
                                        " has no column \"" + name.toStdString() + "\"");
        isNumber_.append(column->type == ColumnType::Number);
    }
    // Stock rows are also counted per vendor. vendorAt_ is -1 when Supplier is not among the
    // columns, and count() then puts every row under an empty vendor.
    byVendor_ = table_.name == Schema::stock().name;
    if (byVendor_)
        vendorAt_ = int(columns_.indexOf(QLatin1String("Supplier")));
}

BulkWriter::~BulkWriter() {
    // A writer left without finish() inside a transaction that is then kept must not leave the
    // add counting or the word indexing paused, nor a table without its indexes; in a transaction
    // taken back this changes nothing.
    try {
        // Dropped without end(), so the flush in remakeIndexes() only writes gathered rows.
        load_.reset();
        resumeCounting();
        resumeWordIndexing();
        remakeIndexes();
    } catch (...) {
    }
}

// One placeholder group per row, with RecordNo first when numbers are kept. For example, two
// columns kept and rows 3 give "(?, ?, ?)" three times, 9 placeholders.
std::unique_ptr<Engine::Statement> BulkWriter::insertStatement(int rows) {
    QStringList names = columns_;
    if (numbers_ == Numbers::Kept)
        names.prepend(QLatin1String(Schema::recordNoColumn));
    const QString row = QLatin1Char('(') + SqlText::placeholders(names.size()) + QLatin1Char(')');
    QStringList rowList;
    for (int i = 0; i < rows; ++i)
        rowList.append(row);
    return db_.statement(SqlText::statement("INSERT INTO {table} ({columns}) VALUES {rows}",
                                            {{"table", SqlText::quoted(table_.name)},
                                             {"columns", SqlText::quotedList(names)},
                                             {"rows", rowList.join(QLatin1String(", "))}}));
}

// Binds one row from position `first`, each column by its type: numbers through the number member,
// the others through the text.
void BulkWriter::bind(Engine::Statement& statement, int first, const BulkValue* values) const {
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        if (isNumber_.at(i))
            statement.bindNumber(first + int(i), values[i].number);
        else
            statement.bindText(first + int(i), values[i].text);
    }
}

// An empty resume list from the engine means the table's adds are not counted. resumeCounting_
// then stays empty, so count() is never called and resumeCounting() does nothing. countingAsked_
// is set either way.
void BulkWriter::pauseCounting() {
    countingAsked_ = true;
    const QStringList resume = db_.engine().resumeAddCounting(table_);
    if (resume.isEmpty())
        return;
    for (const QString& sql : db_.engine().pauseAddCounting(table_))
        db_.exec(sql);
    resumeCounting_ = resume;
}

// The drop statements run only when asked AtEnd, when the engine names some and when the table has
// no rows yet. The create statements are kept for remakeIndexes().
void BulkWriter::takeIndexesAway() {
    if (indexes_ != Indexes::AtEnd)
        return;
    Engine::IndexRebuild indexes = db_.engine().bulkIndexRebuild(table_);
    if (indexes.drop.isEmpty() || TableReader::hasRows(db_, table_))
        return;
    for (const QString& sql : std::as_const(indexes.drop))
        db_.exec(sql);
    remakeIndexes_ = std::move(indexes.create);
}

void BulkWriter::remakeIndexes() {
    if (remakeIndexes_.isEmpty())
        return;
    flush();
    // The exchange empties the list, so a later call (finish() then the destructor) makes nothing
    // twice.
    for (const QString& sql : std::exchange(remakeIndexes_, {}))
        db_.exec(sql);
}

// An empty table gives NULL for max(), and the lowest qint64 stands for it.
qint64 BulkWriter::highestRecordNo() {
    QSqlQuery query = db_.exec(
        SqlText::statement("SELECT max({RecordNo}) FROM {table}", {{"table", SqlText::quoted(table_.name)}}));
    return query.next() && !query.value(0).isNull() ? query.value(0).toLongLong()
                                                    : std::numeric_limits<qint64>::min();
}

// Records added with the numbers they had elsewhere may fall between those there were: the words
// are then indexed record by record, unless the table was empty.
void BulkWriter::pauseWordIndexing() {
    // wordsAfter_ is the highest record number before any add: the bound from which indexWords()
    // works. wordsPaused_ is set only when the pause statements ran.
    words_ = db_.engine().bulkWordIndexing(table_);
    if (words_.pause.isEmpty())
        return;
    wordsAfter_ = highestRecordNo();
    if (numbers_ == Numbers::Kept && wordsAfter_ != std::numeric_limits<qint64>::min())
        return;
    for (const QString& sql : std::as_const(words_.pause))
        db_.exec(sql);
    wordsPaused_ = true;
}

// Indexes the words of the records added since the last time.
void BulkWriter::indexWords() {
    // The flush comes first so the gathered rows are in the table. The engine's indexAfter
    // statement gets wordsAfter_ as its one value, then wordsAfter_ moves up to the new highest
    // number.
    flush();
    const std::unique_ptr<Engine::Statement> index = db_.statement(words_.indexAfter);
    index->bindInteger(0, wordsAfter_);
    index->run();
    wordsAfter_ = highestRecordNo();
}

void BulkWriter::resumeWordIndexing() {
    // The exchange makes the words indexed and the indexing resumed only once.
    if (!std::exchange(wordsPaused_, false))
        return;
    indexWords();
    for (const QString& sql : std::as_const(words_.resume))
        db_.exec(sql);
}

// For example, stock rows with Supplier "A", "A", "B" leave counted_ at 3 and countedByVendor_ at
// {A: 2, B: 1}.
void BulkWriter::count(const BulkValue* values) {
    ++counted_;
    if (!byVendor_)
        return;
    // A stock item added without its vendor has none.
    const QStringView vendor = vendorAt_ < 0 ? QStringView() : values[vendorAt_].text;
    // Looked up without a copy of the vendor ID; copied only when first met.
    if (const auto found = countedByVendor_.find(QString::fromRawData(vendor.data(), vendor.size()));
        found != countedByVendor_.end())
        ++*found;
    else
        countedByVendor_.insert(vendor.toString(), 1);
}

// The lists' counts are those the add trigger would have kept (Schema::countsTable): every stock
// item, the stock items of each vendor, every vendor.
void BulkWriter::resumeCounting() {
    // Taking the list by exchange makes a second call do nothing. ON CONFLICT adds onto the counts
    // already stored. For example, the rows above add 3 to ("Stock", ""), 2 to ("StockSupplier",
    // "A") and 1 to ("StockSupplier", "B"). The rows of any other table go under "Supplier".
    if (resumeCounting_.isEmpty())
        return;
    const QStringList resume = std::exchange(resumeCounting_, {});
    if (counted_ > 0) {
        const std::unique_ptr<Engine::Statement> add = db_.statement(SqlText::statement(
            "INSERT INTO {RecordCounts} ({List}, {Vendor}, {Records}) VALUES (?, ?, ?) ON CONFLICT ({List}, "
            "{Vendor}) DO UPDATE SET {Records} = {RecordCounts}.{Records} + excluded.{Records}"));
        const auto addTo = [&add](QStringView list, QStringView vendor, qint64 records) {
            add->bindText(0, list);
            add->bindText(1, vendor);
            add->bindInteger(2, records);
            add->run();
        };
        addTo(byVendor_ ? u"Stock" : u"Supplier", u"", counted_);
        for (auto it = countedByVendor_.cbegin(); it != countedByVendor_.cend(); ++it)
            addTo(u"StockSupplier", it.key(), it.value());
    }
    // The counts are cleared even when none were written, and the triggers' resume statements run
    // after them.
    counted_ = 0;
    countedByVendor_.clear();
    for (const QString& sql : resume)
        db_.exec(sql);
}

// Runs once per writer, since pauseCounting() sets countingAsked_. The indexes are taken away
// first, while the table is still checked for rows.
void BulkWriter::beforeFirstInsert() {
    if (countingAsked_)
        return;
    takeIndexesAway();
    pauseCounting();
    pauseWordIndexing();
}

// Rows inserted by `insertAll` are counted only through added().
void BulkWriter::insertBy(const std::function<void()>& insertAll) {
    beforeFirstInsert();
    insertAll();
}

void BulkWriter::added(const BulkValue* values) {
    if (!resumeCounting_.isEmpty())
        count(values);
    ++inserted_;
}

// Three paths: the engine's load, one statement per row when the batch size is 1, or copies
// gathered until a batch is full.
void BulkWriter::insert(const BulkValue* values, qint64 recordNo) {
    beforeFirstInsert();
    if (!resumeCounting_.isEmpty())
        count(values);
    // Values are streamed as the record number followed by each column in order. They are written
    // when flush() ends the load.
    if (loading()) {
        load_->record(recordNo);
        for (qsizetype i = 0; i < columns_.size(); ++i) {
            if (isNumber_.at(i))
                load_->number(values[i].number);
            else
                load_->text(values[i].text);
        }
        ++inserted_;
        return;
    }
    const bool kept = numbers_ == Numbers::Kept;
    if (rowsPerInsert_ == 1) {
        if (!insert_)
            insert_ = insertStatement(1);
        if (kept)
            insert_->bindInteger(0, recordNo);
        bind(*insert_, kept ? 1 : 0, values);
        insert_->run();
        ++inserted_;
        return;
    }
    // Gathered as copies: the caller's texts live only for this call.
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        texts_.append(isNumber_.at(i) ? QString() : values[i].text.toString());
        values_.append(values[i].number);
    }
    recordNos_.append(recordNo);
    // For example, with rowsPerInsert_ 100, the hundredth gathered row writes all 100 in one
    // statement.
    if (++gathered_ == rowsPerInsert_)
        flush();
}

// Tried once. Only a writer alone on its connection that keeps numbers can use the engine's load.
// When the engine gives none, noLoad_ stops further tries.
bool BulkWriter::loading() {
    if (load_)
        return true;
    if (noLoad_ || connection_ != Connection::Alone || numbers_ != Numbers::Kept)
        return false;
    load_ = db_.engine().load(db_.connection(), table_, columns_, db_.location());
    noLoad_ = !load_;
    return !noLoad_;
}

// The load is moved out before end(), so load_ is already null if end() throws.
void BulkWriter::flush() {
    if (load_) {
        const std::unique_ptr<Engine::Load> load = std::move(load_);
        load->end();
    }
    if (gathered_ == 0)
        return;
    std::unique_ptr<Engine::Statement> partial;
    Engine::Statement* statement = nullptr;
    // A full batch reuses the kept statement, while a shorter rest gets a statement of its own
    // size.
    if (gathered_ == rowsPerInsert_) {
        if (!insert_)
            insert_ = insertStatement(rowsPerInsert_);
        statement = insert_.get();
    } else {
        partial = insertStatement(gathered_);
        statement = partial.get();
    }
    const bool kept = numbers_ == Numbers::Kept;
    // With two columns and kept numbers, perRow is 3: row r binds its record number at 3r and its
    // values from 3r + 1.
    const int perRow = int(columns_.size()) + (kept ? 1 : 0);
    QList<BulkValue> row(columns_.size());
    for (int r = 0; r < gathered_; ++r) {
        for (qsizetype i = 0; i < columns_.size(); ++i) {
            const qsizetype at = r * columns_.size() + i;
            row[i] = BulkValue{texts_.at(at), values_.at(at)};
        }
        if (kept)
            statement->bindInteger(r * perRow, recordNos_.at(r));
        bind(*statement, r * perRow + (kept ? 1 : 0), row.constData());
    }
    statement->run();
    inserted_ += gathered_;
    gathered_ = 0;
    texts_.clear();
    values_.clear();
    recordNos_.clear();
}

// True when a row changed. It is false for an unknown record number and, in a table with locks,
// for a locked record. The values bind from 0 and the record number after them.
bool BulkWriter::update(qint64 recordNo, const BulkValue* values) {
    if (!update_) {
        // A record held by a workstation is never written over.
        update_ = db_.statement(SqlText::statement(
            Schema::hasLock(table_) ? "UPDATE {table} SET {sets} WHERE {RecordNo} = ? AND {Lock} = ''"
                                    : "UPDATE {table} SET {sets} WHERE {RecordNo} = ?",
            {{"table", SqlText::quoted(table_.name)}, {"sets", SqlText::boundEquals(columns_, ", ")}}));
    }
    // The change trigger of the word index takes out the words a record had: those of a record
    // added by this writer must be in the index first.
    if (wordsPaused_ && recordNo > wordsAfter_)
        indexWords();
    bind(*update_, 0, values);
    update_->bindInteger(int(columns_.size()), recordNo);
    const bool done = update_->run() > 0;
    if (done)
        ++updated_;
    return done;
}

// For a transaction taken back: the pending rows and every resume and remake step are dropped, so
// neither finish() nor the destructor acts on them.
void BulkWriter::abandon() {
    load_.reset();
    resumeCounting_.clear();
    wordsPaused_ = false;
    remakeIndexes_.clear();
    gathered_ = 0;
    texts_.clear();
    values_.clear();
    recordNos_.clear();
}

// The flush comes first so the counts, the words and the indexes cover every row. The statistics
// are gathered after the indexes are back. With kept numbers, any rows of the continue-numbering
// statement are read to the end.
void BulkWriter::finish() {
    flush();
    resumeCounting();
    resumeWordIndexing();
    remakeIndexes();
    if (const QString sql = db_.engine().gatherStatistics(table_); !sql.isEmpty())
        db_.exec(sql);
    if (numbers_ != Numbers::Kept)
        return;
    const QString sql = db_.engine().continueRecordNumbers(table_);
    if (!sql.isEmpty()) {
        QSqlQuery query = db_.exec(sql);
        while (query.next()) {
        }
    }
}
