// Finding a stock item by any word in the Stock Transactions window: the input box of "Find Stock
// Transactions" suggests as the user types (driven by key events), and choosing a suggestion is
// answering the box with its ID.

#include "TransactionStations.h"
#include "support/Suggesting.h"

using namespace Qt::StringLiterals;

class TransactionsFindTest : public QObject {
    Q_OBJECT
private slots:
    void choosingASuggestionOpensItsLedger();
    void aChosenItemHeldElsewhereIsRefused();
    void escapeKeepsTheTextTyped();
};

namespace {

QString fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : u"<none>"_s;
}

void addShelves(SharedLedger& shared) {
    shared.addStock(u"A1"_s, u"Hammer"_s);
    shared.addStock(u"K100"_s, u"Enamel paint 1 l white"_s);
    shared.addStock(u"P200"_s, u"Blue enamel tin"_s);
    shared.addLine(u"K100"_s, u"2013/01/20"_s, 4);
}

} // namespace

void TransactionsFindTest::choosingASuggestionOpensItsLedger() {
    SharedLedger shared;
    addShelves(shared);
    Station a(shared.path(), u"AA"_s);
    TransactionsWindowPtr w = openTransactions(a);
    QVERIFY(w);
    QCOMPARE(text(w.get(), "txtStockID"), u"A1"_s);

    QStringList seen;
    a.prompter().answerFind(chooseSuggestion(u"paint wh"_s, 1, &seen));
    click(w.get(), "cmdAddFind");
    QCOMPARE(seen, QStringList{u"K100 | Enamel paint 1 l white | "_s});
    QCOMPARE(a.prompter().shown().first().prompt, u"Please enter Stock ID to Find."_s);
    QCOMPARE(text(w.get(), "txtStockID"), u"K100"_s);
    QCOMPARE(listLines(w.get(), "lstStockTransactions").size(), 1);
    QCOMPARE(shared.locks(), QStringList{u"K100=AA"_s});
    // The ID chosen is what the box answered: the hand-off file holds it.
    QCOMPARE(fileBytes(a.file(u"CurrentStock.ini"_s)), u"K100\r\n"_s);
    QCOMPARE(a.prompter().messages(), QStringList{});
}

void TransactionsFindTest::aChosenItemHeldElsewhereIsRefused() {
    SharedLedger shared;
    addShelves(shared);
    shared.db().exec(u"UPDATE \"Stock\" SET \"Lock\" = 'BB' WHERE \"StockRef\" = 'P200'"_s);
    Station a(shared.path(), u"AA"_s);
    TransactionsWindowPtr w = openTransactions(a);
    QVERIFY(w);
    a.prompter().answerFind(chooseSuggestion(u"blue"_s, 1));
    click(w.get(), "cmdAddFind");
    QCOMPARE(a.prompter().messages(), QStringList{u"Record In Use by BB Please try Later "_s});
    QCOMPARE(text(w.get(), "txtStockID"), u"A1"_s);
    QCOMPARE(shared.locks(), (QStringList{u"A1=AA"_s, u"P200=BB"_s}));
}

// Escape closes the list, not the box: Enter then answers the box with the text typed.
void TransactionsFindTest::escapeKeepsTheTextTyped() {
    SharedLedger shared;
    addShelves(shared);
    Station a(shared.path(), u"AA"_s);
    TransactionsWindowPtr w = openTransactions(a);
    QVERIFY(w);
    QString kept;
    a.prompter().answerFind([&kept](FindBox& box) {
        box.show();
        box.activateWindow();
        if (!QTest::qWaitForWindowActive(&box))
            return int(QDialog::Rejected);
        box.field()->setFocus();
        typeKeys(box.field(), u"k10"_s);
        press(box.field(), Qt::Key_Down);
        press(box.field(), Qt::Key_Escape);
        kept = box.isVisible() ? box.field()->text() : u"<closed>"_s;
        press(box.field(), Qt::Key_Return);
        return box.result();
    });
    click(w.get(), "cmdAddFind");
    QCOMPARE(kept, u"k10"_s);
    // "k10" is no stock ID.
    QCOMPARE(a.prompter().messages(), QStringList{u"k10 is an invalid Stock Record"_s});
    QCOMPARE(fileBytes(a.file(u"CurrentStock.ini"_s)), u"k10\r\n"_s);
    QCOMPARE(text(w.get(), "txtStockID"), u"A1"_s);
}

QTEST_MAIN(TransactionsFindTest)
#include "tst_transactionsfind.moc"
