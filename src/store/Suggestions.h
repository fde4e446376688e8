#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class Database;
struct WordIndex;

// One record a find field suggests: its key as stored and the columns shown after it.
struct Suggestion {
    QString key;
    QStringList shown;
    // "key | column | column", each trimmed of blanks at both ends.
    QString text() const;
};

// The records a find field suggests for a text typed: first those whose key starts with the text
// (in key order), then those where every word typed starts a word of the indexed columns
// (Schema::wordIndexes), without regard to letter case or accents; each record once, at most
// `limit` of them. One bound query: nothing typed becomes part of its text.
namespace Suggestions {

inline constexpr int limit = 20;

// The words of a text as the word indexes take them: the runs of letters, digits and marks.
QStringList words(QStringView typed);

// Throws StoreError when the engine fails.
QList<Suggestion> find(Database& db, const WordIndex& index, const QString& typed, int most = limit);

} // namespace Suggestions
