/*
 * Makes each report's lines from one ReportQueries call. build() gives the head its title, begins
 * the sink and passes each row of the query to a Build. Build turns rows into item lines, keeps
 * cost and retail sums and adds headings, subtotals, totals, or a note when there were no rows.
 * Every item line goes through Build::item(), which asks keepGoing and throws Stop to leave the
 * query at once; build() catches it as Stopped. For a vendor's items the sink is begun only from
 * inside the query, once the vendor is found.
 */
#include "reports/ReportBuilder.h"

#include "reports/ReportColumns.h"
#include "reports/ReportNumbers.h"
#include "reports/ReportText.h"
#include "store/ReportQueries.h"

namespace {

using Kind = ReportLine::Kind;
namespace Q = ReportQueries;

// Ends the query early: the user stopped the report.
struct Stop {};

// "1 item" or "1,000 items", the count grouped as the locale writes it.
QString items(const ReportNumbers& numbers, qint64 count) {
    return numbers.count(count) + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

// The cost and retail totals of some items.
struct Sums {
    // Long doubles hold sums of many items with less rounding; they are narrowed to double only
    // when shown.
    long double cost = 0;
    long double retail = 0;
    qint64 items = 0;
};

// The stock columns of one item; adds its totals to `sums`.
ReportLine itemLine(const Q::Item& item, const ReportNumbers& numbers, std::initializer_list<Sums*> sums) {
    // The cells use `value` whatever isNumber says; the line is marked below instead. For 3 at
    // 2.50 each the cost total is 7.50.
    const double cost = item.quantity.value * item.costEach.value;
    const double retail = item.quantity.value * item.retailEach.value;
    // Each Sums given gets the same amounts, so a group's subtotal and the grand total stay in
    // step.
    for (Sums* s : sums) {
        s->cost += cost;
        s->retail += retail;
        ++s->items;
    }
    ReportLine line{Kind::Item,
                    {ReportText::oneLine(item.stockRef), ReportText::oneLine(item.description),
                     numbers.quantity(item.quantity), numbers.money(item.costEach),
                     numbers.money(item.retailEach), numbers.money(cost), numbers.money(retail)},
                    !item.quantity.isNumber || !item.costEach.isNumber || !item.retailEach.isNumber};
    return line;
}

ReportLine sumLine(Kind kind, const QString& label, const Sums& sums, const ReportNumbers& numbers) {
    // A full row of empty stock cells, so that the label and the two totals fall under their own
    // columns.
    QStringList cells(ReportColumns::StockCount);
    cells[ReportColumns::StockId] = label;
    cells[ReportColumns::CostTotal] = numbers.money(double(sums.cost));
    cells[ReportColumns::RetailTotal] = numbers.money(double(sums.retail));
    return {kind, cells, false};
}

ReportLine textLine(const QString& text) {
    return {Kind::Text, {text}, false};
}

class Build {
public:
    Build(const ReportNumbers& numbers, LineSink& sink, const std::function<bool(qint64)>& keepGoing)
        : numbers_(numbers), sink_(sink), keepGoing_(keepGoing) {}

    // The line is added before keepGoing is asked, so the item that stops the report is already in
    // the sink. read_ counts every item of the report; with no keepGoing the report never stops.
    void item(ReportLine line) {
        sink_.add(std::move(line));
        if (keepGoing_ && !keepGoing_(++read_))
            throw Stop{};
    }

    // A new heading starts whenever the known flag or the key differs from the row before, so the
    // rows of one group must come together: a group that came back later would get a second
    // heading and subtotal.
    void stockValue(Database& db, Q::Grouping grouping) {
        bool inGroup = false;
        bool groupKnown = true;
        QString groupKey;
        QString groupLabel;
        Sums group;
        Sums total;
        const auto closeGroup = [&] {
            sink_.add(sumLine(Kind::Subtotal,
                              QStringLiteral("Subtotal, ") + groupLabel + QStringLiteral(": ") +
                                  items(numbers_, group.items),
                              group, numbers_));
        };
        Q::stockValue(db, grouping, [&](const Q::GroupedItem& row) {
            if (!inGroup || row.known != groupKnown || row.groupKey != groupKey) {
                if (inGroup)
                    closeGroup();
                inGroup = true;
                groupKnown = row.known;
                groupKey = row.groupKey.toString();
                groupLabel = groupName(grouping, row);
                group = {};
                sink_.add({Kind::Heading, {groupLabel}, false});
            }
            item(itemLine(row.item, numbers_, {&group, &total}));
        });
        // No rows at all: only the note, with no heading and no grand total.
        if (!inGroup) {
            sink_.add(textLine(QStringLiteral("There are no stock items.")));
            return;
        }
        // The loop closes a group only when the next one begins, so the last group is closed here.
        closeGroup();
        sink_.add(sumLine(Kind::Total, QStringLiteral("Grand total: ") + items(numbers_, total.items), total,
                          numbers_));
    }

    // `count` counts this report's items apart from read_, which keepGoing sees.
    void lowStock(Database& db, double threshold) {
        qint64 count = 0;
        Q::lowStock(db, threshold, [&](const Q::LowItem& row) {
            QStringList cells(ReportColumns::LowCount);
            cells[ReportColumns::LowStockId] = ReportText::oneLine(row.stockRef);
            cells[ReportColumns::LowDescription] = ReportText::oneLine(row.description);
            cells[ReportColumns::LowQuantity] = numbers_.quantity(row.quantity);
            // A vendor on file gives its label and telephone; a supplier text with no vendor on
            // file is shown with a note; with neither, both cells stay empty.
            if (row.vendorFound) {
                cells[ReportColumns::LowVendor] = ReportBuilder::vendorLabel(row.vendorName, row.vendorId);
                cells[ReportColumns::LowTelephone] = ReportText::oneLine(row.telephone);
            } else if (!row.supplier.isEmpty()) {
                cells[ReportColumns::LowVendor] =
                    ReportText::oneLine(row.supplier) + QStringLiteral(" (not on file)");
            }
            ++count;
            item({Kind::Item, cells, !row.quantity.isNumber});
        });
        const QString atMost = QStringLiteral("a quantity of at most ") + numbers_.quantity(threshold);
        if (count == 0)
            sink_.add(textLine(QStringLiteral("No item has ") + atMost + QLatin1Char('.')));
        else
            sink_.add({Kind::Total, {items(numbers_, count) + QStringLiteral(" with ") + atMost}, false});
    }

    // The head, with the vendor's name and address, is begun inside the vendor callback, so when
    // no vendor is found the sink gets nothing and false comes back.
    bool vendorItems(Database& db, const QString& supplierId, ReportHead& head) {
        Sums total;
        const bool found = Q::vendorItems(
            db, supplierId,
            [&](const Q::Vendor& vendor) {
                head.title = QStringLiteral("Items of vendor ") +
                             ReportBuilder::vendorLabel(vendor.addressLines[0], vendor.supplierId);
                head.block = addressBlock(vendor);
                sink_.begin(head);
            },
            [&](const Q::Item& row) { item(itemLine(row, numbers_, {&total})); });
        if (!found)
            return false;
        if (total.items == 0)
            sink_.add(textLine(QStringLiteral("This vendor has no stock items.")));
        else
            sink_.add(sumLine(Kind::Total, QStringLiteral("Vendor total: ") + items(numbers_, total.items),
                              total, numbers_));
        return true;
    }

private:
    // A blank location shows as "No location"; a row whose vendor is not known gets one fixed
    // label, whatever its key.
    static QString groupName(Q::Grouping grouping, const Q::GroupedItem& row) {
        if (grouping == Q::Grouping::ByLocation)
            return row.groupName.trimmed().isEmpty() ? QStringLiteral("No location")
                                                     : ReportText::oneLine(row.groupName);
        if (!row.known)
            return QStringLiteral("No vendor or vendor not on file");
        return ReportBuilder::vendorLabel(row.groupName, row.groupKey);
    }

    // Blank address lines and a blank telephone or fax are left out, so the block holds only lines
    // with something to show.
    static QStringList addressBlock(const Q::Vendor& vendor) {
        QStringList block{QStringLiteral("Vendor ID: ") + ReportText::oneLine(vendor.supplierId)};
        for (const QString& line : vendor.addressLines)
            if (!line.trimmed().isEmpty())
                block << ReportText::oneLine(line);
        if (!vendor.telephone.trimmed().isEmpty())
            block << QStringLiteral("Telephone: ") + ReportText::oneLine(vendor.telephone);
        if (!vendor.fax.trimmed().isEmpty())
            block << QStringLiteral("Fax: ") + ReportText::oneLine(vendor.fax);
        return block;
    }

    const ReportNumbers& numbers_;
    LineSink& sink_;
    const std::function<bool(qint64)>& keepGoing_;
    qint64 read_ = 0;
};

} // namespace

namespace ReportBuilder {

// A name of only spaces counts as none, giving the ID alone.
QString vendorLabel(QStringView name, QStringView supplierId) {
    const QString id = ReportText::oneLine(supplierId);
    if (name.trimmed().isEmpty())
        return id;
    return ReportText::oneLine(name) + QStringLiteral(" (") + id + QLatin1Char(')');
}

// `head` is taken by value, so the title and address go into this copy only. On Stopped, the lines
// already added stay with the sink.
Outcome build(Database& db, const ReportOptions& options, ReportHead head, const ReportNumbers& numbers,
              LineSink& sink, const std::function<bool(qint64 items)>& keepGoing) {
    Build build(numbers, sink, keepGoing);
    try {
        switch (options.kind) {
        case ReportKind::StockValue:
            head.title = options.grouping == Q::Grouping::ByVendor
                             ? QStringLiteral("Stock value by vendor")
                             : QStringLiteral("Stock value by location");
            sink.begin(head);
            build.stockValue(db, options.grouping);
            break;
        case ReportKind::LowStock:
            head.title = QStringLiteral("Low stock: quantity at most ") + numbers.quantity(options.threshold);
            sink.begin(head);
            build.lowStock(db, options.threshold);
            break;
        case ReportKind::VendorItems:
            if (!build.vendorItems(db, options.vendorId, head))
                return Outcome::NoSuchVendor;
            break;
        }
    } catch (const Stop&) {
        return Outcome::Stopped;
    }
    return Outcome::Made;
}

} // namespace ReportBuilder
