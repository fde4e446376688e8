#include "store/postgres/PostgresWords.h"

#include "store/Schema.h"
#include "store/SqlText.h"

namespace PostgresWords {

namespace {

// The accented Latin letters (lower case) and the letters they are accented forms of, for
// translate(): "é" is "e". Made from the letters' decompositions, so both lists are the same length.
struct Accents {
    QString accented;
    QString plain;
};

const Accents& accents() {
    static const Accents lists = [] {
        Accents made;
        for (char16_t code = 0xC0; code <= 0x24F; ++code) {
            const QChar letter(code);
            if (!letter.isLower())
                continue;
            const QString parts = QString(letter).normalized(QString::NormalizationForm_D);
            if (parts.size() < 2 || parts.at(0).unicode() >= 0x80 || !parts.at(0).isLetter())
                continue;
            made.accented += letter;
            made.plain += parts.at(0);
        }
        return made;
    }();
    return lists;
}

QString literal(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// `text` (SQL) in lower case without accents.
QString folded(const QString& text) {
    return SqlText::statement(
        "translate(lower({text}), {accented}, {plain})",
        {{"text", text}, {"accented", literal(accents().accented)}, {"plain", literal(accents().plain)}});
}

// The vector of the words of a record: the index is over exactly this expression, and the query
// names it the same way so that the server uses the index.
QString vectorOf(const WordIndex& index) {
    QStringList columns;
    for (const QString& column : index.words)
        columns.append(SqlText::quoted(column));
    return SqlText::statement("to_tsvector('simple'::regconfig, {words})",
                              {{"words", folded(columns.join(QLatin1String(" || ' ' || ")))}});
}

} // namespace

QStringList create() {
    QStringList statements;
    for (const WordIndex& index : Schema::wordIndexes())
        statements.append(SqlText::statement("CREATE INDEX {index} ON {table} USING gin (({vector}))",
                                             {{"index", SqlText::quoted(index.name)},
                                              {"table", SqlText::quoted(index.table)},
                                              {"vector", vectorOf(index)}}));
    return statements;
}

QString suggestStatement(const WordIndex& index, bool byWords) {
    const QString columns = SqlText::quotedList(QStringList{index.key} + index.shown);
    QString sql = SqlText::statement(
        "(SELECT 0, {RecordNo}, {columns} FROM {table} WHERE {key} >= ? AND {key} < ? "
        "ORDER BY {key} LIMIT ?)",
        {{"columns", columns}, {"table", SqlText::quoted(index.table)}, {"key", SqlText::quoted(index.key)}});
    if (!byWords)
        return sql;
    sql += SqlText::statement(" UNION ALL (SELECT 1, {RecordNo}, {columns} FROM {table} WHERE {vector} @@ "
                              "to_tsquery('simple'::regconfig, {query}) LIMIT ?)",
                              {{"columns", columns},
                               {"table", SqlText::quoted(index.table)},
                               {"vector", vectorOf(index)},
                               {"query", folded(QStringLiteral("?::text"))}});
    return sql + QLatin1String(" ORDER BY 1, 3");
}

QString queryText(const QStringList& words) {
    // The words hold only letters, digits and marks (Suggestions::words): nothing in them is an
    // operator of a text-search query.
    QStringList terms;
    for (const QString& word : words)
        terms.append(word + QLatin1String(":*"));
    return terms.join(QLatin1String(" & "));
}

} // namespace PostgresWords
