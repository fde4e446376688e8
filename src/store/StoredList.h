#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

#include "store/ListEntry.h"

class Database;

// One selection list as the database holds it (the stock list, one vendor's stock items, the
// vendor list): its order, its length, and its entries read a page at a time over the index of
// that order, so that a list of any length is shown at once.
//
// Order: stock lists by StockRef; the vendor list by AddressLine1 without regard to letter case,
// then by SupplierID; keys compare as the database compares them. An entry's place in that order
// is its `lead` (empty in stock lists) and its key, which no two entries share, so a page is read
// from the entry next to it ("keyset" pages): no entry is read twice and none is passed over,
// whatever other workstations add or delete meanwhile. Nothing here counts records: the length is
// the count the database keeps (Schema::countsTable), and where an entry stands among the others
// is estimated from the texts of the entries around it (fraction, at).
//
// Each read is one statement, or several inside reading(); no read lock outlives the call.
// Every read throws StoreError when the engine fails.
class StoredList {
public:
    // The entries after `entry` (nullptr: from the first on), `entry` itself too when
    // `inclusive`.
    struct From {
        const ListEntry* entry = nullptr;
        bool inclusive = false;
    };

    // Every stock item, or with `supplier` only the items whose Supplier is exactly that vendor
    // ID (letter case included), by StockRef. `trimmed`: both columns of an entry without
    // blanks at both ends (the Stock Record window), else as stored.
    static StoredList stock(std::shared_ptr<Database> db, bool trimmed, std::optional<QString> supplier = {});
    // Every vendor, by AddressLine1 and SupplierID.
    static StoredList vendors(std::shared_ptr<Database> db);

    // The entry of a record as this list shows it: a stock item's StockRef and Description, or a
    // vendor's SupplierID and AddressLine1.
    ListEntry entryOf(const QString& key, const QString& shownColumn) const;

    // How many entries the list has, as the database counts its records (0 when it keeps no count
    // of this list).
    int size() const;
    // Up to `limit` entries from `from` on and before `to` (nullptr: to the last), in the list's
    // order.
    QList<ListEntry> after(From from, const ListEntry* to, int limit) const;
    // The last `limit` entries before `to` (nullptr: up to the last) and after `from` (nullptr:
    // from the first), in the list's order.
    QList<ListEntry> before(const ListEntry* to, const ListEntry* from, int limit) const;
    // The entry of `key` in this list (compared as keys compare); nullopt when the list has none.
    std::optional<ListEntry> find(const QString& key) const;
    // The first entry from `from` on (nullptr: from the first) whose text starts with `prefix`
    // without regard to letter case; nullopt when no entry from there on does.
    std::optional<ListEntry> firstStartingWith(const QString& prefix, const ListEntry* from) const;
    // Negative, zero or positive as `a` stands before, at or after `b` in the list's order.
    int compare(const ListEntry& a, const ListEntry& b) const;
    // Runs `work` (reads of this list only) in one read transaction: every read in it sees the
    // database in the same state.
    void reading(const std::function<void()>& work) const;

    // Where `entry` stands between `lo` and `hi` (nullptr: the list's start, its end), from 0 at
    // lo to 1 at hi, estimated from the texts alone as if the entries were spread evenly over
    // the texts between. Neither reads nor needs the database.
    double fraction(const ListEntry* lo, const ListEntry* hi, const ListEntry& entry) const;
    // The place `fraction` of the way from `lo` to `hi` by the same estimate, as an entry to read
    // from (its text is empty); nullopt when the estimate gives no place strictly between them in
    // the database's order (a server may order punctuation otherwise than the estimate does).
    std::optional<ListEntry> at(const ListEntry* lo, const ListEntry* hi, double fraction) const;

private:
    StoredList(std::shared_ptr<Database> db, bool vendors, bool trimmed, std::optional<QString> supplier);

    QString where(const QStringList& conditions) const;
    void addFrom(QStringList& conditions, QVariantList& values, From from) const;
    void addTo(QStringList& conditions, QVariantList& values, const ListEntry* to) const;
    QList<ListEntry> read(const QStringList& conditions, const QVariantList& values, bool descending,
                          int limit) const;

    std::shared_ptr<Database> db_;
    bool vendors_ = false;
    bool trimmed_ = false;
    std::optional<QString> supplier_;
    QString table_;
    QString keyColumn_;   // quoted
    QString shownColumn_; // quoted: Description, AddressLine1
    QString lead_;        // the lead as the order compares it; empty in stock lists
};
