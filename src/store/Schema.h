#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// The tables, columns and key indexes of the inventory database. Engine-neutral: the SQL
// text that creates them lives with the engine (SqliteEngine).

enum class ColumnType { Text, Number };

struct ColumnInfo {
    QString name;
    ColumnType type = ColumnType::Text;
};

struct TableInfo {
    QString name;
    QList<ColumnInfo> columns; // every column the program binds, in table order

    const ColumnInfo* column(const QString& columnName) const; // nullptr when the table has none
};

// An index that only makes reads fast, never asked for by name: the order of a list, one
// vendor's stock items, the records that hold a lock.
struct ReadIndex {
    struct Column {
        QString name;
        bool ignoreCase = false; // in key order: without regard to letter case
    };
    QString name;
    QString table;
    QList<Column> columns;
    bool heldOnly = false; // only the records whose Lock is not empty
    int since = 1;         // the schema version that brought it
};

// The words of some columns of a table, by which the find fields suggest records: each word a
// column holds, without regard to letter case or accents, found by its start. Each engine keeps
// it in its own way (a full-text table on the file, an index of text-search vectors on a server),
// right after every add, change and delete of a record.
struct WordIndex {
    QString name;      // "StockWords"
    QString table;     // "Stock"
    QString key;       // the key column, whose start is looked up as well: "StockRef"
    QStringList words; // the columns whose words are indexed
    QStringList shown; // the columns a suggestion shows after the key
};

struct IndexInfo {
    QString name;   // the name the program asks for ("StockRef")
    QString table;  // "Stock"
    QString column; // "StockRef"
    bool unique = false;
};

namespace Schema {

// Each table also has the surrogate column RecordNo: it gives the table's own order, the order
// in which records were added.
inline constexpr auto recordNoColumn = "RecordNo";
// The lock column of Stock and Supplier: empty while the record is free, else the lock
// characters of the workstation that holds it.
inline constexpr auto lockColumn = "Lock";
// Version 1: the tables and their key indexes. Version 2: the read indexes (readIndexes()).
// Version 3: the record counts (countsTable). Version 4: the word indexes (wordIndexes()).
// Version 5: the register of workstations (workstationsTable).
inline constexpr int version = 5;

// How many records each selection list has, kept by the database itself (triggers of each engine)
// in the same transaction as every add and delete of a record, and every change of a stock item's
// vendor: a list knows its length without counting its records. One row per list: "Stock" (every
// stock item) and "Supplier" (every vendor) with an empty Vendor; "StockSupplier" once per vendor
// ID that stock items name (Vendor: the Supplier column exactly, letter case included).
inline constexpr auto countsTable = "RecordCounts";
inline constexpr auto countsListColumn = "List";
inline constexpr auto countsVendorColumn = "Vendor";
inline constexpr auto countsRecordsColumn = "Records";
inline constexpr int countsSince = 3;

// The workstations that have the database open, one row per run of the program (Session, made
// up when the run first opens the database): its lock characters, who and where it is, and
// when it started and was last seen (milliseconds since 1970, UTC). A run adds its row, keeps
// LastSeen fresh while it runs and removes the row when it ends; a row left behind is a
// workstation that stopped without ending.
inline constexpr auto workstationsTable = "Workstations";
inline constexpr auto sessionColumn = "Session";
inline constexpr auto lockCharactersColumn = "LockCharacters";
inline constexpr auto hostColumn = "Host";
inline constexpr auto userColumn = "UserName";
inline constexpr auto processColumn = "ProcessId";
inline constexpr auto versionColumn = "ProgramVersion";
inline constexpr auto startedColumn = "StartedAt";
inline constexpr auto lastSeenColumn = "LastSeen";
inline constexpr int workstationsSince = 5;

// The small table that records which version of this schema a database file has, so that a
// later release can upgrade a file one version at a time: one row per setting (Name, Value).
inline constexpr auto metaTable = "Meta";
inline constexpr auto metaNameColumn = "Name";
inline constexpr auto metaValueColumn = "Value";
inline constexpr auto versionSetting = "SchemaVersion";

const TableInfo& stock();
const TableInfo& supplier();
const TableInfo& stockTransactions();
const TableInfo* table(const QString& name); // nullptr for an unknown table
const QList<const TableInfo*>& tables();     // Stock, Supplier, StockTransactions

// The key indexes, which cursors choose by name.
const QList<IndexInfo>& indexes();
const QList<ReadIndex>& readIndexes();
// The word indexes (schema version 4): StockWords over Stock, SupplierWords over Supplier.
const QList<WordIndex>& wordIndexes();
const WordIndex& stockWords();
const WordIndex& supplierWords();
inline constexpr int wordsSince = 4;
const IndexInfo* index(const QString& name); // nullptr for an unknown index name
// The unique key index of `table` ("StockRef" of Stock); nullptr when it has none.
const IndexInfo* keyIndex(const TableInfo& table);
// True for a column some index is over: keys compare without regard to letter case.
bool isKeyColumn(const TableInfo& table, const QString& column);
// True for a table whose records carry a lock (Stock, Supplier).
bool hasLock(const TableInfo& table);

// What a column of a new record holds until it is set: an empty text, or 0 for a number.
QVariant defaultValue(const ColumnInfo& column);

} // namespace Schema
