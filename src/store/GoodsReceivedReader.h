#pragma once

#include <QString>
#include <optional>

#include "store/TableReader.h"

class Database;

// The goods-received lines with what the other tables say about each: its stock item's
// description and vendor ID (the item's vendor today, not at the time of receipt) and that
// vendor's first address line. One query joins the three tables; the line's StockId finds its
// item, and the item's Supplier its vendor, as the key indexes compare keys: without regard to
// letter case.
struct GoodsReceivedQuery {
    // Set: only the lines whose Date begins with exactly these characters (its first four
    // characters compared, letter case included). nullopt: every line.
    std::optional<QString> year;
    // The text handed on for a partner that does not exist: the description of a line whose item
    // is missing, the vendor's name when the item's vendor is missing or its Supplier is empty.
    QString missing;
};

namespace GoodsReceivedReader {

// The columns of each row, in this order. The Supplier of a line whose item is missing is empty.
enum Column { StockId, Description, Supplier, SupplierName, Date, Comment, QuantityReceived, StockDateId };
inline constexpr int columnCount = StockDateId + 1;

// Hands on the lines in StockDateID order (the key order of the table's unique key), each row's
// texts by the rule of TableReader. Throws StoreError.
void read(Database& db, const GoodsReceivedQuery& query, const TableReader::Visitor& visit);

} // namespace GoodsReceivedReader
