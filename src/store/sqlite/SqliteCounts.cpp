#include "store/sqlite/SqliteCounts.h"

namespace SqliteCounts {

// One trigger a row: SQLite writes in place, so a transaction of many adds costs one small write
// each. A count row that is missing is made by the first add it counts.
QStringList triggers() {
    const QString add =
        QStringLiteral("INSERT INTO \"RecordCounts\" (\"List\", \"Vendor\", \"Records\") VALUES %1 "
                       "ON CONFLICT (\"List\", \"Vendor\") DO UPDATE SET \"Records\" = \"Records\" + 1");
    return {
        QStringLiteral("CREATE TRIGGER \"StockAdded\" AFTER INSERT ON \"Stock\" BEGIN ") +
            add.arg(QLatin1String("('Stock', '', 1), ('StockSupplier', NEW.\"Supplier\", 1)")) +
            QStringLiteral("; END"),
        QStringLiteral("CREATE TRIGGER \"StockRemoved\" AFTER DELETE ON \"Stock\" BEGIN "
                       "UPDATE \"RecordCounts\" SET \"Records\" = \"Records\" - 1 WHERE "
                       "(\"List\" = 'Stock' AND \"Vendor\" = '') OR (\"List\" = 'StockSupplier' AND "
                       "\"Vendor\" = OLD.\"Supplier\"); "
                       "END"),
        QStringLiteral("CREATE TRIGGER \"StockVendorChanged\" AFTER UPDATE OF \"Supplier\" ON \"Stock\" "
                       "WHEN OLD.\"Supplier\" IS NOT NEW.\"Supplier\" BEGIN "
                       "UPDATE \"RecordCounts\" SET \"Records\" = \"Records\" - 1 "
                       "WHERE \"List\" = 'StockSupplier' AND \"Vendor\" = OLD.\"Supplier\"; ") +
            add.arg(QLatin1String("('StockSupplier', NEW.\"Supplier\", 1)")) + QStringLiteral("; END"),
        QStringLiteral("CREATE TRIGGER \"SupplierAdded\" AFTER INSERT ON \"Supplier\" BEGIN ") +
            add.arg(QLatin1String("('Supplier', '', 1)")) + QStringLiteral("; END"),
        QStringLiteral("CREATE TRIGGER \"SupplierRemoved\" AFTER DELETE ON \"Supplier\" BEGIN "
                       "UPDATE \"RecordCounts\" SET \"Records\" = \"Records\" - 1 "
                       "WHERE \"List\" = 'Supplier' AND \"Vendor\" = ''; END"),
    };
}

} // namespace SqliteCounts
