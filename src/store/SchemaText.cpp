#include "store/SchemaText.h"

#include "store/Schema.h"
#include "store/SqlText.h"

namespace SchemaText {

namespace {

QString collated(const Words& words) {
    return SqlText::statement(" COLLATE {collation}", {{"collation", words.keyCollation}});
}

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

} // namespace

QStringList create(const Words& words) {
    QStringList statements;
    for (const TableInfo* table : Schema::tables()) {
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
    for (const IndexInfo& index : Schema::indexes()) {
        statements.append(SqlText::statement(index.unique
                                                 ? "CREATE UNIQUE INDEX {index} ON {table} ({column})"
                                                 : "CREATE INDEX {index} ON {table} ({column})",
                                             {{"index", SqlText::quoted(index.name)},
                                              {"table", SqlText::quoted(index.table)},
                                              {"column", SqlText::quoted(index.column)}}));
    }
    for (const ReadIndex& index : Schema::readIndexes())
        statements.append(readIndexStatement(words, index));
    statements.append(SqlText::statement(
        "CREATE TABLE {Meta} ({Name} {text} NOT NULL PRIMARY KEY, {Value} {text} NOT NULL)",
        {{"text", words.text}}));
    return statements;
}

QStringList upgrade(const Words& words, int fromVersion) {
    QStringList statements;
    for (const ReadIndex& index : Schema::readIndexes()) {
        if (index.since == fromVersion + 1)
            statements.append(readIndexStatement(words, index));
    }
    return statements;
}

} // namespace SchemaText
