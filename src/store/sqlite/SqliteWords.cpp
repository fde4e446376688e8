/*
 * Builds the SQL text of the full-text word indexes. Each WordIndex gets an FTS5 table whose
 * content is the record table itself, keyed by RecordNo. Triggers mirror every insert and delete
 * into it, and every update of the key or word columns. Bulk writes drop the insert trigger and
 * later index the new records in one statement. Further statements refill or check an index, build
 * the suggestion query and build the text it matches.
 */
#include "store/sqlite/SqliteWords.h"

#include "store/Schema.h"
#include "store/SqlText.h"

namespace SqliteWords {

namespace {

// "NEW"."A", "NEW"."B" for the word columns of `index`, prefixed by `row` (NEW or OLD).
QString valuesOf(const WordIndex& index, const char* row) {
    // For words A and B with row NEW, this gives NEW."A", NEW."B", assuming quoted adds double
    // quotes.
    QStringList values;
    for (const QString& column : index.words)
        values.append(QLatin1String(row) + QLatin1Char('.') + SqlText::quoted(column));
    return values.join(QLatin1String(", "));
}

QString added(const WordIndex& index) {
    // The full-text rowid is the record's RecordNo, the column named as content_rowid, so a match
    // leads back to its record.
    return SqlText::statement("INSERT INTO {index} (rowid, {columns}) VALUES (NEW.{RecordNo}, {values})",
                              {{"index", SqlText::quoted(index.name)},
                               {"columns", SqlText::quotedList(index.words)},
                               {"values", valuesOf(index, "NEW")}});
}

// A table whose content is the records' own table forgets a record's words only when told the
// words it had.
QString removed(const WordIndex& index) {
    // The first column named after the table itself takes the 'delete' command. The values must be
    // the old ones exactly as indexed; other values would leave the old words findable.
    return SqlText::statement(
        "INSERT INTO {index} ({index}, rowid, {columns}) VALUES ('delete', OLD.{RecordNo}, {values})",
        {{"index", SqlText::quoted(index.name)},
         {"columns", SqlText::quotedList(index.words)},
         {"values", valuesOf(index, "OLD")}});
}

QStringList tableAndTriggers(const WordIndex& index) {
    const QString name = SqlText::quoted(index.name);
    QStringList changed;
    // One condition per word column. IS NOT counts NULL to NULL as no change, where != would give
    // NULL and skip the trigger.
    for (const QString& column : index.words)
        changed.append(
            SqlText::statement("OLD.{column} IS NOT NEW.{column}", {{"column", SqlText::quoted(column)}}));
    // The table must come before its triggers, which name it. The update trigger removes the old
    // words before adding the new ones.
    return {
        SqlText::statement("CREATE VIRTUAL TABLE {index} USING fts5({columns}, content={table}, "
                           "content_rowid={RecordNo}, tokenize='unicode61 remove_diacritics 2', "
                           "prefix='1 2 3')",
                           {{"index", name},
                            {"columns", SqlText::quotedList(index.words)},
                            {"table", SqlText::quoted(index.table)}}),
        addTrigger(index),
        SqlText::statement("CREATE TRIGGER {trigger} AFTER DELETE ON {table} BEGIN {removed}; END",
                           {{"trigger", SqlText::quoted(index.name + QLatin1String("Removed"))},
                            {"table", SqlText::quoted(index.table)},
                            {"removed", removed(index)}}),
        // Only a change of the words' columns touches the index: taking and releasing a lock does not.
        SqlText::statement("CREATE TRIGGER {trigger} AFTER UPDATE OF {RecordNo}, {columns} ON {table} "
                           "WHEN OLD.{RecordNo} IS NOT NEW.{RecordNo} OR {changed} BEGIN {removed}; "
                           "{added}; END",
                           {{"trigger", SqlText::quoted(index.name + QLatin1String("Changed"))},
                            {"table", SqlText::quoted(index.table)},
                            {"columns", SqlText::quotedList(index.words)},
                            {"changed", changed.join(QLatin1String(" OR "))},
                            {"removed", removed(index)},
                            {"added", added(index)}}),
    };
}

} // namespace

// The name ends in "Added", which dropAddTrigger must repeat exactly.
QString addTrigger(const WordIndex& index) {
    return SqlText::statement("CREATE TRIGGER {trigger} AFTER INSERT ON {table} BEGIN {added}; END",
                              {{"trigger", SqlText::quoted(index.name + QLatin1String("Added"))},
                               {"table", SqlText::quoted(index.table)},
                               {"added", added(index)}});
}

QString dropAddTrigger(const WordIndex& index) {
    return SqlText::statement("DROP TRIGGER {trigger}",
                              {{"trigger", SqlText::quoted(index.name + QLatin1String("Added"))}});
}

// The one parameter is the highest RecordNo before the bulk write. With 500 bound, records 501 to
// 600 are indexed at once.
QString indexAfter(const WordIndex& index) {
    return SqlText::statement("INSERT INTO {index} (rowid, {columns}) SELECT {RecordNo}, {columns} FROM {table} "
                              "WHERE {RecordNo} > ?",
                              {{"index", SqlText::quoted(index.name)},
                               {"columns", SqlText::quotedList(index.words)},
                               {"table", SqlText::quoted(index.table)}});
}

QStringList create() {
    QStringList statements;
    // Four statements per index, in the order tableAndTriggers gives them.
    for (const WordIndex& index : Schema::wordIndexes())
        statements.append(tableAndTriggers(index));
    return statements;
}

QStringList createFilled() {
    QStringList statements = create();
    // The rebuild statements follow every table and trigger, so each index is filled from records
    // that already exist.
    for (const WordIndex& index : Schema::wordIndexes())
        statements.append(rebuild(index));
    return statements;
}

QString rebuild(const WordIndex& index) {
    // The FTS5 'rebuild' command empties the index and reads every record of its content table
    // again.
    return SqlText::statement("INSERT INTO {index} ({index}) VALUES ('rebuild')",
                              {{"index", SqlText::quoted(index.name)}});
}

QString check(const WordIndex& index) {
    // The FTS5 'integrity-check' command makes this insert fail when the index and the table
    // disagree.
    return SqlText::statement("INSERT INTO {index} ({index}) VALUES ('integrity-check')",
                              {{"index", SqlText::quoted(index.name)}});
}

// The records whose key starts with the text typed, in key order (the key index, from the text to
// the text followed by the highest character), then those whose words start with every word
// typed, the first found (the full-text table in record order) in key order.
QString suggestStatement(const WordIndex& index, bool byWords) {
    // The key comes first, so in the outer select column 1 is the part tag (0 for key, 1 for
    // words), column 2 is RecordNo and column 3 is the key.
    const QStringList shown = QStringList{index.key} + index.shown;
    const QString columns = SqlText::quotedList(shown);
    // The LIMIT sits in a subquery because an ORDER BY or LIMIT at the end of a compound select
    // applies to all of it. Parameters run in order: low key, high key, limit, then match text and
    // limit.
    QString sql = SqlText::statement(
        "SELECT 0, {RecordNo}, {columns} FROM (SELECT {RecordNo}, {columns} FROM "
        "{table} WHERE {key} >= ? AND {key} < ? ORDER BY {key} LIMIT ?)",
        {{"columns", columns}, {"table", SqlText::quoted(index.table)}, {"key", SqlText::quoted(index.key)}});
    if (byWords) {
        QStringList prefixed;
        for (const QString& column : shown)
            prefixed.append(QLatin1String("t.") + SqlText::quoted(column));
        // The full-text hits are limited before the join. UNION ALL keeps a record that both parts
        // find, once under each tag.
        sql += SqlText::statement(
            " UNION ALL SELECT 1, t.{RecordNo}, {columns} FROM (SELECT rowid AS r FROM {index} WHERE {index} "
            "MATCH ? LIMIT ?) AS w JOIN {table} AS t ON t.{RecordNo} = w.r",
            {{"columns", prefixed.join(QLatin1String(", "))},
             {"index", SqlText::quoted(index.name)},
             {"table", SqlText::quoted(index.table)}});
    }
    // Sorting by tag then key lists every key hit before any word hit.
    return sql + QLatin1String(" ORDER BY 1, 3");
}

QString matchText(const QStringList& words) {
    QStringList terms;
    for (const QString& word : words) {
        QString quoted = word;
        // Embedded quotes are doubled and the trailing * makes each term a prefix. ["ca", "2\"x"]
        // gives "ca"* "2""x"*, and terms separated by blanks must all match. An empty list gives
        // an empty text.
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        terms.append(QLatin1Char('"') + quoted + QLatin1String("\"*"));
    }
    return terms.join(QLatin1Char(' '));
}

} // namespace SqliteWords
