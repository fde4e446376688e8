#pragma once

#include <QString>
#include <QStringList>

struct WordIndex;

// The word indexes of a database file (Schema::wordIndexes): full-text tables over the words of
// their columns, with the table itself as their content, kept by triggers on every add, change
// and delete of a record. Letter case and accents do not count ("cafe" finds "Café"), and the
// starts of words of one to three letters have indexes of their own, so a word typed is found by
// its start as fast as a whole word.
namespace SqliteWords {

// The tables and their triggers, empty (a new database).
QStringList create();
// The same, filled from the records there are (the upgrade of an older file).
QStringList createFilled();
// The trigger that indexes the words of each record added, the statement that takes it away, and
// the one that indexes at once the records whose RecordNo is above the one bound (what a bulk
// write runs in its place: Engine::bulkWordIndexing).
QString addTrigger(const WordIndex& index);
QString dropAddTrigger(const WordIndex& index);
QString indexAfter(const WordIndex& index);
// Fills `index` afresh from its table: what repair runs after the tables were checked.
QString rebuild(const WordIndex& index);
// Checks `index` against its table: fails (as damage) when they differ.
QString check(const WordIndex& index);

// The suggestion query of `index` (Engine::suggestStatement).
QString suggestStatement(const WordIndex& index, bool byWords);
// The text the full-text table matches for `words`: each word quoted, found by its start.
QString matchText(const QStringList& words);

} // namespace SqliteWords
