#pragma once

#include <QString>
#include <QStringList>

struct WordIndex;

// The word indexes of a database on a server (Schema::wordIndexes): an index of the text-search
// vector of each record's word columns, letter case and accents left out, which the server keeps
// with every write of the table. No extension of the server is needed.
namespace PostgresWords {

QStringList create();

// The suggestion query of `index` (Engine::suggestStatement).
QString suggestStatement(const WordIndex& index, bool byWords);
// The text-search query for `words`: every word found by its start.
QString queryText(const QStringList& words);

} // namespace PostgresWords
