/*
 * Holds the schema's fixed catalogue as function-local statics built on first call: the three
 * tables with their typed columns, the key indexes, the read indexes and the two word indexes.
 * Lookups by name are linear scans over these short lists and hand back pointers into the statics,
 * so those pointers stay valid for the rest of the run. List order carries meaning: tables() fixes
 * the order in which tables are created, and keyIndex() takes the first unique index of a table in
 * indexes() order.
 */
#include "store/Schema.h"

namespace {

// Column names are Latin-1 literals; text() and number() differ only in the ColumnType they set.
ColumnInfo text(const char* name) {
    return {QString::fromLatin1(name), ColumnType::Text};
}

ColumnInfo number(const char* name) {
    return {QString::fromLatin1(name), ColumnType::Number};
}

} // namespace

// Names compare exactly, letter case included; the pointer returned points into `columns` and
// lives as long as this TableInfo.
const ColumnInfo* TableInfo::column(const QString& columnName) const {
    for (const ColumnInfo& c : columns) {
        if (c.name == columnName)
            return &c;
    }
    return nullptr;
}

namespace Schema {

const TableInfo& stock() {
    // The column order here is the table order: SchemaText::create() emits the columns in this
    // order right after RecordNo, and the "Lock" entry is what hasLock() looks for.
    static const TableInfo table{QStringLiteral("Stock"),
                                 {text("StockRef"), text("Description"), number("StockQuantity"),
                                  text("Location"), number("RetailValueEach"), number("CostValueEach"),
                                  text("Supplier"), text("Lock")}};
    return table;
}

const TableInfo& supplier() {
    static const TableInfo table{QStringLiteral("Supplier"),
                                 {text("SupplierID"), text("AddressLine1"), text("AddressLine2"),
                                  text("AddressLine3"), text("AddressLine4"), text("AddressLine5"),
                                  text("Telephone"), text("Fax"), text("Lock")}};
    return table;
}

const TableInfo& stockTransactions() {
    static const TableInfo table{
        QStringLiteral("StockTransactions"),
        {text("StockId"), text("Date"), number("QuantityReceived"), text("Comment"), text("StockDateID")}};
    return table;
}

const QList<const TableInfo*>& tables() {
    // This order (Stock, Supplier, StockTransactions) is the order in which create() makes the
    // tables.
    static const QList<const TableInfo*> all{&stock(), &supplier(), &stockTransactions()};
    return all;
}

// An exact, case-sensitive compare against each table name; an unknown name yields nullptr.
const TableInfo* table(const QString& name) {
    for (const TableInfo* t : tables()) {
        if (t->name == name)
            return t;
    }
    return nullptr;
}

const QList<IndexInfo>& indexes() {
    // Each entry is name, table, column, unique. StockTransactions has two entries, and only
    // StockDateID is unique, so it is the one keyIndex() returns for that table.
    static const QList<IndexInfo> all{
        {QStringLiteral("StockRef"), QStringLiteral("Stock"), QStringLiteral("StockRef"), true},
        {QStringLiteral("VendorID"), QStringLiteral("Supplier"), QStringLiteral("SupplierID"), true},
        {QStringLiteral("StockID"), QStringLiteral("StockTransactions"), QStringLiteral("StockId"), false},
        {QStringLiteral("StockDateID"), QStringLiteral("StockTransactions"), QStringLiteral("StockDateID"),
         true},
    };
    return all;
}

const QList<ReadIndex>& readIndexes() {
    using Column = ReadIndex::Column;
    // Each entry is name, table, columns, heldOnly, since. All four have since 2, which is exactly
    // what SchemaText's step to version 2 selects; heldOnly makes a partial index over the rows
    // whose Lock is not empty.
    static const QList<ReadIndex> all{
        // The vendor lists: by first address line without regard to letter case, then by ID.
        {QStringLiteral("VendorName"),
         QStringLiteral("Supplier"),
         {Column{QStringLiteral("AddressLine1"), true}, Column{QStringLiteral("SupplierID"), true}},
         false,
         2},
        // One vendor's stock items (the vendor ID exactly), in stock ID order.
        {QStringLiteral("StockSupplier"),
         QStringLiteral("Stock"),
         {Column{QStringLiteral("Supplier"), false}, Column{QStringLiteral("StockRef"), true}},
         false,
         2},
        // The records some workstation holds: clearing all locks and the first free record scan
        // touch only these.
        {QStringLiteral("StockHeld"),
         QStringLiteral("Stock"),
         {Column{QStringLiteral("Lock"), false}},
         true,
         2},
        {QStringLiteral("SupplierHeld"),
         QStringLiteral("Supplier"),
         {Column{QStringLiteral("Lock"), false}},
         true,
         2},
    };
    return all;
}

const WordIndex& stockWords() {
    // The fields are name, table, key, words, shown: Supplier is indexed for its words but not
    // shown in a suggestion.
    static const WordIndex index{
        QStringLiteral("StockWords"),
        QStringLiteral("Stock"),
        QStringLiteral("StockRef"),
        {QStringLiteral("Description"), QStringLiteral("Location"), QStringLiteral("Supplier")},
        {QStringLiteral("Description"), QStringLiteral("Location")}};
    return index;
}

const WordIndex& supplierWords() {
    static const WordIndex index{QStringLiteral("SupplierWords"),
                                 QStringLiteral("Supplier"),
                                 QStringLiteral("SupplierID"),
                                 {QStringLiteral("AddressLine1"), QStringLiteral("AddressLine2"),
                                  QStringLiteral("AddressLine3"), QStringLiteral("AddressLine4"),
                                  QStringLiteral("AddressLine5"), QStringLiteral("Telephone"),
                                  QStringLiteral("Fax")},
                                 {QStringLiteral("AddressLine1"), QStringLiteral("AddressLine3")}};
    return index;
}

const QList<WordIndex>& wordIndexes() {
    // The list holds copies of the two WordIndex values, built once from stockWords() and
    // supplierWords().
    static const QList<WordIndex> all{stockWords(), supplierWords()};
    return all;
}

// Returns the first unique entry for the table: StockRef for Stock, VendorID for Supplier and
// StockDateID for StockTransactions; nullptr only for a table no unique entry names.
const IndexInfo* keyIndex(const TableInfo& table) {
    for (const IndexInfo& i : indexes()) {
        if (i.unique && i.table == table.name)
            return &i;
    }
    return nullptr;
}

const IndexInfo* index(const QString& name) {
    for (const IndexInfo& i : indexes()) {
        if (i.name == name)
            return &i;
    }
    return nullptr;
}

// Only indexes() is searched, unique or not, so StockTransactions.StockId counts as a key column
// even though its index is not unique, while the read-index columns (Stock.Supplier,
// Supplier.AddressLine1) do not; create() gives key columns the key collation.
bool isKeyColumn(const TableInfo& table, const QString& column) {
    for (const IndexInfo& i : indexes()) {
        if (i.table == table.name && i.column == column)
            return true;
    }
    return false;
}

// True for Stock and Supplier, false for StockTransactions, since only the first two list a column
// named exactly "Lock".
bool hasLock(const TableInfo& table) {
    return table.column(QLatin1String(lockColumn)) != nullptr;
}

QVariant defaultValue(const ColumnInfo& column) {
    // An empty text, never a null QString: no column holds NULL.
    return column.type == ColumnType::Number ? QVariant(0.0) : QVariant(QStringLiteral(""));
}

} // namespace Schema
