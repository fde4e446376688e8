#pragma once

#include <QString>

// One line of a selection list (the stock list, a vendor list, the ledger of a stock item): the
// text it shows and the key of its record, so that choosing the line opens exactly that record
// whatever its text holds; and, for a list ordered by another column first, that column as the
// order compares it (`lead`: a vendor's AddressLine1).
struct ListEntry {
    QString text;
    QString key;
    QString lead;

    // Stock list entry: StockRef, " | ", Description. `trimmed`: both columns without blanks at
    // both ends (the Stock Record window); else as stored. The key is StockRef as stored.
    static ListEntry stock(const QString& stockRef, const QString& description, bool trimmed);
    // Vendor list entry: AddressLine1, " | ", SupplierID, both as stored. The key is SupplierID, the
    // lead AddressLine1.
    static ListEntry vendor(const QString& addressLine1, const QString& supplierId);
};

// `text` without blanks (spaces) at both ends; other characters kept: how a list entry's columns
// and a ledger line's stock ID and date are trimmed.
QString trimBlanks(const QString& text);
