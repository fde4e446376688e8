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
