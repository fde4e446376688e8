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

// Hands on the lines in StockDateID order (the key order of the table's unique key), each row's
// texts by the rule of TableReader, in this order: the line's StockId, the item's Description
// and Supplier, the vendor's AddressLine1, the line's Date, Comment, QuantityReceived and
// StockDateID. The Supplier of a line whose item is missing is empty. Throws StoreError.
void read(Database& db, const GoodsReceivedQuery& query, const TableReader::Visitor& visit);

} // namespace GoodsReceivedReader
