/*
 * Checks ReportBuilder::build on the small inventory from ReportFixture.h and on a large random
 * one, on whichever engine TestEngine selects. The build helper fills a fixed head and passes a US
 * English ReportNumbers, so money cells are expected with two decimals and a point. KeptLines
 * turns the lines into "kind|cells" text for comparison. The slots cover the stock value report in
 * both groupings, low stock, one vendor's items, an empty database, a stop requested part way,
 * sums checked against the engine's SQL, and the number formats themselves.
 */
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QtTest>
#include <cmath>

#include "ReportFixture.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportNumbers.h"
#include "support/TempDatabase.h"

using namespace Qt::StringLiterals;

// The lines and sums of each report, on both engines.
class ReportLinesTest : public QObject {
    Q_OBJECT

    const ReportNumbers numbers_{QLocale(QLocale::English, QLocale::UnitedStates)};

    // How a value that is no number shows: what the column holds, then the mark.
    static QString mark() { return TestEngine::onServer() ? u"nan *"_s : u"*"_s; }

    // Without keepGoing, the reports below run to the end and return Made.
    ReportBuilder::Outcome build(Database& db, const ReportOptions& options, KeptLines& kept,
                                 const std::function<bool(qint64)>& keepGoing = {}) const {
        ReportHead head;
        head.database = u"inventory.db"_s;
        head.madeAt = u"Monday"_s;
        return ReportBuilder::build(db, options, head, numbers_, kept, keepGoing);
    }

private slots:
    void stockValue_data() {
        QTest::addColumn<ReportQueries::Grouping>("grouping");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");
        const QString m = mark();
        // The last two cells are quantity times each price: for K1, 5 × 1.10 = 5.50 and 5 × 2.00 =
        // 10.00. A value that is no number counts as 0 in products and sums but keeps its marked
        // text and marks the line, so K5 gives 0.00 cost and 4 × 6.00 = 24.00 retail. Grand total:
        // 13 + 0 + 16 = 29.00 and 22 + 24 + 25 = 71.00.
        QTest::newRow("by vendor")
            << ReportQueries::Grouping::ByVendor << u"Stock value by vendor"_s
            << QStringList{
                   u"H|Bolts & Nuts (V1)"_s,
                   u"I|K1|Widget|5|1.10|2.00|5.50|10.00"_s,
                   // Its Supplier is "v1": the vendor is found as keys compare.
                   u"I|K2|Gadget|3|2.50|4.00|7.50|12.00"_s,
                   u"S|Subtotal, Bolts & Nuts (V1): 2 items|||||13.00|22.00"_s,
                   u"H|Zürich Fasteners (V2)"_s,
                   u"I|K5|Costless|4|"_s + m + u"|6.00|0.00|24.00|marked"_s,
                   u"I|K6|Gone|0|7.25|9.50|0.00|0.00"_s,
                   u"I|K7|Uncounted|"_s + m + u"|1.50|2.00|0.00|0.00|marked"_s,
                   u"S|Subtotal, Zürich Fasteners (V2): 3 items|||||0.00|24.00"_s,
                   u"H|No vendor or vendor not on file"_s,
                   u"I|K3|Loose item|10|1.00|1.50|10.00|15.00"_s,
                   u"I|K4|Orphan|2|3.00|5.00|6.00|10.00"_s,
                   u"S|Subtotal, No vendor or vendor not on file: 2 items|||||16.00|25.00"_s,
                   u"T|Grand total: 7 items|||||29.00|71.00"_s,
               };
        // The same seven items are summed in other groups, so the grand total matches the vendor
        // grouping; an empty location is shown as "No location".
        QTest::newRow("by location") << ReportQueries::Grouping::ByLocation << u"Stock value by location"_s
                                     << QStringList{
                                            u"H|No location"_s,
                                            u"I|K3|Loose item|10|1.00|1.50|10.00|15.00"_s,
                                            u"S|Subtotal, No location: 1 item|||||10.00|15.00"_s,
                                            u"H|Bin 7"_s,
                                            u"I|K4|Orphan|2|3.00|5.00|6.00|10.00"_s,
                                            u"I|K5|Costless|4|"_s + m + u"|6.00|0.00|24.00|marked"_s,
                                            u"I|K6|Gone|0|7.25|9.50|0.00|0.00"_s,
                                            u"I|K7|Uncounted|"_s + m + u"|1.50|2.00|0.00|0.00|marked"_s,
                                            u"S|Subtotal, Bin 7: 4 items|||||6.00|34.00"_s,
                                            u"H|Shelf Ä"_s,
                                            u"I|K1|Widget|5|1.10|2.00|5.50|10.00"_s,
                                            u"I|K2|Gadget|3|2.50|4.00|7.50|12.00"_s,
                                            u"S|Subtotal, Shelf Ä: 2 items|||||13.00|22.00"_s,
                                            u"T|Grand total: 7 items|||||29.00|71.00"_s,
                                        };
    }
    void stockValue() {
        QFETCH(ReportQueries::Grouping, grouping);
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        TempDatabase made;
        fillSmallInventory(*made.db());
        ReportOptions options;
        options.grouping = grouping;
        KeptLines kept;
        QCOMPARE(build(*made.db(), options, kept), ReportBuilder::Outcome::Made);
        // begin is called exactly once for a report.
        QCOMPARE(kept.begun(), 1);
        QCOMPARE(kept.head().title, title);
        QCOMPARE(kept.head().database, u"inventory.db"_s);
        QCOMPARE(kept.text(), lines);
    }

    void lowStock() {
        TempDatabase made;
        fillSmallInventory(*made.db());
        ReportOptions options;
        options.kind = ReportKind::LowStock;
        KeptLines kept;
        QCOMPARE(build(*made.db(), options, kept), ReportBuilder::Outcome::Made);
        QCOMPARE(kept.head().title, u"Low stock: quantity at most 5"_s);
        // By quantity (a quantity that is no number counts as 0), then by ID; 5 itself is low.
        QCOMPARE(kept.text(), (QStringList{
                                  u"I|K6|Gone|0|Zürich Fasteners (V2)|044 123"_s,
                                  u"I|K7|Uncounted|"_s + mark() + u"|Zürich Fasteners (V2)|044 123|marked"_s,
                                  u"I|K4|Orphan|2|V999 (not on file)|"_s,
                                  u"I|K2|Gadget|3|Bolts & Nuts (V1)|0113 496"_s,
                                  u"I|K5|Costless|4|Zürich Fasteners (V2)|044 123"_s,
                                  u"I|K1|Widget|5|Bolts & Nuts (V1)|0113 496"_s,
                                  u"T|6 items with a quantity of at most 5"_s,
                              }));

        // A threshold below every quantity leaves no item, so a single X line says so and quotes
        // the threshold.
        options.threshold = -1;
        KeptLines none;
        build(*made.db(), options, none);
        QCOMPARE(none.text(), QStringList{u"X|No item has a quantity of at most -1."_s});
    }

    void vendorItems() {
        TempDatabase made;
        fillSmallInventory(*made.db());
        // V3 is on file with no name and no items.
        addVendor(*made.db(), u"V3"_s, QString());
        ReportOptions options;
        options.kind = ReportKind::VendorItems;
        options.vendorId = u"v1"_s; // as keys compare
        KeptLines kept;
        QCOMPARE(build(*made.db(), options, kept), ReportBuilder::Outcome::Made);
        // The title uses the vendor ID as stored, V1, even though the option gave v1.
        QCOMPARE(kept.head().title, u"Items of vendor Bolts & Nuts (V1)"_s);
        QCOMPARE(kept.head().block, (QStringList{u"Vendor ID: V1"_s, u"Bolts & Nuts"_s, u"1 High Street"_s,
                                                 u"Telephone: 0113 496"_s, u"Fax: 0100 200"_s}));
        QCOMPARE(kept.text(), (QStringList{
                                  u"I|K1|Widget|5|1.10|2.00|5.50|10.00"_s,
                                  u"I|K2|Gadget|3|2.50|4.00|7.50|12.00"_s,
                                  u"T|Vendor total: 2 items|||||13.00|22.00"_s,
                              }));

        // A vendor without a name is titled by its ID alone.
        options.vendorId = u"V3"_s;
        KeptLines empty;
        QCOMPARE(build(*made.db(), options, empty), ReportBuilder::Outcome::Made);
        QCOMPARE(empty.head().title, u"Items of vendor V3"_s);
        QCOMPARE(empty.text(), QStringList{u"X|This vendor has no stock items."_s});

        // V999 is named as an item's Supplier but is not in the vendor table, so no report is made
        // and begin is never called.
        options.vendorId = u"V999"_s;
        KeptLines missing;
        QCOMPARE(build(*made.db(), options, missing), ReportBuilder::Outcome::NoSuchVendor);
        QCOMPARE(missing.begun(), 0);
        QVERIFY(missing.lines().isEmpty());
    }

    void emptyDatabase() {
        TempDatabase made;
        KeptLines kept;
        QCOMPARE(build(*made.db(), ReportOptions(), kept), ReportBuilder::Outcome::Made);
        // An empty Stock table still makes a report: one X line.
        QCOMPARE(kept.text(), QStringList{u"X|There are no stock items."_s});
    }

    void stopsWhenAsked() {
        TempDatabase made;
        fillSmallInventory(*made.db());
        KeptLines kept;
        // keepGoing is given a count of items and turns false at 3.
        QCOMPARE(build(*made.db(), ReportOptions(), kept, [](qint64 items) { return items < 3; }),
                 ReportBuilder::Outcome::Stopped);
        // The third item was the last line; no sum follows.
        QCOMPARE(kept.lines().last().kind, ReportLine::Kind::Item);
        // The connection is free again: another report runs to its end.
        KeptLines again;
        QCOMPARE(build(*made.db(), ReportOptions(), again), ReportBuilder::Outcome::Made);
    }

    // The subtotals and the grand total of many items and vendors against the engine's own sums.
    void sumsAgreeWithTheEngine() {
        TempDatabase made;
        Database& db = *made.db();
        // A fixed seed makes the same 2000 items on every run.
        QRandomGenerator random(27);
        const int vendors = 40;
        db.transaction([&] {
            // v % 13 repeats names, so several IDs share a name and only the ID in the label tells
            // their subtotals apart.
            for (int v = 0; v < vendors; ++v)
                addVendor(db, u"V%1"_s.arg(v), u"Fournisseur %1 Ærø"_s.arg(v % 13));
            // Vendor numbers run up to vendors + 4, so some items name a vendor that is not on
            // file; the inner join below leaves those items out of expected.
            for (int i = 0; i < 2000; ++i)
                addItem(db, u"S%1"_s.arg(i), u"Item %1"_s.arg(i), random.bounded(500),
                        random.bounded(100000) / 100.0, random.bounded(200000) / 100.0,
                        u"V%1"_s.arg(random.bounded(vendors + 5)), u"Row %1"_s.arg(random.bounded(9)));
        });
        QHash<QString, QPair<QString, QString>> expected; // subtotal label -> (cost, retail)
        // The join matches Supplier exactly, while the report matches vendors as keys compare;
        // every Supplier here is written in the same case as its vendor ID, so both agree.
        QSqlQuery sums = db.exec(
            u"SELECT v.\"SupplierID\", v.\"AddressLine1\", count(*), sum(s.\"StockQuantity\" * "
            u"s.\"CostValueEach\"), "
            "sum(s.\"StockQuantity\" * s.\"RetailValueEach\") FROM \"Stock\" AS s JOIN \"Supplier\" AS v "
            "ON v.\"SupplierID\" = s.\"Supplier\" GROUP BY v.\"SupplierID\", v.\"AddressLine1\""_s);
        while (sums.next()) {
            // The label is built the way the report writes it, so a subtotal line's first cell can
            // be looked up directly.
            const QString label = u"Subtotal, %1 (%2): %3 items"_s.arg(
                sums.value(1).toString(), sums.value(0).toString(), sums.value(2).toString());
            expected.insert(
                label, {numbers_.money(sums.value(3).toDouble()), numbers_.money(sums.value(4).toDouble())});
        }
        QSqlQuery all = db.exec(u"SELECT count(*), sum(\"StockQuantity\" * \"CostValueEach\"), "
                                "sum(\"StockQuantity\" * \"RetailValueEach\") FROM \"Stock\""_s);
        QVERIFY(all.next());

        KeptLines kept;
        build(db, ReportOptions(), kept);
        int checked = 0;
        for (const ReportLine& line : kept.lines()) {
            // Subtotals missing from expected, such as the group for vendors not on file, are
            // skipped.
            if (line.kind == ReportLine::Kind::Subtotal && expected.contains(line.cells.at(0))) {
                const auto& [cost, retail] = expected.value(line.cells.at(0));
                QCOMPARE(line.cells.at(5), cost);
                QCOMPARE(line.cells.at(6), retail);
                ++checked;
            }
        }
        // Every subtotal the engine found must have been matched.
        QCOMPARE(checked, expected.size());
        // The grand total is the last line of the report.
        const ReportLine& total = kept.lines().last();
        QCOMPARE(total.cells.at(0),
                 u"Grand total: %1 items"_s.arg(numbers_.count(all.value(0).toLongLong())));
        QCOMPARE(total.cells.at(5), numbers_.money(all.value(1).toDouble()));
        QCOMPARE(total.cells.at(6), numbers_.money(all.value(2).toDouble()));
    }

    void numbersAsReportsShowThem() {
        const ReportNumbers german(QLocale(QLocale::German, QLocale::Germany));
        // German uses '.' to group thousands and ',' for decimals.
        QCOMPARE(german.money(1234567.891), u"1.234.567,89"_s);
        // A value that rounds to zero shows no minus sign.
        QCOMPARE(numbers_.money(-0.004), u"0.00"_s);
        // 2.675 rounds up to 2.68 even though the nearest double lies just below it.
        QCOMPARE(numbers_.money(2.675), u"2.68"_s);
        // Very large values are shown in exponent form.
        QCOMPARE(numbers_.money(1e300), u"1E+300"_s);
        // Quantities have no thousands separators.
        QCOMPARE(numbers_.quantity(1000000), u"1000000"_s);
        // marked trims the text and appends " *"; a line break inside becomes a space.
        QCOMPARE(ReportNumbers::marked(u" abc "), u"abc *"_s);
        QCOMPARE(ReportNumbers::marked(u"a\nb"), u"a b *"_s);
    }
};

QTEST_MAIN(ReportLinesTest)
#include "tst_reportlines.moc"
