#pragma once

#include <QList>
#include <QString>

#include "shell/KeyedListModel.h"

class Database;

// The lines of the program's selection lists, read in one pass over the columns they show,
// each line with its record's key.
namespace ListEntries {

// Blanks (spaces) removed at both ends; other characters kept.
QString trimBlanks(const QString& text);

// Stock list entry: StockRef, " | ", Description. `trimmed`: both columns without blanks at
// both ends (the Stock Record window); else as stored. The key is StockRef as stored.
QString stockEntry(const QString& stockRef, const QString& description, bool trimmed);
QList<KeyedListModel::Line> stockLines(Database& db, bool trimmed);

// Vendor list entry: AddressLine1, " | ", SupplierID, both as stored. The key is SupplierID.
QString vendorEntry(const QString& addressLine1, const QString& supplierId);
QList<KeyedListModel::Line> vendorLines(Database& db);

} // namespace ListEntries
