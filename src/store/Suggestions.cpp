#include "store/Suggestions.h"

#include <QSet>
#include <QSqlQuery>
#include <QVariantList>
#include <algorithm>

#include "store/Database.h"
#include "store/Schema.h"

namespace {

bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c.isMark();
}

// More words than anyone types into a find field are left out: each one is a term of the query.
constexpr qsizetype wordLimit = 8;

} // namespace

QString Suggestion::text() const {
    QStringList parts{key.trimmed()};
    for (const QString& column : shown)
        parts.append(column.trimmed());
    return parts.join(QLatin1String(" | "));
}

namespace Suggestions {

QStringList words(QStringView typed) {
    QStringList found;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= typed.size(); ++i) {
        const bool inWord = i < typed.size() && isWordCharacter(typed.at(i));
        if (inWord && start < 0)
            start = i;
        if (!inWord && start >= 0) {
            const QStringView word = typed.sliced(start, i - start);
            // A word of marks alone holds nothing to find.
            if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); }))
                found.append(word.toString());
            start = -1;
            if (found.size() == wordLimit)
                break;
        }
    }
    return found;
}

QList<Suggestion> find(Database& db, const WordIndex& index, const QString& typed, int most) {
    QList<Suggestion> found;
    if (typed.isEmpty() || most <= 0)
        return found;
    const QStringList typedWords = words(typed);
    const bool byWords = !typedWords.isEmpty();
    QVariantList values{typed, QString(typed + QChar(0xFFFF)), most};
    if (byWords)
        // A record found by its key too is left out below: as many more as there can be of those.
        values << db.engine().wordQuery(typedWords) << 2 * most;
    QSet<qint64> seen;
    QSqlQuery query = db.exec(db.engine().suggestStatement(index, byWords), values);
    while (query.next()) {
        const qint64 recordNo = query.value(1).toLongLong();
        const QString key = query.value(2).toString();
        // The key range may hold keys that sort there without starting with the text.
        if (query.value(0).toInt() == 0 && !key.startsWith(typed, Qt::CaseInsensitive))
            continue;
        if (found.size() == most || seen.contains(recordNo))
            continue;
        seen.insert(recordNo);
        Suggestion suggestion{key, {}};
        for (int column = 3; column < 3 + int(index.shown.size()); ++column)
            suggestion.shown.append(query.value(column).toString());
        found.append(suggestion);
    }
    return found;
}

} // namespace Suggestions
