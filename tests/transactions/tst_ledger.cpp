// The goods-received ledger on the database: one item's records, adding and removing one.

#include <QtTest>

#include "TransactionStations.h"
#include "store/StoreError.h"
#include "transactions/Ledger.h"

using namespace Qt::StringLiterals;

namespace {

QStringList readAll(Ledger& ledger, const QString& stockId) {
    QStringList records;
    ledger.read(stockId, [&records](LedgerRecord&& r) {
        records << QStringList{r.stockId, r.date, r.quantity, r.comment, r.stockDateId}.join(u'/');
    });
    return records;
}

QString date(int day) {
    return QDate(2013, 1, 1).addDays(day).toString(u"yyyy/MM/dd"_s);
}

} // namespace

class LedgerTest : public QObject {
    Q_OBJECT
private slots:
    void readsOneItemsRecordsOnly();
    void addRefusesASecondRecordOfTheSameDate();
    void removeGivesBackTheStoredRecord();
};

void LedgerTest::readsOneItemsRecordsOnly() {
    SharedLedger shared;
    // Neighbours in key order on both sides, added in between: K2 is also the item whose
    // records are the last ones in "StockID" order, and it fills more than one page of a walk.
    shared.db().transaction([&] {
        for (int day = 0; day < 300; ++day) {
            shared.addLine(u"K1"_s, date(day), 1);
            shared.addLine(day % 2 ? u"k2"_s : u"K2"_s, date(299 - day), day);
            if (day < 3)
                shared.addLine(u"K10"_s, date(day), 7);
        }
    });
    Ledger ledger(shared.openAnother());

    const QStringList k2 = readAll(ledger, u"K2"_s);
    QCOMPARE(k2.size(), 300);
    QCOMPARE(k2.first(), u"K2/2013/10/27/0//K22013/10/27"_s);
    QCOMPARE(k2.at(1), u"k2/2013/10/26/1//k22013/10/26"_s);
    QCOMPARE(readAll(ledger, u"k1"_s).size(), 300); // keys compare without regard to case
    QCOMPARE(readAll(ledger, u"K10"_s),
             (QStringList{u"K10/2013/01/01/7//K102013/01/01"_s, u"K10/2013/01/02/7//K102013/01/02"_s,
                          u"K10/2013/01/03/7//K102013/01/03"_s}));
    QCOMPARE(readAll(ledger, u"K0"_s), QStringList());
    QCOMPARE(readAll(ledger, u"K3"_s), QStringList());
}

void LedgerTest::addRefusesASecondRecordOfTheSameDate() {
    SharedLedger shared;
    Ledger a(shared.openAnother());
    Ledger b(shared.openAnother()); // another workstation
    a.add({u"K1"_s, u"2013/01/20"_s, u"1,250"_s, u"first"_s, u"K12013/01/20"_s});
    try {
        b.add({u"k1"_s, u"2013/01/20"_s, u"3"_s, u"second"_s, u"k12013/01/20"_s});
        QFAIL("a second record of one item and date was stored");
    } catch (const StoreError& e) {
        QCOMPARE(e.kind(), StoreError::Kind::Duplicate);
    }
    b.add({u"K2"_s, u"2013/01/20"_s, u"3"_s, {}, u"K22013/01/20"_s}); // another item, same date
    QCOMPARE(shared.lines(),
             (QStringList{u"K1/2013/01/20/1250/first/K12013/01/20"_s, u"K2/2013/01/20/3//K22013/01/20"_s}));
}

void LedgerTest::removeGivesBackTheStoredRecord() {
    SharedLedger shared;
    const QString comment = u"Order PO4711 | part 2 of 3, "_s + QString(46, u'x');
    shared.addLine(u"K1"_s, u"2013/01/20"_s, 12345678, comment);
    shared.addLine(u"K1"_s, u"2013/01/21"_s, 1);
    Ledger ledger(shared.openAnother());

    const std::optional<LedgerRecord> removed = ledger.remove(u"k12013/01/20"_s);
    QVERIFY(removed);
    QCOMPARE((QStringList{removed->stockId, removed->date, removed->quantity, removed->comment}),
             (QStringList{u"K1"_s, u"2013/01/20"_s, u"12345678"_s, comment}));
    QCOMPARE(shared.lines(), QStringList{u"K1/2013/01/21/1//K12013/01/21"_s});
    QVERIFY(!ledger.remove(u"K12013/01/20"_s)); // gone: nothing more is deleted
    QCOMPARE(shared.lines().size(), 1);
}

QTEST_MAIN(LedgerTest)
#include "tst_ledger.moc"
