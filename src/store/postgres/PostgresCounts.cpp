#include "store/postgres/PostgresCounts.h"

namespace PostgresCounts {

// Adds and deletes are counted once a statement, from the records it added or deleted: a server
// keeps every version of a row a transaction changes until the transaction ends, so a transaction
// of many statements that each changed the same count row would slow down with every one. A
// change of a stock item's vendor is counted for that row.
QStringList triggers() {
    // The counts of the records the statement changed (added or deleted) in the list of every
    // record, and for stock items in the list of each vendor's.
    const auto countsOf = [](const char* list, bool byVendor) {
        QString counts = QStringLiteral("SELECT '%1'::text AS \"List\", ''::text AS \"Vendor\", count(*) AS "
                                        "\"Records\" FROM \"Changed\"")
                             .arg(QLatin1String(list));
        if (byVendor)
            counts +=
                QStringLiteral(" UNION ALL SELECT 'StockSupplier', \"Supplier\", count(*) FROM \"Changed\" "
                               "GROUP BY \"Supplier\"");
        return counts;
    };
    const auto added = [&](const char* list, bool byVendor) {
        return QStringLiteral("INSERT INTO \"RecordCounts\" (\"List\", \"Vendor\", \"Records\") %1 "
                              "ON CONFLICT (\"List\", \"Vendor\") DO UPDATE SET \"Records\" = "
                              "\"RecordCounts\".\"Records\" + EXCLUDED.\"Records\"")
            .arg(countsOf(list, byVendor));
    };
    const auto removed = [&](const char* list, bool byVendor) {
        return QStringLiteral("UPDATE \"RecordCounts\" AS c SET \"Records\" = c.\"Records\" - d.\"Records\" "
                              "FROM (%1) AS d WHERE c.\"List\" = d.\"List\" AND c.\"Vendor\" = d.\"Vendor\"")
            .arg(countsOf(list, byVendor));
    };
    const auto function = [](const char* name, const QString& body) {
        return QStringLiteral("CREATE FUNCTION \"%1\"() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN %2; "
                              "RETURN NULL; END $body$")
            .arg(QLatin1String(name), body);
    };
    const auto statementTrigger = [](const char* name, const char* when, const char* table,
                                     const char* records) {
        return QStringLiteral("CREATE TRIGGER \"%1\" AFTER %2 ON \"%3\" REFERENCING %4 TABLE AS \"Changed\" "
                              "FOR EACH STATEMENT EXECUTE FUNCTION \"%1\"()")
            .arg(QLatin1String(name), QLatin1String(when), QLatin1String(table), QLatin1String(records));
    };
    return {
        function("StockAdded", added("Stock", true)),
        statementTrigger("StockAdded", "INSERT", "Stock", "NEW"),
        function("StockRemoved", removed("Stock", true)),
        statementTrigger("StockRemoved", "DELETE", "Stock", "OLD"),
        function("SupplierAdded", added("Supplier", false)),
        statementTrigger("SupplierAdded", "INSERT", "Supplier", "NEW"),
        function("SupplierRemoved", removed("Supplier", false)),
        statementTrigger("SupplierRemoved", "DELETE", "Supplier", "OLD"),
        // Both rows changed by one statement, in the order of their keys, so that two vendor
        // changes the other way round never wait for each other.
        function(
            "StockVendorChanged",
            QStringLiteral("INSERT INTO \"RecordCounts\" (\"List\", \"Vendor\", \"Records\") VALUES "
                           "('StockSupplier', NEW.\"Supplier\", 0) ON CONFLICT DO NOTHING; "
                           "UPDATE \"RecordCounts\" SET \"Records\" = \"Records\" + CASE WHEN \"Vendor\" = "
                           "NEW.\"Supplier\" THEN 1 ELSE -1 END WHERE \"List\" = 'StockSupplier' AND "
                           "\"Vendor\" IN (OLD.\"Supplier\", NEW.\"Supplier\")")),
        QStringLiteral(
            "CREATE TRIGGER \"StockVendorChanged\" AFTER UPDATE OF \"Supplier\" ON \"Stock\" FOR EACH ROW "
            "WHEN (OLD.\"Supplier\" IS DISTINCT FROM NEW.\"Supplier\") "
            "EXECUTE FUNCTION \"StockVendorChanged\"()"),
    };
}

} // namespace PostgresCounts
