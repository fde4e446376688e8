#pragma once

#include <QByteArrayView>

// The order of keys: without regard to letter case for every letter, as Qt compares texts with
// Qt::CaseInsensitive (each UTF-16 unit case folded, then compared), so "ä100" equals "Ä100"
// and "k100" equals "K100". The database keeps its texts in UTF-8; this compares them as they
// are stored, without converting them, and gives exactly the order of the UTF-16 comparison.
namespace KeyCollation {

// The name key columns are declared with, under which every connection registers it.
inline constexpr auto name = "ICASE";

// Negative, zero or positive as `left` sorts before, equal to or after `right`.
int compare(QByteArrayView left, QByteArrayView right);

// compare() in the form SQLite calls a collation with, on texts as the file stores them: what
// the program's connections register, and the collation extension too.
int compareStored(void* context, int leftBytes, const void* left, int rightBytes, const void* right);

} // namespace KeyCollation
