#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <functional>

class Database;
class Engine;

// The rows of the program's three reports. Each report is one query: the engine joins the
// tables, picks the rows and puts them in the report's order; the rows are handed on one by one
// as they are read, nothing kept. Texts are valid only during the call. An item's vendor is
// found as the key index compares keys, without regard to letter case (as the Stock Record
// window shows it). Every read throws StoreError when the engine fails.
namespace ReportQueries {

// The value of a number column. A value that is no finite number (a text in a number column of
// the database file, NaN or an infinity on a server) counts as 0.
struct Number {
    double value = 0; // 0 when it is not a number
    bool isNumber = true;
    QStringView stored; // what the column holds, when it is not a number
};

struct Item {
    QStringView stockRef;
    QStringView description;
    Number quantity;
    Number costEach;
    Number retailEach;
};

enum class Grouping { ByVendor, ByLocation };

// An item of the stock value report and the group it stands in.
struct GroupedItem {
    // False for the items without a vendor or whose vendor is not on file (by vendor only): they
    // come after every other group, as one group.
    bool known = true;
    // By vendor: the vendor's SupplierID and AddressLine1; by location: the Location, as stored.
    QStringView groupKey;
    QStringView groupName;
    Item item;
};

// Every stock item, group after group: vendors by first address line (letter case aside) and
// ID, locations by their text (letter case aside; texts that differ only in case are groups of
// their own, side by side); in each group the items by StockRef.
void stockValue(Database& db, Grouping grouping, const std::function<void(const GroupedItem&)>& visit);

// The statement stockValue() runs on `engine`: what a tool runs to read the same rows.
QString stockValueStatement(const Engine& engine, Grouping grouping);

struct LowItem {
    QStringView stockRef;
    QStringView description;
    Number quantity;
    QStringView supplier; // the item's Supplier as stored
    bool vendorFound = false;
    QStringView vendorId;   // SupplierID of the vendor found
    QStringView vendorName; // its AddressLine1
    QStringView telephone;
};

// The items whose quantity (0 when it is not a number) is at most `threshold`, by quantity,
// then by StockRef.
void lowStock(Database& db, double threshold, const std::function<void(const LowItem&)>& visit);
// The statement lowStock() runs on `engine`, the threshold its one bound value.
QString lowStockStatement(const Engine& engine);

struct Vendor {
    QString supplierId;
    std::array<QString, 5> addressLines;
    QString telephone;
    QString fax;
};

// The vendor of `supplierId` (as keys compare), handed to `vendor` first, then its items by
// StockRef. False, with nothing handed on, when no vendor has that ID.
bool vendorItems(Database& db, const QString& supplierId, const std::function<void(const Vendor&)>& vendor,
                 const std::function<void(const Item&)>& visit);

} // namespace ReportQueries
