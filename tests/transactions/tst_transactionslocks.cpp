// The stock lock and the ledger as two workstations meet them in the Stock Transactions window:
// both in one test process, each with its own program folder, over one database file.

#include "TransactionStations.h"

using namespace Qt::StringLiterals;

class TransactionsLocksTest : public QObject {
    Q_OBJECT
private slots:
    void invalidAndHeldIdsKeepTheItemAndItsLock();
    void refusedLookupWithNoItemOnViewTakesNoLock();
    void twoWorkstationsAddTheSameItemAndDate();
    void itemDeletedElsewhereWhileOnView_data();
    void itemDeletedElsewhereWhileOnView();
};

void TransactionsLocksTest::invalidAndHeldIdsKeepTheItemAndItsLock() {
    SharedLedger shared;
    shared.addStock(u"K1"_s);
    shared.addStock(u"K2"_s);
    shared.addLine(u"K1"_s, u"2013/01/20"_s, 1);
    Station a(shared.path(), u"AA"_s);
    Station b(shared.path(), u"BB"_s);
    TransactionsWindowPtr wa = openTransactions(a);
    TransactionsWindowPtr wb = openTransactions(b);
    QCOMPARE(text(wb.get(), "txtStockID"), u"K2"_s); // K1 was held
    const QStringList ledger = listLines(wa.get(), "lstStockTransactions");
    QCOMPARE(ledger.size(), 1);

    find(a, wa.get(), u"nope"_s);
    QCOMPARE(a.prompter().messages(), QStringList{u"nope is an invalid Stock Record"_s});
    QCOMPARE(a.prompter().shown().last().title, u"Stock Transactions"_s);
    QCOMPARE(a.prompter().shown().last().buttons, int(Prompter::OkExclamation));
    find(a, wa.get(), u"k2"_s);
    QCOMPARE(a.prompter().messages().last(), u"Record In Use by BB Please try Later "_s);
    QCOMPARE(a.prompter().shown().last().title, u"Record Lock"_s);
    QCOMPARE(a.prompter().shown().last().buttons, int(Prompter::OkExclamation));

    QCOMPARE(text(wa.get(), "txtStockID"), u"K1"_s);
    QCOMPARE(control<QLabel>(wa.get(), "lblStockID")->text(), u"K1"_s);
    QCOMPARE(listLines(wa.get(), "lstStockTransactions"), ledger);
    QCOMPARE(shared.locks(), (QStringList{u"K1=AA"_s, u"K2=BB"_s}));
    QCOMPARE(shared.stockCount(), 2); // a missing ID is never created here
}

// After a vendor choice: a refused lookup leaves the window on no item, holding nothing, and
// the next lookup releases nothing before it takes its item.
void TransactionsLocksTest::refusedLookupWithNoItemOnViewTakesNoLock() {
    SharedLedger shared;
    shared.addStock(u"K1"_s);
    shared.addStock(u"K2"_s, {}, u"BB"_s);
    shared.addStock(u"K3"_s);
    shared.addVendor(u"V1"_s, u"North Road Depot"_s);
    Station a(shared.path(), u"AA"_s);
    TransactionsWindowPtr w = openTransactions(a);
    chooseVendor(w.get(), u"North Road Depot | V1"_s);
    shared.db().exec(u"UPDATE \"Stock\" SET \"Lock\" = 'CC' WHERE \"StockRef\" = 'K1'"_s);

    find(a, w.get(), u"K2"_s);
    find(a, w.get(), u"K9"_s);
    QCOMPARE(a.prompter().messages(),
             (QStringList{u"Record In Use by BB Please try Later "_s, u"K9 is an invalid Stock Record"_s}));
    QVERIFY(!w->hasRecordOnView());
    QCOMPARE(shared.locks(), (QStringList{u"K1=CC"_s, u"K2=BB"_s}));

    find(a, w.get(), u"K3"_s);
    QCOMPARE(shared.locks(), (QStringList{u"K1=CC"_s, u"K2=BB"_s, u"K3=AA"_s}));
}

// Lines carry no lock: B still shows K1's ledger after a vendor choice while A has K1 on view.
// The second line of one item and date is refused by the database itself.
void TransactionsLocksTest::twoWorkstationsAddTheSameItemAndDate() {
    SharedLedger shared;
    shared.addStock(u"K1"_s);
    shared.addStock(u"K2"_s);
    shared.addVendor(u"V1"_s, u"North Road Depot"_s);
    Station a(shared.path(), u"AA"_s);
    Station b(shared.path(), u"BB"_s);
    TransactionsWindowPtr wb = openTransactions(b);
    chooseVendor(wb.get(), u"North Road Depot | V1"_s);
    TransactionsWindowPtr wa = openTransactions(a);
    QCOMPARE(text(wa.get(), "txtStockID"), u"K1"_s);

    addLine(wa.get(), u"2013/01/20"_s, u"from A"_s, u"1"_s);
    addLine(wb.get(), u"2013/1/20"_s, u"from B"_s, u"2"_s);
    QCOMPARE(b.prompter().messages(), QStringList{u"A Transaction already Exists For this Date"_s});
    QCOMPARE(shared.lines(), QStringList{u"K1/2013/01/20/1/from A/K12013/01/20"_s});
    QCOMPARE(listLines(wb.get(), "lstStockTransactions"), QStringList());
    QCOMPARE(QStringList({text(wb.get(), "txtDatex"), text(wb.get(), "txtCommentx"),
                          text(wb.get(), "txtQuantityReceivedx")}),
             (QStringList{u"2013/01/20"_s, u"from B"_s, u"2"_s}));

    addLine(wb.get(), u"2013/01/21"_s, u"from B"_s, u"2"_s); // another date is taken
    QCOMPARE(shared.lines().size(), 2);
    QCOMPARE(a.prompter().shown().size(), 0);
}

void TransactionsLocksTest::itemDeletedElsewhereWhileOnView_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Refresh Stock") << "cmdRefreshStock";
    QTest::newRow("Find") << "cmdAddFind";
    QTest::newRow("Close") << "cmdClose";
}

void TransactionsLocksTest::itemDeletedElsewhereWhileOnView() {
    QFETCH(QString, button);
    SharedLedger shared;
    shared.addStock(u"K1"_s);
    shared.addStock(u"K2"_s);
    shared.addLine(u"K1"_s, u"2013/01/20"_s, 1);
    Station a(shared.path(), u"AA"_s);
    TransactionsWindowPtr w = openTransactions(a);
    type(w.get(), "txtLocation", u"Aisle 4"_s);
    shared.removeStock(u"K1"_s); // on another workstation

    a.prompter().answerInput(u"K2"_s); // for Find
    click(w.get(), qPrintable(button));
    QCOMPARE(a.prompter().messages(), QStringList());
    QCOMPARE(shared.stock(u"K1"_s), u"<none>"_s); // never made again
    QCOMPARE(shared.stockCount(), 1);
    if (button == u"cmdRefreshStock"_s) {
        // The item is gone: nothing is on view, its lines stay listed.
        QVERIFY(!w->hasRecordOnView());
        QCOMPARE(listLines(w.get(), "lstStock"), QStringList{u"K2 | "_s});
        QCOMPARE(listLines(w.get(), "lstStockTransactions").size(), 1);
        QCOMPARE(shared.locks(), QStringList());
    } else if (button == u"cmdAddFind"_s) {
        QCOMPARE(text(w.get(), "txtStockID"), u"K2"_s);
        QCOMPARE(shared.locks(), QStringList{u"K2=AA"_s});
    } else {
        QVERIFY(a.ws().menu().stockEnabled());
        QCOMPARE(shared.locks(), QStringList());
    }
}

QTEST_MAIN(TransactionsLocksTest)
#include "tst_transactionslocks.moc"
