#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Database;
class RecordCursor;

// One goods-received record (a row of StockTransactions), its values as a field shows them.
struct LedgerRecord {
    QString stockId;     // the StockRef of its item, without blanks at both ends
    QString date;        // "yyyy/mm/dd"
    QString quantity;    // QuantityReceived
    QString comment;     // the whole comment
    QString stockDateId; // the key: LedgerLine::stockDateId(stockId, date)
};

// The goods-received ledger of the stock items: reading one item's records, adding one and
// removing one, on a cursor over StockTransactions (datStockTransactions). Stock IDs and
// StockDateIDs compare as keys do, without regard to letter case.
//
// Every operation throws StoreError when the engine fails.
class Ledger {
public:
    explicit Ledger(std::shared_ptr<Database> db);
    ~Ledger();
    Ledger(const Ledger&) = delete;
    Ledger& operator=(const Ledger&) = delete;

    using Visitor = std::function<void(LedgerRecord&& record)>;
    // Hands on the records of the item `stockId` in "StockID" index order: one seek of the
    // item's first record, then a walk that stops at the first record of another item, so only
    // the pages that hold the item's records are read, never the whole table.
    void read(const QString& stockId, const Visitor& visit);
    // Stores `record` at once. An item has one record per date: when the unique "StockDateID"
    // index already holds its key (added here or on another workstation), nothing is stored and
    // StoreError::Kind::Duplicate is thrown.
    void add(const LedgerRecord& record);
    // Deletes the record whose StockDateID is `stockDateId` and gives it back as it was stored;
    // nullopt, and nothing deleted, when there is none (removed elsewhere meanwhile).
    std::optional<LedgerRecord> remove(const QString& stockDateId);

private:
    LedgerRecord current() const;

    std::unique_ptr<RecordCursor> lines_;
};
