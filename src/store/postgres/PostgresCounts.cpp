#include "store/postgres/PostgresCounts.h"

#include "store/SqlText.h"

namespace PostgresCounts {

namespace {

QString name(const char* text) {
    return SqlText::quoted(QLatin1String(text));
}

// The counts of the records a statement changed (its transition table "Changed") in the list of
// every record, and for stock items in the list of each vendor's.
QString countsOf(const char* list, bool byVendor) {
    return SqlText::statement(
        "SELECT {list}::text AS {List}, ''::text AS {Vendor}, count(*) AS {Records} FROM {changed}{byVendor}",
        {{"list", QLatin1Char('\'') + QLatin1String(list) + QLatin1Char('\'')},
         {"changed", name("Changed")},
         {"byVendor", byVendor ? SqlText::statement(" UNION ALL SELECT 'StockSupplier', {Supplier}, count(*) "
                                                    "FROM {changed} GROUP BY {Supplier}",
                                                    {{"changed", name("Changed")}})
                               : QString()}});
}

QString added(const char* list, bool byVendor) {
    return SqlText::statement("INSERT INTO {RecordCounts} ({List}, {Vendor}, {Records}) {counts} "
                              "ON CONFLICT ({List}, {Vendor}) DO UPDATE SET {Records} = "
                              "{RecordCounts}.{Records} + EXCLUDED.{Records}",
                              {{"counts", countsOf(list, byVendor)}});
}

QString removed(const char* list, bool byVendor) {
    return SqlText::statement("UPDATE {RecordCounts} AS c SET {Records} = c.{Records} - d.{Records} "
                              "FROM ({counts}) AS d WHERE c.{List} = d.{List} AND c.{Vendor} = d.{Vendor}",
                              {{"counts", countsOf(list, byVendor)}});
}

QString function(const char* trigger, const QString& body) {
    return SqlText::statement(
        "CREATE FUNCTION {trigger}() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN {body}; RETURN NULL; "
        "END $body$",
        {{"trigger", name(trigger)}, {"body", body}});
}

QString statementTrigger(const char* trigger, const char* when, const char* table, const char* records) {
    return SqlText::statement("CREATE TRIGGER {trigger} AFTER {when} ON {table} REFERENCING {records} TABLE "
                              "AS {changed} FOR EACH STATEMENT EXECUTE FUNCTION {trigger}()",
                              {{"trigger", name(trigger)},
                               {"when", QLatin1String(when)},
                               {"table", name(table)},
                               {"records", QLatin1String(records)},
                               {"changed", name("Changed")}});
}

} // namespace

// Adds and deletes are counted once a statement, from the records it added or deleted: a server
// keeps every version of a row a transaction changes until the transaction ends, so a transaction
// of many statements that each changed the same count row would slow down with every one. A
// change of a stock item's vendor is counted for that row.
QStringList triggers() {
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
        function("StockVendorChanged",
                 SqlText::statement(
                     "INSERT INTO {RecordCounts} ({List}, {Vendor}, {Records}) VALUES ('StockSupplier', "
                     "NEW.{Supplier}, 0) ON CONFLICT DO NOTHING; UPDATE {RecordCounts} SET {Records} = "
                     "{Records} + CASE WHEN {Vendor} = NEW.{Supplier} THEN 1 ELSE -1 END WHERE {List} = "
                     "'StockSupplier' AND {Vendor} IN (OLD.{Supplier}, NEW.{Supplier})")),
        SqlText::statement(
            "CREATE TRIGGER {trigger} AFTER UPDATE OF {Supplier} ON {Stock} FOR EACH ROW "
            "WHEN (OLD.{Supplier} IS DISTINCT FROM NEW.{Supplier}) EXECUTE FUNCTION {trigger}()",
            {{"trigger", name("StockVendorChanged")}}),
    };
}

} // namespace PostgresCounts
