#pragma once

#include <QString>

// The ledger line: the 48-character text that shows one goods-received record in the Stock
// Transactions window, and the key of that record.
//
//   positions  1-10  the date, right-aligned
//             11     "|"
//             12-39  the comment, right-aligned
//             40-41  "| "
//             42-47  the quantity received, right-aligned
//             48     "|"
//
// Each column shows the last characters of its text with blanks in front: a short text is
// right-aligned, a long one loses its beginning, never its end. Characters are counted as the
// user sees them (a character outside the basic plane is one character, never cut in half).
namespace LedgerLine {

inline constexpr int width = 48;
inline constexpr int dateWidth = 10;
inline constexpr int commentWidth = 28;
inline constexpr int quantityWidth = 6;

QString text(const QString& date, const QString& comment, const QString& quantity);

// The three columns of a line, without the blanks around them: what the line shows, which for
// a long comment or quantity is only its end.
struct Columns {
    QString date;
    QString comment;
    QString quantity;
};
Columns columns(const QString& line);

// The StockDateID of an item's record of one date: the stock ID and the date, each without
// blanks at both ends, with nothing between them ("K100" and "2013/01/20" give
// "K1002013/01/20").
QString stockDateId(const QString& stockId, const QString& date);

} // namespace LedgerLine
