#pragma once

#include <QString>

// One line of a selection list (the stock list, a vendor combo): the text it shows and the key
// of its record, so that choosing the line opens exactly that record whatever its text holds.
struct ListEntry {
    QString text;
    QString key;
};

// The lines of the program's selection lists, made from the columns they show (ListPages reads
// them).
namespace ListEntries {

// Blanks (spaces) removed at both ends; other characters kept.
QString trimBlanks(const QString& text);

// Stock list entry: StockRef, " | ", Description. `trimmed`: both columns without blanks at
// both ends (the Stock Record window); else as stored. The key is StockRef as stored.
QString stockEntry(const QString& stockRef, const QString& description, bool trimmed);
// Vendor list entry: AddressLine1, " | ", SupplierID, both as stored. The key is SupplierID.
QString vendorEntry(const QString& addressLine1, const QString& supplierId);

} // namespace ListEntries
