#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

class Database;

// The entries of one selection list (the stock list, one vendor's stock items, the vendor list),
// read in pages over the index of the list's order, so that a list of any length is shown at
// once: its count first, then only the entries that come into view.
//
// Order: stock lists by StockRef; the vendor list by AddressLine1 without regard to letter
// case, then by SupplierID; keys compare as the database compares them. An entry's place in
// that order is its `lead` (a vendor's AddressLine1; empty in stock lists) and its key, which
// no two entries share, so a page is read from the entry next to it ("keyset" pages): no entry
// is read twice and none is passed over, whatever other workstations add or delete meanwhile.
//
// Each read is one statement, or several inside reading(); no read lock outlives the call.
// Every read throws StoreError when the engine fails.
class ListPages {
public:
    struct Entry {
        QString text; // the line shown
        QString key;  // StockRef or SupplierID as stored
        QString lead; // the order's column before the key: a vendor's AddressLine1
    };
    // The entries after `entry` (nullptr: from the first on), `entry` itself too when
    // `inclusive`.
    struct From {
        const Entry* entry = nullptr;
        bool inclusive = false;
    };

    // Every stock item, or with `supplier` only the items whose Supplier is exactly that vendor
    // ID (letter case included), by StockRef. `trimmed`: both columns of an entry without
    // blanks at both ends (the Stock Record window), else as stored.
    static ListPages stock(std::shared_ptr<Database> db, bool trimmed, std::optional<QString> supplier = {});
    // Every vendor, by AddressLine1 and SupplierID.
    static ListPages vendors(std::shared_ptr<Database> db);

    // The entry of a record as this list shows it: a stock item's StockRef and Description, or a
    // vendor's SupplierID and AddressLine1.
    Entry entryOf(const QString& key, const QString& shownColumn) const;

    // How many entries the list has.
    int count() const;
    // Up to `limit` entries from `from` on and before `to` (nullptr: to the last), in the list's
    // order, the first `offset` of them skipped.
    QList<Entry> after(From from, const Entry* to, int limit, int offset = 0) const;
    // The last `limit` entries before `to` (nullptr: up to the last) and after `from` (nullptr:
    // from the first), in the list's order.
    QList<Entry> before(const Entry* to, const Entry* from, int limit) const;
    // How many entries stand after `from` and before `to` (nullptr: the list's start, its end).
    int countBetween(const Entry* from, const Entry* to) const;
    // The entry of `key` in this list (compared as keys compare); nullopt when the list has none.
    std::optional<Entry> find(const QString& key) const;
    // The first entry from `from` on (nullptr: from the first) whose text starts with `prefix`
    // without regard to letter case; nullopt when no entry from there on does.
    std::optional<Entry> firstStartingWith(const QString& prefix, const Entry* from) const;
    // Negative, zero or positive as `a` stands before, at or after `b` in the list's order.
    int compare(const Entry& a, const Entry& b) const;
    // Runs `work` (reads of this list only) in one read transaction: every read in it sees the
    // database in the same state.
    void reading(const std::function<void()>& work) const;

private:
    ListPages(std::shared_ptr<Database> db, bool vendors, bool trimmed, std::optional<QString> supplier);

    QString where(const QStringList& conditions) const;
    void addFrom(QStringList& conditions, QVariantList& values, From from) const;
    void addTo(QStringList& conditions, QVariantList& values, const Entry* to) const;
    QList<Entry> read(const QStringList& conditions, const QVariantList& values, bool descending, int limit,
                      int offset) const;
    int countWhere(const QStringList& conditions, const QVariantList& values) const;

    std::shared_ptr<Database> db_;
    bool vendors_ = false;
    bool trimmed_ = false;
    std::optional<QString> supplier_;
    QString table_;
    QString keyColumn_;   // quoted
    QString shownColumn_; // quoted: Description, AddressLine1
    QString lead_;        // the lead as the order compares it; empty in stock lists
};
