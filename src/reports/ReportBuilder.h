#pragma once

#include <QtGlobal>
#include <functional>

#include "reports/ReportLine.h"
#include "reports/ReportOptions.h"

class Database;
class ReportNumbers;

// Takes a report's lines as they are made (the page layout, a test).
class LineSink {
public:
    virtual ~LineSink() = default;
    // Once, before the first line, with the head complete.
    virtual void begin(const ReportHead& head) = 0;
    virtual void add(ReportLine line) = 0;
};

// Makes the lines of a report from its one query (ReportQueries), with its sums:
//  - stock value: per group a heading, its items, and a subtotal of the cost and retail totals;
//    after the last group the grand total. Each item shows its quantity, its cost and retail
//    value each, and its cost and retail total (quantity times value each).
//  - low stock: the items and their vendor's name and telephone, then how many there are.
//  - a vendor's items: the vendor's address in the head, its items, then the vendor's totals.
// A value that is not a number counts as 0 in every product and sum, and its line is marked.
namespace ReportBuilder {

enum class Outcome { Made, Stopped, NoSuchVendor };

// `head` comes with the database and the time; the builder gives it the report's title (and a
// vendor's address). `keepGoing` is asked after every item read with the items read so far:
// false stops the report at once (Stopped), and the sink gets nothing more. Throws StoreError.
Outcome build(Database& db, const ReportOptions& options, ReportHead head, const ReportNumbers& numbers,
              LineSink& sink, const std::function<bool(qint64 items)>& keepGoing);

// "North Road Depot (V001)", or the ID alone for a vendor without a name.
QString vendorLabel(QStringView name, QStringView supplierId);

} // namespace ReportBuilder
