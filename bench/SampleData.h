#pragma once

#include <QString>

class Database;

// Sample stock items, vendors and goods-received lines with realistic IDs and texts: demo data
// for the program and the data the benchmarks run on. The same counts and seed always give
// the same data.
namespace SampleData {

struct Counts {
    int items = 1000;
    int vendors = 100;
    int lines = 3000;
};

// The StockRef of item `index` (0-based): "BRG-10000", "BLT-10001", ...
QString stockRef(int index);
// The SupplierID of vendor `index` (0-based): "V0001", "V0002", ...
QString vendorId(int index);

// Adds the sample records to `db` (normally new and empty) in one transaction. Lines need at
// least one item; an item has at most one line per date. Throws StoreError, or
// std::invalid_argument for counts it cannot make.
void fill(Database& db, const Counts& counts, unsigned seed = 1);

} // namespace SampleData
