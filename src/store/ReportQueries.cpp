#include "store/ReportQueries.h"

#include <cmath>

#include "store/Database.h"
#include "store/Engine.h"
#include "store/SqlText.h"

namespace {

using Row = Engine::Row;

ReportQueries::Number numberAt(const Row& row, int column) {
    if (row.isNumber(column)) {
        const double value = row.number(column);
        if (std::isfinite(value))
            return {value, true, {}};
    }
    return {0, false, row.text(column)};
}

// Whether an outer join found its partner, read as a number (1 or 0) so that every engine hands
// it on alike: the partner's RecordNo, which every record has, is not NULL. `alias` is "v" or "s".
QString foundColumn(const char* alias) {
    return SqlText::statement("CASE WHEN {alias}.{RecordNo} IS NULL THEN 0 ELSE 1 END",
                              {{"alias", QLatin1String(alias)}});
}

bool found(const Row& row, int column) {
    return row.number(column) != 0;
}

// The item's columns from `first` on: StockRef, Description, StockQuantity, CostValueEach,
// RetailValueEach.
ReportQueries::Item itemAt(const Row& row, int first) {
    return {row.text(first), row.text(first + 1), numberAt(row, first + 2), numberAt(row, first + 3),
            numberAt(row, first + 4)};
}

// The item's columns, for {items} in the statements below.
QString itemColumns() {
    return SqlText::statement("s.{StockRef}, s.{Description}, s.{StockQuantity}, s.{CostValueEach}, "
                              "s.{RetailValueEach}");
}

} // namespace

namespace ReportQueries {

QString stockValueStatement(const Engine& engine, Grouping grouping) {
    // The vendor of an item: the ON compares the key column with the item's column, so the
    // comparison takes the key column's collation and the key index serves it.
    if (grouping == Grouping::ByVendor)
        return SqlText::statement(
            "SELECT {found}, v.{SupplierID}, v.{AddressLine1}, {items} FROM {Stock} AS s "
            "LEFT JOIN {Supplier} AS v ON v.{SupplierID} = s.{Supplier} AND s.{Supplier} <> '' "
            "ORDER BY (v.{RecordNo} IS NULL), {name}, v.{SupplierID}, s.{StockRef}, s.{RecordNo}",
            {{"found", foundColumn("v")},
             {"items", itemColumns()},
             {"name", engine.ignoringCase(SqlText::statement("v.{AddressLine1}"))}});
    // Locations that differ only in letter case stand side by side, each a group of its own.
    return SqlText::statement(
        "SELECT s.{Location}, {items} FROM {Stock} AS s "
        "ORDER BY {location}, s.{Location}, s.{StockRef}, s.{RecordNo}",
        {{"items", itemColumns()}, {"location", engine.ignoringCase(SqlText::statement("s.{Location}"))}});
}

void stockValue(Database& db, Grouping grouping, const std::function<void(const GroupedItem&)>& visit) {
    const QString sql = stockValueStatement(db.engine(), grouping);
    if (grouping == Grouping::ByVendor) {
        db.readRows(sql, {}, [&](const Row& row) {
            const bool known = found(row, 0);
            visit({known, known ? row.text(1) : QStringView(), known ? row.text(2) : QStringView(),
                   itemAt(row, 3)});
        });
        return;
    }
    db.readRows(sql, {}, [&](const Row& row) {
        const QStringView location = row.text(0);
        visit({true, location, location, itemAt(row, 1)});
    });
}

QString lowStockStatement(const Engine& engine) {
    return SqlText::statement(
        "SELECT s.{StockRef}, s.{Description}, s.{StockQuantity}, s.{Supplier}, {found}, v.{SupplierID}, "
        "v.{AddressLine1}, v.{Telephone} FROM {Stock} AS s "
        "LEFT JOIN {Supplier} AS v ON v.{SupplierID} = s.{Supplier} AND s.{Supplier} <> '' "
        "WHERE {quantity} <= ? ORDER BY {quantity}, s.{StockRef}, s.{RecordNo}",
        {{"found", foundColumn("v")},
         {"quantity", engine.numberOrZero(SqlText::statement("s.{StockQuantity}"))}});
}

void lowStock(Database& db, double threshold, const std::function<void(const LowItem&)>& visit) {
    db.readRows(lowStockStatement(db.engine()), {threshold}, [&](const Row& row) {
        const bool vendorFound = found(row, 4);
        const auto vendorText = [&](int column) { return vendorFound ? row.text(column) : QStringView(); };
        visit({row.text(0), row.text(1), numberAt(row, 2), row.text(3), vendorFound, vendorText(5),
               vendorText(6), vendorText(7)});
    });
}

bool vendorItems(Database& db, const QString& supplierId, const std::function<void(const Vendor&)>& vendor,
                 const std::function<void(const Item&)>& visit) {
    // One row for a vendor without items, its item columns NULL.
    const QString sql = SqlText::statement(
        "SELECT v.{SupplierID}, v.{AddressLine1}, v.{AddressLine2}, v.{AddressLine3}, v.{AddressLine4}, "
        "v.{AddressLine5}, v.{Telephone}, v.{Fax}, {found}, {items} FROM {Supplier} AS v "
        "LEFT JOIN {Stock} AS s ON v.{SupplierID} = s.{Supplier} "
        "WHERE v.{SupplierID} = ? ORDER BY s.{StockRef}, s.{RecordNo}",
        {{"found", foundColumn("s")}, {"items", itemColumns()}});
    bool first = true;
    db.readRows(sql, {supplierId}, [&](const Row& row) {
        if (first) {
            first = false;
            Vendor record;
            record.supplierId = row.text(0).toString();
            for (int i = 0; i < 5; ++i)
                record.addressLines[std::size_t(i)] = row.text(1 + i).toString();
            record.telephone = row.text(6).toString();
            record.fax = row.text(7).toString();
            vendor(record);
        }
        if (found(row, 8))
            visit(itemAt(row, 9));
    });
    return !first;
}

} // namespace ReportQueries
