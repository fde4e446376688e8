// The store's bulk writer and key lookup: records inserted with given or kept record numbers
// (numbering going on after them), updates of free records only, keys found as the key index
// compares them.

#include <QtTest>

#include "store/BulkWriter.h"
#include "store/Database.h"
#include "store/KeyLookup.h"
#include "store/Schema.h"
#include "support/TempDatabase.h"

using namespace Qt::StringLiterals;

namespace {

QStringList vendors(Database& db) {
    QSqlQuery query =
        db.exec(u"SELECT \"RecordNo\", \"SupplierID\", \"AddressLine1\", \"Lock\" FROM \"Supplier\" "
                u"ORDER BY \"RecordNo\""_s);
    QStringList rows;
    while (query.next())
        rows << u"%1 %2 %3 %4"_s.arg(query.value(0).toString(), query.value(1).toString(),
                                     query.value(2).toString(), query.value(3).toString());
    return rows;
}

// The record counts as kept, and as counted afresh from the records.
QStringList sorted(QStringList rows) {
    rows.sort();
    return rows;
}

QStringList keptCounts(Database& db) {
    return sorted(column(db.exec(u"SELECT \"List\" || ' ' || \"Vendor\" || ' ' || \"Records\" FROM "
                                 u"\"RecordCounts\" WHERE \"Records\" <> 0"_s)));
}

QStringList countedCounts(Database& db) {
    return sorted(column(db.exec(u"SELECT * FROM (SELECT 'Stock  ' || count(*) AS c FROM \"Stock\" UNION ALL "
                                 u"SELECT 'Supplier  ' || count(*) FROM \"Supplier\" UNION ALL "
                                 u"SELECT 'StockSupplier ' || \"Supplier\" || ' ' || count(*) FROM \"Stock\" "
                                 u"GROUP BY \"Supplier\") AS counted WHERE c NOT LIKE '% 0'"_s)));
}

} // namespace

class BulkWriterTest : public QObject {
    Q_OBJECT
private slots:
    // Kept numbers stay; a record added afterwards gets the next number after the highest. More
    // records than one statement takes on a server go in several.
    void keptNumbers() {
        TempDatabase data;
        Database& db = *data.db();
        const QStringList columns{u"SupplierID"_s, u"AddressLine1"_s};
        db.transaction([&] {
            BulkWriter writer(db, Schema::supplier(), columns, BulkWriter::Numbers::Kept);
            for (int i = 1; i <= 450; ++i) {
                const QString id = u"V%1"_s.arg(i);
                const BulkValue values[] = {{id}, {u"Name"}};
                writer.insert(values, i * 10);
            }
            writer.finish();
            QCOMPARE(writer.inserted(), 450);
        });
        db.exec(u"INSERT INTO \"Supplier\" (\"SupplierID\") VALUES ('NEXT')"_s);
        QSqlQuery query =
            db.exec(u"SELECT \"RecordNo\" FROM \"Supplier\" WHERE \"SupplierID\" IN ('V1', 'V450', "
                    u"'NEXT') ORDER BY \"RecordNo\""_s);
        QCOMPARE(column(std::move(query)), (QStringList{u"10"_s, u"4500"_s, u"4501"_s}));
    }

    // Records added in bulk are counted in their lists (the file counts them at the end of the
    // write rather than one by one): vendors told apart by letter case, an item without a vendor, a
    // write taken back, and records added afterwards one by one.
    void countsOfBulkAdds() {
        TempDatabase data;
        Database& db = *data.db();
        db.exec(u"INSERT INTO \"Stock\" (\"StockRef\", \"Supplier\") VALUES ('OLD', 'V1')"_s);
        const auto addStock = [&db](const QList<QStringView>& vendorIds, bool withVendor) {
            BulkWriter writer(db, Schema::stock(),
                              withVendor ? QStringList{u"StockRef"_s, u"Supplier"_s}
                                         : QStringList{u"StockRef"_s});
            int next = 0;
            for (QStringView vendor : vendorIds) {
                const QString id = u"S%1-%2"_s.arg(vendor).arg(++next);
                const BulkValue values[] = {{id}, {vendor}};
                writer.insert(values);
            }
            writer.finish();
        };
        db.transaction([&] { addStock({u"V1", u"V1", u"v1", u"", u"V2"}, true); });
        db.transaction([&] { addStock({u"A", u"B"}, false); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, db.transaction([&] {
            addStock({u"V1", u"V9"}, true);
            throw std::runtime_error("taken back");
        }));
        db.transaction([&] {
            BulkWriter writer(db, Schema::supplier(), {u"SupplierID"_s});
            const BulkValue values[] = {{u"V1"}};
            writer.insert(values);
            writer.finish();
        });
        db.exec(u"INSERT INTO \"Stock\" (\"StockRef\", \"Supplier\") VALUES ('LATER', 'V2')"_s);
        db.exec(u"INSERT INTO \"Supplier\" (\"SupplierID\") VALUES ('LATER')"_s);
        QCOMPARE(keptCounts(db), countedCounts(db));
        QCOMPARE(keptCounts(db),
                 (QStringList{u"Stock  9"_s, u"StockSupplier  3"_s, u"StockSupplier V1 3"_s,
                              u"StockSupplier V2 2"_s, u"StockSupplier v1 1"_s, u"Supplier  2"_s}));
    }

    // Into an empty table the indexes may be made at the end: whether the writer finishes, is
    // left without finishing in a transaction that is kept, or is taken back, the table's indexes
    // are there afterwards: keys stay unique and are found without regard to letter case.
    void indexesOfAnEmptyTable_data() {
        QTest::addColumn<int>("ending");
        QTest::newRow("finished") << 0;
        QTest::newRow("left unfinished") << 1;
        QTest::newRow("taken back") << 2;
    }

    void indexesOfAnEmptyTable() {
        QFETCH(int, ending);
        TempDatabase data;
        Database& db = *data.db();
        try {
            db.transaction([&] {
                BulkWriter writer(db, Schema::supplier(), {u"SupplierID"_s, u"AddressLine1"_s},
                                  BulkWriter::Numbers::Given, BulkWriter::Indexes::AtEnd);
                for (const QStringView id : {u"B", u"A", u"C"}) {
                    const BulkValue values[] = {{id}, {u"Name"}};
                    writer.insert(values);
                }
                // Unfinished, the records gathered for one statement (a server) are written all the
                // same.
                if (ending == 0)
                    writer.finish();
                else
                    writer.flush();
                if (ending == 2)
                    throw std::runtime_error("taken back");
            });
        } catch (const std::runtime_error&) {
        }
        QCOMPARE(vendors(db).size(), ending == 2 ? 0 : 3);
        if (ending == 2)
            db.exec(u"INSERT INTO \"Supplier\" (\"SupplierID\") VALUES ('B')"_s);
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 db.exec(u"INSERT INTO \"Supplier\" (\"SupplierID\") VALUES ('b')"_s));
        KeyLookup lookup(db, Schema::supplier(), u"SupplierID"_s, {u"SupplierID"_s});
        const QStringView keys[] = {u"b"};
        QStringList found;
        lookup.find(keys, 1, [&](const Engine::Row& row) { found << row.text(0).toString(); });
        QCOMPARE(found, QStringList{u"B"_s});
    }

    // An update writes only a record no workstation holds, and leaves its Lock as it was; keys
    // are found without regard to letter case.
    void updatesAndLookup() {
        TempDatabase data;
        Database& db = *data.db();
        db.exec(
            u"INSERT INTO \"Supplier\" (\"SupplierID\", \"AddressLine1\", \"Lock\") VALUES ('A', 'a', ''), "
            u"('B', 'b', 'XY')"_s);
        QStringList found;
        KeyLookup lookup(db, Schema::supplier(), u"SupplierID"_s, {u"RecordNo"_s, u"SupplierID"_s});
        const QStringView keys[] = {u"a", u"b", u"missing"};
        lookup.find(keys, 3, [&](const Engine::Row& row) { found << row.text(1).toString(); });
        found.sort();
        QCOMPARE(found, (QStringList{u"A"_s, u"B"_s}));

        db.transaction([&] {
            BulkWriter writer(db, Schema::supplier(), {u"AddressLine1"_s});
            const BulkValue values[] = {{u"new"}};
            QVERIFY(writer.update(1, values));
            QVERIFY(!writer.update(2, values));
            writer.finish();
        });
        QCOMPARE(vendors(db), (QStringList{u"1 A new "_s, u"2 B b XY"_s}));
    }
};

QTEST_GUILESS_MAIN(BulkWriterTest)
#include "tst_bulkwriter.moc"
