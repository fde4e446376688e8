#include "store/ReportQueries.h"

#include <cmath>

#include "store/Database.h"
#include "store/Engine.h"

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
// it on alike: `alias`'s RecordNo, which every record has, is not NULL.
QString foundColumn(const char* alias) {
    return QLatin1String("CASE WHEN ") + QLatin1String(alias) +
           QLatin1String(".\"RecordNo\" IS NULL THEN 0 ELSE 1 END");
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

const auto itemColumns = "s.\"StockRef\", s.\"Description\", s.\"StockQuantity\", s.\"CostValueEach\", "
                         "s.\"RetailValueEach\"";

// The vendor of an item: each ON compares the key column with the item's column, so the
// comparison takes the key column's collation and the key index serves it.
const auto vendorOfItem =
    "LEFT JOIN \"Supplier\" AS v ON v.\"SupplierID\" = s.\"Supplier\" AND s.\"Supplier\" <> ''";

} // namespace

namespace ReportQueries {

QString stockValueStatement(const Engine& engine, Grouping grouping) {
    if (grouping == Grouping::ByVendor)
        return QLatin1String("SELECT ") + foundColumn("v") +
               QLatin1String(", v.\"SupplierID\", v.\"AddressLine1\", ") + QLatin1String(itemColumns) +
               QLatin1String(" FROM \"Stock\" AS s ") + QLatin1String(vendorOfItem) +
               QLatin1String(" ORDER BY (v.\"RecordNo\" IS NULL), ") +
               engine.ignoringCase(QStringLiteral("v.\"AddressLine1\"")) +
               QLatin1String(", v.\"SupplierID\", s.\"StockRef\", s.\"RecordNo\"");
    // Locations that differ only in letter case stand side by side, each a group of its own.
    return QLatin1String("SELECT s.\"Location\", ") + QLatin1String(itemColumns) +
           QLatin1String(" FROM \"Stock\" AS s ORDER BY ") +
           engine.ignoringCase(QStringLiteral("s.\"Location\"")) +
           QLatin1String(", s.\"Location\", s.\"StockRef\", s.\"RecordNo\"");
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
    const QString quantity = engine.numberOrZero(QStringLiteral("s.\"StockQuantity\""));
    return QLatin1String("SELECT s.\"StockRef\", s.\"Description\", s.\"StockQuantity\", s.\"Supplier\", ") +
           foundColumn("v") +
           QLatin1String(", v.\"SupplierID\", v.\"AddressLine1\", v.\"Telephone\" FROM \"Stock\" AS s ") +
           QLatin1String(vendorOfItem) + QLatin1String(" WHERE ") + quantity +
           QLatin1String(" <= ? ORDER BY ") + quantity + QLatin1String(", s.\"StockRef\", s.\"RecordNo\"");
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
    const QString sql =
        QLatin1String("SELECT v.\"SupplierID\", v.\"AddressLine1\", v.\"AddressLine2\", v.\"AddressLine3\", "
                      "v.\"AddressLine4\", v.\"AddressLine5\", v.\"Telephone\", v.\"Fax\", ") +
        foundColumn("s") + QLatin1String(", ") + QLatin1String(itemColumns) +
        QLatin1String(" FROM \"Supplier\" AS v LEFT JOIN \"Stock\" AS s ON v.\"SupplierID\" = s.\"Supplier\" "
                      "WHERE v.\"SupplierID\" = ? ORDER BY s.\"StockRef\", s.\"RecordNo\"");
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
