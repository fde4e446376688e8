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
