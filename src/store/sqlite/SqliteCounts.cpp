/*
 * Builds the SQL text of the triggers that keep the RecordCounts rows in step with the Stock and
 * Supplier tables. Adding a Stock record raises the overall Stock count and the count for that
 * record's supplier. Deleting it lowers both, and a change of supplier moves one count from the
 * old vendor to the new. addTrigger and dropAddTrigger take the trigger name from addTriggerName,
 * so a dropped add trigger can be created again under the same name.
 */
#include "store/sqlite/SqliteCounts.h"

#include "store/SqlText.h"

namespace SqliteCounts {

namespace {

// Counts `rows` (the VALUES of count rows) one more each.
QString added(const char* rows) {
    // Each VALUES tuple is (list, vendor, count). A missing row is inserted with count 1; an
    // existing row gets its Records raised by one. For example, the first Stock add inserts
    // ('Stock', '', 1), and each later add makes it 2, 3 and so on.
    return SqlText::statement("INSERT INTO {RecordCounts} ({List}, {Vendor}, {Records}) VALUES {rows} "
                              "ON CONFLICT ({List}, {Vendor}) DO UPDATE SET {Records} = {Records} + 1",
                              {{"rows", SqlText::statement(rows)}});
}

// The add trigger of each counted table.
const char* addTriggerName(const QString& table) {
    // Only these two tables get a name; nullptr marks a table whose records are not counted, which
    // both callers turn into empty text.
    if (table == QLatin1String("Stock"))
        return "StockAdded";
    if (table == QLatin1String("Supplier"))
        return "SupplierAdded";
    return nullptr;
}

} // namespace

QString addTrigger(const QString& table) {
    const char* name = addTriggerName(table);
    if (name == nullptr)
        return {};
    // A Stock add changes two rows: the list total, which is kept under vendor '', and the row for
    // the new record's Supplier.
    return SqlText::statement("CREATE TRIGGER {trigger} AFTER INSERT ON {table} BEGIN {count}; END",
                              {{"trigger", SqlText::quoted(QLatin1String(name))},
                               {"table", SqlText::quoted(table)},
                               {"count", table == QLatin1String("Stock")
                                             ? added("('Stock', '', 1), ('StockSupplier', NEW.{Supplier}, 1)")
                                             : added("('Supplier', '', 1)")}});
}

QString dropAddTrigger(const QString& table) {
    const char* name = addTriggerName(table);
    if (name == nullptr)
        return {};
    return SqlText::statement("DROP TRIGGER {trigger}", {{"trigger", SqlText::quoted(QLatin1String(name))}});
}

// One trigger a row: SQLite writes in place, so a transaction of many adds costs one small write
// each. A count row that is missing is made by the first add it counts.
QStringList triggers() {
    // Delete and update triggers only subtract from rows that exist. The IS NOT test also counts a
    // change to or from NULL as a change of supplier.
    return {
        addTrigger(QStringLiteral("Stock")),
        SqlText::statement("CREATE TRIGGER {trigger} AFTER DELETE ON {Stock} BEGIN UPDATE {RecordCounts} SET "
                           "{Records} = {Records} - 1 WHERE ({List} = 'Stock' AND {Vendor} = '') OR "
                           "({List} = 'StockSupplier' AND {Vendor} = OLD.{Supplier}); END",
                           {{"trigger", SqlText::quoted(QStringLiteral("StockRemoved"))}}),
        SqlText::statement("CREATE TRIGGER {trigger} AFTER UPDATE OF {Supplier} ON {Stock} "
                           "WHEN OLD.{Supplier} IS NOT NEW.{Supplier} BEGIN UPDATE {RecordCounts} SET "
                           "{Records} = {Records} - 1 WHERE {List} = 'StockSupplier' AND "
                           "{Vendor} = OLD.{Supplier}; {count}; END",
                           {{"trigger", SqlText::quoted(QStringLiteral("StockVendorChanged"))},
                            {"count", added("('StockSupplier', NEW.{Supplier}, 1)")}}),
        addTrigger(QStringLiteral("Supplier")),
        SqlText::statement("CREATE TRIGGER {trigger} AFTER DELETE ON {Supplier} BEGIN UPDATE {RecordCounts} "
                           "SET {Records} = {Records} - 1 WHERE {List} = 'Supplier' AND {Vendor} = ''; END",
                           {{"trigger", SqlText::quoted(QStringLiteral("SupplierRemoved"))}}),
    };
}

} // namespace SqliteCounts
