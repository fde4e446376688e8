// Finding a stock item by any word in the Stock Record window: the suggestions under "Stock ID to
// Add or Find", driven by key events as the user types, and what choosing one does (exactly what
// Add Find does with the ID).

#include "StockStations.h"
#include "support/Suggesting.h"

class StockFindTest : public QObject {
    Q_OBJECT
private slots:
    void choosingASuggestionRunsAddFind();
    void aChosenItemHeldElsewhereIsRefused();
    void escapeClosesTheListAndKeepsTheText();
    void clickingASuggestionChoosesIt();
    void aFailedQueryIsShownOnceAndListsNothing_data();
    void aFailedQueryIsShownOnceAndListsNothing();
};

namespace {

struct Opened {
    SharedStock shared;
    Station a{shared.path(), QStringLiteral("AA")};
    StockWindowPtr window;
    QLineEdit* field = nullptr;

    Opened() {
        shared.addStock(QStringLiteral("A1"), QStringLiteral("Hammer"));
        shared.addStock(QStringLiteral("K100"), QStringLiteral("Enamel paint 1 l white"));
        shared.addStock(QStringLiteral("K101"), QStringLiteral("Enamel paint 1 l black"));
        shared.addStock(QStringLiteral("P200"), QStringLiteral("Blue enamel tin"));
    }
    bool open() {
        window = openStock(a);
        if (!window)
            return false;
        showActive(window.get());
        field = control<QLineEdit>(window.get(), "txtSearchID");
        field->setFocus();
        return QTest::qWaitForWindowActive(window.get()) && field->hasFocus();
    }
};

} // namespace

void StockFindTest::choosingASuggestionRunsAddFind() {
    Opened o;
    QVERIFY(o.open());
    QCOMPARE(text(o.window.get(), "txtStockID"), QStringLiteral("A1"));
    // Nothing is suggested for one character.
    typeKeys(o.field, QStringLiteral("e"));
    QCOMPARE(suggested(o.field), QStringList{});
    typeKeys(o.field, QStringLiteral("nam w"));
    QCOMPARE(suggested(o.field), QStringList{QStringLiteral("K100 | Enamel paint 1 l white | ")});
    typeKeys(o.field, QStringLiteral("hx"));
    QCOMPARE(suggested(o.field), QStringList{});
    press(o.field, Qt::Key_Backspace);
    QCOMPARE(suggested(o.field), QStringList{QStringLiteral("K100 | Enamel paint 1 l white | ")});

    // The description typed before is the template Add Find keeps; the edit is saved on leaving.
    control<QLineEdit>(o.window.get(), "txtDescription")->setText(QStringLiteral("Claw hammer"));
    press(o.field, Qt::Key_Down);
    press(o.field, Qt::Key_Return);
    QCOMPARE(suggested(o.field), QStringList{});
    QCOMPARE(o.field->text(), QStringLiteral("K100"));
    QCOMPARE(text(o.window.get(), "txtStockID"), QStringLiteral("K100"));
    QCOMPARE(text(o.window.get(), "txtDescription"), QStringLiteral("Enamel paint 1 l white"));
    QCOMPARE(o.shared.locks(), QStringList{QStringLiteral("K100=AA")});
    QCOMPARE(o.shared.stock(QStringLiteral("A1"), QStringLiteral("Description")),
             QStringLiteral("Claw hammer"));
    QCOMPARE(o.a.prompter().messages(), QStringList{});
    QCOMPARE(o.shared.stockCount(), 4);
}

void StockFindTest::aChosenItemHeldElsewhereIsRefused() {
    Opened o;
    o.shared.db().exec(QStringLiteral("UPDATE \"Stock\" SET \"Lock\" = 'BB' WHERE \"StockRef\" = 'P200'"));
    QVERIFY(o.open());
    typeKeys(o.field, QStringLiteral("blue"));
    QCOMPARE(suggested(o.field), QStringList{QStringLiteral("P200 | Blue enamel tin | ")});
    press(o.field, Qt::Key_Down);
    press(o.field, Qt::Key_Enter);
    QCOMPARE(o.a.prompter().messages(), QStringList{QStringLiteral("Record In Use by BB Please try Later ")});
    QCOMPARE(text(o.window.get(), "txtStockID"), QStringLiteral("A1"));
    QCOMPARE(o.shared.locks(), (QStringList{QStringLiteral("A1=AA"), QStringLiteral("P200=BB")}));
}

// Escape leaves the text typed; Enter then is Add Find with it, as without suggestions: a new ID
// creates the item.
void StockFindTest::escapeClosesTheListAndKeepsTheText() {
    Opened o;
    QVERIFY(o.open());
    typeKeys(o.field, QStringLiteral("enamel"));
    QCOMPARE(suggested(o.field).size(), 3);
    press(o.field, Qt::Key_Down);
    press(o.field, Qt::Key_Escape);
    QCOMPARE(suggested(o.field), QStringList{});
    QCOMPARE(o.field->text(), QStringLiteral("enamel"));
    QCOMPARE(text(o.window.get(), "txtStockID"), QStringLiteral("A1"));
    QVERIFY(o.window->isVisible());

    press(o.field, Qt::Key_Return);
    QCOMPARE(o.field->text(), QStringLiteral("ENAMEL"));
    QCOMPARE(text(o.window.get(), "txtStockID"), QStringLiteral("ENAMEL"));
    QCOMPARE(o.shared.locks(), QStringList{QStringLiteral("ENAMEL=AA")});
    QCOMPARE(o.shared.stockCount(), 5);
}

void StockFindTest::clickingASuggestionChoosesIt() {
    Opened o;
    QVERIFY(o.open());
    typeKeys(o.field, QStringLiteral("K1"));
    QCOMPARE(suggested(o.field), (QStringList{QStringLiteral("K100 | Enamel paint 1 l white | "),
                                              QStringLiteral("K101 | Enamel paint 1 l black | ")}));
    QAbstractItemView* list = suggestionsOf(o.field)->popup();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, 0)).center());
    settle();
    QCOMPARE(text(o.window.get(), "txtStockID"), QStringLiteral("K101"));
    QCOMPARE(o.shared.locks(), QStringList{QStringLiteral("K101=AA")});
}

void StockFindTest::aFailedQueryIsShownOnceAndListsNothing_data() {
    QTest::addColumn<QString>("typedBefore"); // typed while the queries still work
    QTest::addColumn<int>("listedBefore");
    QTest::newRow("first query fails") << QString() << 0;
    QTest::newRow("after a text that found nothing") << QStringLiteral("zq") << 0;
    QTest::newRow("while a list is open") << QStringLiteral("enamel") << 3;
}

// The word index gone from under the window (another workstation broke the file): the typing
// after it shows the store's text once, lists nothing, and leaves the field and the record as
// they were.
void StockFindTest::aFailedQueryIsShownOnceAndListsNothing() {
    SKIP_ON_SERVER("only the file keeps the word index in a table that can be taken away");
    QFETCH(QString, typedBefore);
    QFETCH(int, listedBefore);
    Opened o;
    QVERIFY(o.open());
    typeKeys(o.field, typedBefore);
    QCOMPARE(suggested(o.field).size(), listedBefore);

    o.shared.db().exec(QStringLiteral("DROP TABLE \"StockWords\""));
    typeKeys(o.field, QStringLiteral("k1"));
    QCOMPARE(o.a.prompter().messages().size(), 1);
    QCOMPARE(suggested(o.field), QStringList{});
    typeKeys(o.field, QStringLiteral("0"));
    QCOMPARE(o.a.prompter().messages().size(), 1);
    QCOMPARE(suggested(o.field), QStringList{});
    QCOMPARE(o.field->text(), typedBefore + QStringLiteral("k10"));
    QCOMPARE(text(o.window.get(), "txtStockID"), QStringLiteral("A1"));
    QVERIFY(o.window->isVisible());
}

QTEST_MAIN(StockFindTest)
#include "tst_stockfind.moc"
