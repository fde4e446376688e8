#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>

#include "store/Engine.h"

class Database;
struct TableInfo;

// One value of a bulk write: the text of a text column, the number of a number column.
struct BulkValue {
    QStringView text;
    double number = 0;
};

// Writes many records of one table inside a transaction the caller runs (Database::transaction):
// inserts, each giving its record a new RecordNo or keeping the one it had elsewhere, and updates
// of records that no workstation holds. Values are bound without a QVariant each, statements are
// prepared once, and on a server many records go in one statement; nothing is kept but the
// records of the statement being filled. A failure throws StoreError and the caller's transaction
// takes everything back.
class BulkWriter {
public:
    enum class Numbers {
        Given, // every new record gets the next RecordNo
        Kept,  // insert() names each record's RecordNo; afterwards numbering goes on after the highest
    };
    enum class Indexes {
        EachRecord, // kept as each record is added
        // Into an empty table, taken away at the first record and made at the end from all of them,
        // where the engine gains by it (Engine::bulkIndexRebuild): for a writer that runs alone. A
        // writer fed by reading that runs beside it (an import) ends sooner keeping them.
        AtEnd,
    };

    enum class Connection {
        Shared, // other statements run on the connection between two insert() (an import's look-ups)
        // Nothing else runs on it from an insert() to the next flush(): with kept numbers the
        // records then go in one statement where the engine streams them (Engine::load).
        Alone,
    };

    // `columns`: the table's columns written, in the order of the values handed over.
    BulkWriter(Database& db, const TableInfo& table, QStringList columns, Numbers numbers = Numbers::Given,
               Indexes indexes = Indexes::EachRecord, Connection connection = Connection::Shared);
    ~BulkWriter();
    BulkWriter(const BulkWriter&) = delete;
    BulkWriter& operator=(const BulkWriter&) = delete;

    // Adds a record: `values` holds one value per column. `recordNo` is used with Numbers::Kept.
    void insert(const BulkValue* values, qint64 recordNo = 0);
    // Adds records by a statement of the caller's own on the same connection (an INSERT ... SELECT
    // of a whole table from a file attached to it): runs `insertAll` once the writer has done what
    // it does before its first insert(). Every record the statement added is then told with
    // added(), its values as insert() takes them, before finish().
    void insertBy(const std::function<void()>& insertAll);
    void added(const BulkValue* values);
    // Sets the columns of the record `recordNo`. On a table whose records carry a lock only while
    // its Lock is empty, which it leaves as it is: false when a workstation holds the record (or it
    // is gone), and nothing was written.
    bool update(qint64 recordNo, const BulkValue* values);
    // Writes the records still gathered, so that reads in the transaction find them (their counts
    // are written by finish()).
    void flush();
    // Writes the records still gathered and the counts of the records added, and, with kept
    // numbers, moves the numbering on. Call it before the transaction ends.
    void finish();

    // The caller's transaction is taken back, or was already by the engine (SQLite ends the whole
    // transaction when a statement that writes is interrupted): what the writer paused or took
    // away comes back with it, so the writer writes nothing more, not even when it goes.
    void abandon();

    qint64 inserted() const { return inserted_; }
    qint64 updated() const { return updated_; }

private:
    void bind(Engine::Statement& statement, int first, const BulkValue* values) const;
    std::unique_ptr<Engine::Statement> insertStatement(int rows);
    void beforeFirstInsert();
    bool loading();
    void pauseCounting();
    void count(const BulkValue* values);
    void resumeCounting();
    void takeIndexesAway();
    void remakeIndexes();
    void pauseWordIndexing();
    qint64 highestRecordNo();
    void indexWords();
    void resumeWordIndexing();

    Database& db_;
    const TableInfo& table_;
    QStringList columns_;
    QList<bool> isNumber_;
    Numbers numbers_;
    Indexes indexes_;
    Connection connection_;
    std::unique_ptr<Engine::Load> load_; // the records streamed since the last flush()
    bool noLoad_ = false;                // the engine streams none
    int rowsPerInsert_;
    std::unique_ptr<Engine::Statement> insert_; // of rowsPerInsert_ records
    std::unique_ptr<Engine::Statement> update_;
    // The records gathered for the next insert of several records.
    QList<QString> texts_;
    QList<double> values_;
    QList<qint64> recordNos_;
    int gathered_ = 0;
    qint64 inserted_ = 0;
    qint64 updated_ = 0;
    // Where the engine's add counting is paused (Engine::pauseAddCounting): the statements that
    // resume it, and the records added meanwhile, in all and (stock items) by vendor.
    bool countingAsked_ = false;
    QStringList resumeCounting_;
    bool byVendor_ = false; // stock items: counted by vendor too
    int vendorAt_ = -1;     // the vendor column among columns_

    qint64 counted_ = 0;
    QHash<QString, qint64> countedByVendor_;
    // The statements that make again the indexes taken away from an empty table
    // (Engine::bulkIndexRebuild); empty while they are there.
    QStringList remakeIndexes_;
    // Where the engine's word indexing is paused (Engine::bulkWordIndexing): the records numbered
    // above wordsAfter_ are not in the word index yet.
    Engine::WordIndexing words_;
    bool wordsPaused_ = false;
    qint64 wordsAfter_ = 0;
};
