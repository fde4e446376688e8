#include "store/SchemaText.h"

#include "store/Schema.h"
#include "store/SqlText.h"

namespace SchemaText {

namespace {

QString collated(const Words& words) {
    return QLatin1String(" COLLATE ") + words.keyCollation;
}

QString readIndexStatement(const Words& words, const ReadIndex& index) {
    QStringList columns;
    for (const ReadIndex::Column& column : index.columns)
        columns.append(SqlText::quoted(column.name) + (column.ignoreCase ? collated(words) : QString()));
    QString statement = QLatin1String("CREATE INDEX IF NOT EXISTS ") + SqlText::quoted(index.name) +
                        QLatin1String(" ON ") + SqlText::quoted(index.table) + QLatin1String(" (") +
                        columns.join(QLatin1String(", ")) + QLatin1Char(')');
    if (index.heldOnly)
        statement += QLatin1String(" WHERE ") + SqlText::quoted(QLatin1String(Schema::lockColumn)) +
                     QLatin1String(" <> ''");
    return statement;
}

QString countsTableStatement(const Words& words) {
    return QLatin1String("CREATE TABLE ") + SqlText::quoted(QLatin1String(Schema::countsTable)) +
           QLatin1String(" (") + SqlText::quoted(QLatin1String(Schema::countsListColumn)) + QLatin1Char(' ') +
           words.text + QLatin1String(" NOT NULL, ") +
           SqlText::quoted(QLatin1String(Schema::countsVendorColumn)) + QLatin1Char(' ') + words.text +
           QLatin1String(" NOT NULL DEFAULT '', ") +
           SqlText::quoted(QLatin1String(Schema::countsRecordsColumn)) + QLatin1Char(' ') + words.integer +
           QLatin1String(" NOT NULL, PRIMARY KEY (") +
           SqlText::quotedList(
               {QLatin1String(Schema::countsListColumn), QLatin1String(Schema::countsVendorColumn)}) +
           QLatin1String("))");
}

// The counts of the records there are: of an empty database, or of one made before the counts.
QString countsFillStatement() {
    const QString stock = SqlText::quoted(Schema::stock().name);
    const QString supplier = SqlText::quoted(QStringLiteral("Supplier"));
    return QLatin1String("INSERT INTO ") + SqlText::quoted(QLatin1String(Schema::countsTable)) +
           QLatin1String(" (") +
           SqlText::quotedList({QLatin1String(Schema::countsListColumn),
                                QLatin1String(Schema::countsVendorColumn),
                                QLatin1String(Schema::countsRecordsColumn)}) +
           QLatin1String(") SELECT 'Stock', '', count(*) FROM ") + stock +
           QLatin1String(" UNION ALL SELECT 'Supplier', '', count(*) FROM ") +
           SqlText::quoted(Schema::supplier().name) + QLatin1String(" UNION ALL SELECT 'StockSupplier', ") +
           supplier + QLatin1String(", count(*) FROM ") + stock + QLatin1String(" GROUP BY ") + supplier;
}

} // namespace

QStringList create(const Words& words) {
    QStringList statements;
    for (const TableInfo* table : Schema::tables()) {
        QStringList columns{SqlText::quoted(QLatin1String(Schema::recordNoColumn)) + QLatin1Char(' ') +
                            words.recordNo};
        for (const ColumnInfo& column : table->columns) {
            QString definition = SqlText::quoted(column.name);
            definition += column.type == ColumnType::Number
                              ? QLatin1Char(' ') + words.number + QLatin1String(" NOT NULL DEFAULT 0")
                              : QLatin1Char(' ') + words.text + QLatin1String(" NOT NULL DEFAULT ''");
            if (Schema::isKeyColumn(*table, column.name))
                definition += collated(words);
            columns.append(definition);
        }
        statements.append(QLatin1String("CREATE TABLE ") + SqlText::quoted(table->name) +
                          QLatin1String(" (") + columns.join(QLatin1String(", ")) + QLatin1Char(')'));
    }
    for (const IndexInfo& index : Schema::indexes()) {
        statements.append(QLatin1String(index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                          SqlText::quoted(index.name) + QLatin1String(" ON ") + SqlText::quoted(index.table) +
                          QLatin1String(" (") + SqlText::quoted(index.column) + QLatin1Char(')'));
    }
    for (const ReadIndex& index : Schema::readIndexes())
        statements.append(readIndexStatement(words, index));
    statements.append(QLatin1String("CREATE TABLE ") + SqlText::quoted(QLatin1String(Schema::metaTable)) +
                      QLatin1String(" (") + SqlText::quoted(QLatin1String(Schema::metaNameColumn)) +
                      QLatin1Char(' ') + words.text + QLatin1String(" NOT NULL PRIMARY KEY, ") +
                      SqlText::quoted(QLatin1String(Schema::metaValueColumn)) + QLatin1Char(' ') +
                      words.text + QLatin1String(" NOT NULL)"));
    statements.append(countsTableStatement(words));
    statements.append(countsFillStatement());
    return statements;
}

namespace {

// Version 2: the read indexes.
QStringList toVersion2(const Words& words) {
    QStringList statements;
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

QStringList upgrade(const Words& words, int fromVersion) {
    switch (fromVersion + 1) {
    case 2:
        return toVersion2(words);
    case 3:
        return toVersion3(words);
    default:
        return {};
    }
}

} // namespace SchemaText
