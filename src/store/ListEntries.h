#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;

// One line of a selection list (the stock list, a vendor combo): the text it shows and the key
// of its record, so that choosing the line opens exactly that record whatever its text holds.
struct ListEntry {
    QString text;
    QString key;
};

// The lines of the program's selection lists, read in one pass over the columns they show, in
// the table's own order (the lists sort them).
namespace ListEntries {

// Blanks (spaces) removed at both ends; other characters kept.
QString trimBlanks(const QString& text);

// Stock list entry: StockRef, " | ", Description. `trimmed`: both columns without blanks at
// both ends (the Stock Record window); else as stored. The key is StockRef as stored.
QString stockEntry(const QString& stockRef, const QString& description, bool trimmed);
// Vendor list entry: AddressLine1, " | ", SupplierID, both as stored. The key is SupplierID.
QString vendorEntry(const QString& addressLine1, const QString& supplierId);

using Visitor = std::function<void(ListEntry&& entry)>;

// Every stock item's entry; with `supplier`, only the items whose Supplier is exactly that
// vendor ID, letter case included. Throws StoreError.
void readStock(Database& db, bool trimmed, const Visitor& visit, const std::optional<QString>& supplier = {});
QList<ListEntry> stock(Database& db, bool trimmed, const std::optional<QString>& supplier = {});
// Every vendor's entry. Throws StoreError.
void readVendors(Database& db, const Visitor& visit);
QList<ListEntry> vendors(Database& db);

} // namespace ListEntries
