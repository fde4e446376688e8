/*
 * Turns the Schema catalogue into SQL statements in one engine's Words, writing every statement
 * through SqlText::statement so that schema names are quoted and slots filled. create() lists the
 * whole current schema in dependency order: tables, then key indexes, read indexes, Meta, the
 * counts table with its first fill, and the workstations table. indexesOf() gives matching drop
 * and create statements for the indexes of one table, and upgrade() gives the single step from one
 * schema version to the next. The word indexes and the triggers of the counts are not written
 * here.
 */
#include "store/SchemaText.h"

#include "store/Schema.h"
#include "store/SqlText.h"

namespace SchemaText {

namespace {

QString collated(const Words& words) {
    // The collation name is inserted as given in Words, not quoted, after a leading space.
    return SqlText::statement(" COLLATE {collation}", {{"collation", words.keyCollation}});
}

// Only ignoreCase columns get the collation. VendorName, for example, becomes CREATE INDEX IF NOT
// EXISTS "VendorName" ON "Supplier" ("AddressLine1" COLLATE c, "SupplierID" COLLATE c), where c is
// keyCollation. IF NOT EXISTS lets the statement run again over a database that already has the
// index.
QString readIndexStatement(const Words& words, const ReadIndex& index) {
    QStringList columns;
    for (const ReadIndex::Column& column : index.columns)
        columns.append(SqlText::quoted(column.name) + (column.ignoreCase ? collated(words) : QString()));
    return SqlText::statement(
        "CREATE INDEX IF NOT EXISTS {index} ON {table} ({columns}){held}",
        {{"index", SqlText::quoted(index.name)},
         {"table", SqlText::quoted(index.table)},
         {"columns", columns.join(QLatin1String(", "))},
         {"held", index.heldOnly ? SqlText::statement(" WHERE {Lock} <> ''") : QString()}});
}

// Unlike the read indexes this has no IF NOT EXISTS, so it fails on a database that already has an
// index of that name.
QString keyIndexStatement(const IndexInfo& index) {
    return SqlText::statement(index.unique ? "CREATE UNIQUE INDEX {index} ON {table} ({column})"
                                           : "CREATE INDEX {index} ON {table} ({column})",
                              {{"index", SqlText::quoted(index.name)},
                               {"table", SqlText::quoted(index.table)},
                               {"column", SqlText::quoted(index.column)}});
}

// The primary key (List, Vendor) allows one row per list and vendor; the Stock and Supplier lists
// rely on the Vendor default ''.
QString countsTableStatement(const Words& words) {
    return SqlText::statement("CREATE TABLE {RecordCounts} ({List} {text} NOT NULL, {Vendor} {text} NOT NULL "
                              "DEFAULT '', {Records} {integer} NOT NULL, PRIMARY KEY ({List}, {Vendor}))",
                              {{"text", words.text}, {"integer", words.integer}});
}

// The counts of the records there are: of an empty database, or of one made before the counts.
QString countsFillStatement() {
    // On an empty database this inserts ('Stock','',0) and ('Supplier','',0) and no StockSupplier
    // row, because GROUP BY over no rows yields none. Stock items with an empty Supplier are
    // counted under a StockSupplier row whose Vendor is ''.
    return SqlText::statement("INSERT INTO {RecordCounts} ({List}, {Vendor}, {Records}) "
                              "SELECT 'Stock', '', count(*) FROM {Stock} "
                              "UNION ALL SELECT 'Supplier', '', count(*) FROM {Supplier} "
                              "UNION ALL SELECT 'StockSupplier', {Supplier}, count(*) FROM {Stock} "
                              "GROUP BY {Supplier}");
}

// The register of workstations. "IF NOT EXISTS": a file that was set back to an older version by
// hand and upgraded again keeps the rows it has.
QString workstationsTableStatement(const Words& words) {
    return SqlText::statement(
        "CREATE TABLE IF NOT EXISTS {Workstations} ({Session} {text} NOT NULL PRIMARY KEY, "
        "{LockCharacters} {text} NOT NULL DEFAULT '', {Host} {text} NOT NULL DEFAULT '', "
        "{UserName} {text} NOT NULL DEFAULT '', {ProcessId} {integer} NOT NULL DEFAULT 0, "
        "{ProgramVersion} {text} NOT NULL DEFAULT '', {StartedAt} {integer} NOT NULL DEFAULT 0, "
        "{LastSeen} {integer} NOT NULL DEFAULT 0)",
        {{"text", words.text}, {"integer", words.integer}});
}

} // namespace

// Tables come first because every index and the counts fill read them. Each column is NOT NULL
// with a default of 0 or '', and a key column also gets the key collation: Stock's StockRef
// becomes "StockRef" t NOT NULL DEFAULT '' COLLATE c, where t and c are the text type and
// keyCollation.
QStringList create(const Words& words) {
    QStringList statements;
    for (const TableInfo* table : Schema::tables()) {
        // RecordNo is always the first column and takes its whole definition from Words.
        QStringList columns{SqlText::statement("{RecordNo} {definition}", {{"definition", words.recordNo}})};
        for (const ColumnInfo& column : table->columns) {
            const bool number = column.type == ColumnType::Number;
            columns.append(SqlText::statement(
                number ? "{column} {type} NOT NULL DEFAULT 0{collation}"
                       : "{column} {type} NOT NULL DEFAULT ''{collation}",
                {{"column", SqlText::quoted(column.name)},
                 {"type", number ? words.number : words.text},
                 {"collation", Schema::isKeyColumn(*table, column.name) ? collated(words) : QString()}}));
        }
        statements.append(SqlText::statement(
            "CREATE TABLE {table} ({columns})",
            {{"table", SqlText::quoted(table->name)}, {"columns", columns.join(QLatin1String(", "))}}));
    }
    for (const IndexInfo& index : Schema::indexes())
        statements.append(keyIndexStatement(index));
    for (const ReadIndex& index : Schema::readIndexes())
        statements.append(readIndexStatement(words, index));
    // Meta gets one row per setting, its Name as primary key.
    statements.append(SqlText::statement(
        "CREATE TABLE {Meta} ({Name} {text} NOT NULL PRIMARY KEY, {Value} {text} NOT NULL)",
        {{"text", words.text}}));
    statements.append(countsTableStatement(words));
    statements.append(countsFillStatement());
    statements.append(workstationsTableStatement(words));
    return statements;
}

// drop[i] takes away the index that create[i] makes, with key indexes first and read indexes
// after; a table with no indexes, or an unknown name, gives two empty lists.
Indexes indexesOf(const Words& words, const QString& table) {
    Indexes indexes;
    const auto add = [&indexes](const QString& name, const QString& create) {
        indexes.drop.append(SqlText::statement("DROP INDEX {index}", {{"index", SqlText::quoted(name)}}));
        indexes.create.append(create);
    };
    for (const IndexInfo& index : Schema::indexes()) {
        if (index.table == table)
            add(index.name, keyIndexStatement(index));
    }
    for (const ReadIndex& index : Schema::readIndexes()) {
        if (index.table == table)
            add(index.name, readIndexStatement(words, index));
    }
    return indexes;
}

namespace {

// Version 2: the read indexes.
QStringList toVersion2(const Words& words) {
    QStringList statements;
    // Only read indexes with since == 2 are picked, which at present is all four.
    for (const ReadIndex& index : Schema::readIndexes()) {
        if (index.since == 2)
            statements.append(readIndexStatement(words, index));
    }
    return statements;
}

// Version 3: the record counts, counted once.
QStringList toVersion3(const Words& words) {
    return {countsTableStatement(words), countsFillStatement()};
}

} // namespace

// The switch is on the target version: from 1 the read indexes, from 2 the counts, from 3 an empty
// list, from 4 the workstations table. From 5, or from any version outside 1 to 4, the list is
// empty as well, so an empty result alone does not tell the cases apart.
QStringList upgrade(const Words& words, int fromVersion) {
    switch (fromVersion + 1) {
    case 2:
        return toVersion2(words);
    case 3:
        return toVersion3(words);
    case 4:
        return {}; // the word indexes: each engine makes its own
    case 5:
        return {workstationsTableStatement(words)};
    default:
        return {};
    }
}

} // namespace SchemaText
