/*
 * Builds statement text by filling brace names in a pattern. Caller slots are tried first and
 * their text is inserted verbatim; a name of the schema is inserted quoted; any other name throws
 * std::logic_error. The set of schema names is gathered once from Schema's constants and lists.
 * The quoting helpers double any embedded double quote.
 */
#include "store/SqlText.h"

#include <QSet>
#include <stdexcept>

#include "store/Schema.h"

namespace {

// Every name of the schema a statement may name in braces.
const QSet<QString>& schemaNames() {
    // Built on the first call only, from the Meta, counts and workstations constants plus every
    // table, column, key index, read index and word index name.
    static const QSet<QString> names = [] {
        QSet<QString> all{
            QLatin1String(Schema::recordNoColumn),       QLatin1String(Schema::metaTable),
            QLatin1String(Schema::metaNameColumn),       QLatin1String(Schema::metaValueColumn),
            QLatin1String(Schema::countsTable),          QLatin1String(Schema::countsListColumn),
            QLatin1String(Schema::countsVendorColumn),   QLatin1String(Schema::countsRecordsColumn),
            QLatin1String(Schema::workstationsTable),    QLatin1String(Schema::sessionColumn),
            QLatin1String(Schema::lockCharactersColumn), QLatin1String(Schema::hostColumn),
            QLatin1String(Schema::userColumn),           QLatin1String(Schema::processColumn),
            QLatin1String(Schema::versionColumn),        QLatin1String(Schema::startedColumn),
            QLatin1String(Schema::lastSeenColumn)};
        for (const TableInfo* table : Schema::tables()) {
            all.insert(table->name);
            for (const ColumnInfo& column : table->columns)
                all.insert(column.name);
        }
        for (const IndexInfo& index : Schema::indexes())
            all.insert(index.name);
        for (const ReadIndex& index : Schema::readIndexes())
            all.insert(index.name);
        for (const WordIndex& index : Schema::wordIndexes())
            all.insert(index.name);
        return all;
    }();
    return names;
}

// The message quotes the whole pattern, so the faulty statement can be found.
[[noreturn]] void mistake(const char* what, QLatin1StringView pattern) {
    throw std::logic_error(std::string("SqlText: ") + what + " in \"" + std::string(pattern.data()) + '"');
}

} // namespace

namespace SqlText {

// Scans for each '{' and the next '}' after it, copies the literal text in between, and looks the
// name up among the slots (the first match wins) before the schema names. Braces have no escape: a
// stray '}' is copied as is, and "{}" is an empty name that throws. For example "DROP INDEX
// {index}" with index set to "\"X\"" yields DROP INDEX "X".
QString statement(const char* pattern, std::initializer_list<Slot> fills) {
    const QLatin1StringView text(pattern);
    QString sql;
    sql.reserve(text.size() + 64);
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('}'), open);
        if (close < 0)
            mistake("a brace left open", text);
        sql += text.sliced(from, open - from);
        const QLatin1StringView name = text.sliced(open + 1, close - open - 1);
        const Slot* slot = nullptr;
        for (const Slot& candidate : fills) {
            if (name == QLatin1StringView(candidate.name)) {
                slot = &candidate;
                break;
            }
        }
        if (slot != nullptr)
            sql += slot->text;
        else if (schemaNames().contains(name))
            sql += quoted(name);
        else
            mistake("a name that is neither a slot nor a name of the schema", text);
        from = close + 1;
    }
    // Copies the text after the last closing brace, or the whole pattern when it has no braces.
    sql += text.sliced(from);
    return sql;
}

// An embedded quote is doubled: a"b becomes "a""b".
QString quoted(const QString& identifier) {
    QString text = identifier;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString quotedList(const QStringList& identifiers) {
    QStringList quotedNames;
    quotedNames.reserve(identifiers.size());
    for (const QString& name : identifiers)
        quotedNames.append(quoted(name));
    return quotedNames.join(QLatin1String(", "));
}

// A count of 0 or less gives an empty string; a count of 3 gives "?, ?, ?".
QString placeholders(qsizetype count) {
    QString text;
    for (qsizetype i = 0; i < count; ++i)
        text += i == 0 ? QLatin1String("?") : QLatin1String(", ?");
    return text;
}

// An empty column list gives an empty string.
QString boundEquals(const QStringList& columns, const char* separator) {
    QStringList terms;
    terms.reserve(columns.size());
    for (const QString& column : columns)
        terms.append(quoted(column) + QLatin1String(" = ?"));
    return terms.join(QLatin1StringView(separator));
}

} // namespace SqlText
