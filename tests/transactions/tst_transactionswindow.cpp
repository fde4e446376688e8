// The Stock Transactions window as its user meets it: controls, opening, the ledger, Add Line,
// taking a line back, Find, the vendor choice, Refresh Stock, the field checks and Close.

#include <QDir>
#include <QFile>

#include "TransactionStations.h"

using namespace Qt::StringLiterals;

namespace {

QString fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : u"<none>"_s;
}

// Joins date, comment and quantity with '/'. The date itself holds slashes, so callers compare the
// whole string, for example "2013/01/20/typed/5".
QString entryFields(QWidget* window) {
    return QStringList{text(window, "txtDatex"), text(window, "txtCommentx"),
                       text(window, "txtQuantityReceivedx")}
        .join(u'/');
}

} // namespace

// Each slot builds its own SharedLedger and Station, so no database or workstation folder is
// shared between tests.
class TransactionsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void windowAndControls_data();
    void windowAndControls();
    void captionsAndButtons();
    void opensOnTheFirstFreeItemWithItsLedgerAndVendor();
    void emptyStockTable();
    void addLineListsLinesInDateOrder();
    void addLineRunsTheFieldChecksFirst_data();
    void addLineRunsTheFieldChecksFirst();
    void sameDateTwiceIsRefused();
    void lineTakenBackWholeAndAddedAgain();
    void lineOfARecordRemovedElsewhere();
    void findInLowerCaseAndCurrentStockFile();
    void stockListClickSavesTheItemLeft();
    void vendorChoiceNarrowsTheListAndLeavesTheItem();
    void refreshStockKeepsTheItem();
    void closeAfterAVendorChoiceReleasesNothing();
};

void TransactionsWindowTest::windowAndControls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<int>("typingLimit"); // 0: none, -1: not an edit field
    // Rows with a typing limit of -1 check only the tooltip; the rows above them also test how
    // many characters the field accepts.
    QTest::newRow("txtDatex") << "txtDatex"
                              << "Date" << 10;
    QTest::newRow("txtCommentx") << "txtCommentx"
                                 << "General Comments field" << 75;
    QTest::newRow("txtQuantityReceivedx") << "txtQuantityReceivedx"
                                          << "Quantity Received" << 8;
    QTest::newRow("txtStockQuantity") << "txtStockQuantity"
                                      << "Stock Quantity" << 8;
    QTest::newRow("txtLocation") << "txtLocation"
                                 << "Location" << 25;
    QTest::newRow("txtRetailUnitValue") << "txtRetailUnitValue"
                                        << "Retail Value" << 8;
    // The cost field has no typing limit, so windowAndControls() expects it to accept a 41st
    // character.
    QTest::newRow("txtCostUnitValue") << "txtCostUnitValue"
                                      << "Cost" << 0;
    QTest::newRow("lstStockTransactions") << "lstStockTransactions"
                                          << "Transactions for Stock ID" << -1;
    QTest::newRow("lstStock") << "lstStock"
                              << "Stock Records, Select Line to select record" << -1;
    QTest::newRow("lstVendors") << "lstVendors"
                                << "Vendor List" << -1;
    QTest::newRow("cmdAddFind") << "cmdAddFind"
                                << "Find Record" << -1;
    QTest::newRow("cmdAddLine") << "cmdAddLine"
                                << "Adds Line to Stock Transactions" << -1;
    QTest::newRow("cmdOutputToFile") << "cmdOutputToFile"
                                     << "Outputs Stock Transaction Records to a text file" << -1;
    QTest::newRow("cmdRefreshStock") << "cmdRefreshStock"
                                     << "Refresh List of Stock ID's" << -1;
}

void TransactionsWindowTest::windowAndControls() {
    QFETCH(QString, name);
    QFETCH(QString, toolTip);
    QFETCH(int, typingLimit);
    SharedLedger shared;
    shared.addStock(u"K1"_s);
    Station a(shared.path(), u"AA"_s);
    TransactionsWindowPtr w = openTransactions(a);
    QWidget* widget = w->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->toolTip(), toolTip);
    // Lists, the combo box and buttons stop after the tooltip check.
    if (typingLimit < 0)
        return;
    auto* edit = qobject_cast<QLineEdit*>(widget);
    QVERIFY(edit);
    // A limited field is filled exactly to its limit and then one more key is typed. For txtDatex,
    // 10 sevens plus "8" must stay at 10 characters. An unlimited field gets 40 characters and
    // must grow to 41.
    const int tried = typingLimit > 0 ? typingLimit : 40;
    edit->setText(QString(tried, u'7'));
    // The cursor goes to the end, so the typed "8" is appended after the existing text.
    edit->setCursorPosition(tried);
    QTest::keyClicks(edit, u"8"_s);
    QCOMPARE(edit->text().size(), typingLimit > 0 ? typingLimit : tried + 1);
}

void TransactionsWindowTest::captionsAndButtons() {
    SharedLedger shared;
    shared.addStock(u"K1"_s);
    Station a(shared.path(), u"AA"_s);
    TransactionsWindowPtr w = openTransactions(a);
    QCOMPARE(w->objectName(), u"DERevavOvezadazivov"_s);
    QCOMPARE(w->windowTitle(), u"Stock Transactions"_s);
    // Neither a close button nor minimise or maximise buttons are on the title bar.
    QVERIFY(!(w->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    QStringList captions;
    // Every label's text is collected and each caption is checked with contains(), so label order
    // and extra labels do not matter. The heading caption must match blank for blank.
    for (QLabel* label : w->findChildren<QLabel*>())
        captions << label->text();
    for (const char* caption :
         {"Stock ID", "Date                    Quantity Ordered Details/Comments          Qty Rec'd ",
          "Stock", "Location", "Retail Value", "Cost Value", "Vendor", "Telephone", "Fax",
          "Vendor Stock List Selection", "Help"})
        QVERIFY2(captions.contains(QLatin1String(caption)), caption);
    QStringList buttons;
    for (const char* name : {"cmdAddFind", "cmdAddLine", "cmdOutputToFile", "cmdClose", "cmdRefreshStock"})
        buttons << control<QPushButton>(w.get(), name)->text();
    QCOMPARE(buttons, (QStringList{u"Find Stock Transactions"_s, u"Add Line"_s, u"Transfer Data"_s,
                                   u"Close"_s, u"Refresh Stock"_s}));
    QVERIFY(control<QPushButton>(w.get(), "cmdOutputToFile")->isEnabled());
    // The stock ID field is disabled and its label hidden: the item changes through Find or the
    // stock list, not by typing the ID.
    QVERIFY(!control<QLineEdit>(w.get(), "txtStockID")->isEnabled());
    QVERIFY(control<QLabel>(w.get(), "lblStockID")->isHidden());
    // The ledger's columns line up under the heading's, whatever fixed font the machine has.
    for (QWidget* fixed : {static_cast<QWidget*>(control<QListView>(w.get(), "lstStockTransactions")),
                           static_cast<QWidget*>(control<QLabel>(w.get(), "lblHeading"))})
        QCOMPARE(unevenCharacters(fixed->font()), QString());
    // Using one font for both the heading and the ledger list keeps the fixed-width columns of the
    // lines under the heading's captions.
    QCOMPARE(control<QLabel>(w.get(), "lblHeading")->font(),
             control<QListView>(w.get(), "lstStockTransactions")->font());
}

void TransactionsWindowTest::opensOnTheFirstFreeItemWithItsLedgerAndVendor() {
    SharedLedger shared;
    // Items are added in the order K3, K2, K1. K3 is held by ZZ, so opening skips it and takes K2;
    // K1 is never reached.
    shared.addStock(u"K3"_s, u"Held"_s, u"ZZ"_s);
    // The trailing blanks of the description are kept both in the label and in the stock list.
    shared.addStock(u"K2"_s, u"Hex bolt  "_s, {}, u"V1"_s);
    shared.addStock(u"K1"_s, u"Nut"_s);
    shared.addVendor(u"V1"_s, u"North Road Depot"_s, u"0123 456"_s);
    shared.addVendor(u"V2"_s, u"Alpha Yard"_s);
    // Ledger lines are added out of date order and include one of K1, to show the ledger sorts by
    // date and filters by item.
    shared.addLine(u"K2"_s, u"2013/03/01"_s, 5, u"March"_s);
    shared.addLine(u"K1"_s, u"2013/01/01"_s, 9, u"other item"_s);
    shared.addLine(u"K2"_s, u"2013/01/20"_s, 12, u"Delivered"_s);
    Station a(shared.path(), u"AA"_s);
    TransactionsWindowPtr w = openTransactions(a);
    QVERIFY(w);
    QCOMPARE(a.prompter().shown().size(), 0);
    QCOMPARE(text(w.get(), "txtStockID"), u"K2"_s); // the first free item in table order
    QCOMPARE(control<QLabel>(w.get(), "lblStockDescription")->text(), u"Hex bolt  "_s);
    QCOMPARE(control<QLabel>(w.get(), "lblStockID")->text(), u"K2"_s);
    // Opening locked K2 for AA and left ZZ's lock on K3. K1 stays unlocked, so it does not appear
    // in the list of locks.
    QCOMPARE(shared.locks(), (QStringList{u"K2=AA"_s, u"K3=ZZ"_s}));
    // The January line comes before the March line even though it was added later, and K1's line
    // is not listed.
    QCOMPARE(listLines(w.get(), "lstStockTransactions"),
             (QStringList{u"2013/01/20|                   Delivered|     12|"_s,
                          u"2013/03/01|                       March|      5|"_s}));
    QVERIFY(vendorLabelsShown(w.get()));
    QCOMPARE(control<QLabel>(w.get(), "lblVendorID")->text(), u"V1"_s);
    QCOMPARE(control<QLabel>(w.get(), "lblAddressLine1")->text(), u"North Road Depot"_s);
    QCOMPARE(control<QLabel>(w.get(), "lblTelephone")->text(), u"0123 456"_s);
    // The stock list shows both columns as stored, blanks included.
    QCOMPARE(listLines(w.get(), "lstStock"),
             (QStringList{u"K1 | Nut"_s, u"K2 | Hex bolt  "_s, u"K3 | Held"_s}));
    // Vendors show as "name | ID", sorted by name, so Alpha Yard comes before North Road Depot.
    QCOMPARE(listLines(w.get(), "lstVendors"),
             (QStringList{u"Alpha Yard | V2"_s, u"North Road Depot | V1"_s}));
    // A fresh entry starts with today's date as today() gives it, an empty comment and quantity 0.
    QCOMPARE(entryFields(w.get()), today() + u"//0"_s);
    QCOMPARE(stockFields(w.get()), u"0,,0,0/+"_s);
    // The marked line of the stock list follows the item on view, and it moves again after the
    // Find below.
    QCOMPARE(markedLine(w.get(), "lstStock"), u"K2 | Hex bolt  "_s);

    // An item without vendor hides the vendor labels.
    find(a, w.get(), u"K1"_s);
    QCOMPARE(markedLine(w.get(), "lstStock"), u"K1 | Nut"_s);
    QVERIFY(!vendorLabelsShown(w.get()));
    QCOMPARE(listLines(w.get(), "lstStockTransactions"),
             QStringList{u"2013/01/01|                  other item|      9|"_s});
}

void TransactionsWindowTest::emptyStockTable() {
    SharedLedger shared;
    shared.addVendor(u"V1"_s, u"North Road Depot"_s);
    Station a(shared.path(), u"AA"_s);
    TransactionsWindowPtr w = openTransactions(a);
    QVERIFY(w);
    // An empty Stock table opens without any prompt and with nothing on view.
    QCOMPARE(a.prompter().shown().size(), 0);
    QVERIFY(!w->hasRecordOnView());
    QCOMPARE(listLines(w.get(), "lstStock"), QStringList());
    QCOMPARE(listLines(w.get(), "lstStockTransactions"), QStringList());
    QCOMPARE(stockFields(w.get()), u",,,/-"_s);

    // With no item on view, Add Line shows "No Stock Record Selected", stores nothing and keeps
    // what was typed.
    addLine(w.get(), u"2013/01/20"_s, u"typed"_s, u"5"_s);
    QCOMPARE(a.prompter().messages(), QStringList{u"No Stock Record Selected"_s});
    QCOMPARE(a.prompter().shown().last().title, u"Stock data transfer"_s);
    QCOMPARE(a.prompter().shown().last().buttons, int(Prompter::OkExclamation));
    QCOMPARE(shared.lines(), QStringList());
    QCOMPARE(entryFields(w.get()), u"2013/01/20/typed/5"_s);

    // A vendor choice and a Refresh Stock on an empty table still leave nothing on view and take
    // no lock.
    chooseVendor(w.get(), u"North Road Depot | V1"_s);
    click(w.get(), "cmdRefreshStock");
    QVERIFY(!w->hasRecordOnView());
    QCOMPARE(shared.locks(), QStringList());
}

void TransactionsWindowTest::addLineListsLinesInDateOrder() {
    SharedLedger shared;
    shared.addStock(u"K1"_s);
    Station a(shared.path(), u"AA"_s);
    TransactionsWindowPtr w = openTransactions(a);
    // Lines are added out of date order. The list and the stored rows both end up in date order.
    addLine(w.get(), u"2013/03/01"_s, u"third"_s, u"3"_s);
    QCOMPARE(entryFields(w.get()), today() + u"//0"_s); // ready for the next line
    addLine(w.get(), u"2013/01/01"_s, u"first"_s, u"1"_s);
    addLine(w.get(), u"2013/02/01"_s, u"second"_s, u"2"_s);
    const QStringList expected{u"2013/01/01|                       first|      1|"_s,
                               u"2013/02/01|                      second|      2|"_s,
                               u"2013/03/01|                       third|      3|"_s};
    QCOMPARE(listLines(w.get(), "lstStockTransactions"), expected);
    // Each stored row ends with its key, the item ID followed by the date.
    QCOMPARE(shared.lines(),
             (QStringList{u"K1/2013/01/01/1/first/K12013/01/01"_s, u"K1/2013/02/01/2/second/K12013/02/01"_s,
                          u"K1/2013/03/01/3/third/K12013/03/01"_s}));
    click(w.get(), "cmdRefreshStock"); // read back, the same lines
    QCOMPARE(listLines(w.get(), "lstStockTransactions"), expected);
    QCOMPARE(a.prompter().shown().size(), 0);
}

void TransactionsWindowTest::addLineRunsTheFieldChecksFirst_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("messages");
    // " 12 " is stored as 12 without its blanks, and no message is shown.
    QTest::newRow("as typed") << "2013/01/20"
                              << " 12 "
                              << "K1/2013/01/20/12//K12013/01/20" << QStringList();
    // A date without leading zeros is rewritten zero-padded: "2013/1/5" is stored as 2013/01/05,
    // also in the key.
    QTest::newRow("date written afresh") << "2013/1/5"
                                         << "7"
                                         << "K1/2013/01/05/7//K12013/01/05" << QStringList();
    // There is no 30 February, so today's date replaces it in both the date and the key, and a
    // message says so.
    QTest::newRow("no date: today") << "2013/02/30"
                                    << "7" << QString(u"K1/"_s + today() + u"/7//K1"_s + today())
                                    << QStringList{u"Invalid Date entered today used"_s};
    // "12abc" is not a number, so 0 is stored and reported.
    QTest::newRow("no number: zero") << "2013/01/20"
                                     << "12abc"
                                     << "K1/2013/01/20/0//K12013/01/20"
                                     << QStringList{u"Non Numeric data entered Zero Used"_s};
}

// Add Line pressed while the focus is still in an entry field: the checks run before the line
// is stored, so no unchecked text reaches the record.
void TransactionsWindowTest::addLineRunsTheFieldChecksFirst() {
    QFETCH(QString, date);
    QFETCH(QString, quantity);
    QFETCH(QString, stored);
    QFETCH(QStringList, messages);
    SharedLedger shared;
    shared.addStock(u"K1"_s);
    Station a(shared.path(), u"AA"_s);
    TransactionsWindowPtr w = openTransactions(a);
    showActive(w.get());
    // The focus stays in the quantity field, so that field's check has not run yet when Add Line
    // is clicked.
    control<QLineEdit>(w.get(), "txtQuantityReceivedx")->setFocus();
    addLine(w.get(), date, {}, quantity); // click() moves no focus
    // Exactly the row's messages are shown: none for good input, one for each replaced value.
    QCOMPARE(a.prompter().messages(), messages);
    QCOMPARE(shared.lines(), QStringList{stored});
}

void TransactionsWindowTest::sameDateTwiceIsRefused() {
    SharedLedger shared;
    shared.addStock(u"K1"_s);
    Station a(shared.path(), u"AA"_s);
    TransactionsWindowPtr w = openTransactions(a);
    addLine(w.get(), u"2013/01/20"_s, u"first"_s, u"1"_s);
    // Same item and same date as the line above, which the database refuses.
    addLine(w.get(), u"2013/01/20"_s, u"second"_s, u"2"_s);
    QCOMPARE(a.prompter().messages(), QStringList{u"A Transaction already Exists For this Date"_s});
    // The refusal is shown as a critical OK/Cancel box titled "Affirm Line Change".
    QCOMPARE(a.prompter().shown().last().title, u"Affirm Line Change"_s);
    QCOMPARE(a.prompter().shown().last().buttons, int(Prompter::OkCancelCritical));
    QCOMPARE(shared.lines(), QStringList{u"K1/2013/01/20/1/first/K12013/01/20"_s});
    QCOMPARE(listLines(w.get(), "lstStockTransactions").size(), 1);
    QCOMPARE(entryFields(w.get()), u"2013/01/20/second/2"_s); // nothing typed is lost
}

// A comment longer than its column and holding bars, a quantity longer than its column: the
// click gives back the stored record whole, and Add Line stores it whole again.
void TransactionsWindowTest::lineTakenBackWholeAndAddedAgain() {
    SharedLedger shared;
    shared.addStock(u"K1"_s);
    // 75 characters, the comment field's typing limit, with bars inside. The quantity 12345678 has
    // 8 digits, the quantity field's limit, so the list line cuts both.
    const QString comment = u"Order PO4711 | part 2 of 3 | "_s + QString(46, u'x');
    QCOMPARE(comment.size(), 75);
    shared.addLine(u"K1"_s, u"2013/01/20"_s, 12345678, comment);
    shared.addLine(u"K1"_s, u"2013/01/21"_s, 1, u"kept"_s);
    Station a(shared.path(), u"AA"_s);
    TransactionsWindowPtr w = openTransactions(a);
    showActive(w.get());
    const QStringList before = listLines(w.get(), "lstStockTransactions");
    const QString line = before.first();
    // The list line shows only the last 28 characters of the comment and the last 6 digits of the
    // quantity.
    QCOMPARE(line, u"2013/01/20|"_s + comment.right(28) + u"| 345678|"_s);

    // Clicking a line deletes its record from the database and the list, and puts the full stored
    // record, not the cut text, back into the entry fields.
    clickLine(w.get(), "lstStockTransactions", line);
    QCOMPARE(listLines(w.get(), "lstStockTransactions"), before.mid(1));
    QCOMPARE(entryFields(w.get()), u"2013/01/20/"_s + comment + u"/12345678"_s);
    QCOMPARE(shared.lines(), QStringList{u"K1/2013/01/21/1/kept/K12013/01/21"_s});

    // Add Line stores the record exactly as it was and puts its line back in the same place in the
    // list.
    click(w.get(), "cmdAddLine");
    QCOMPARE(shared.lines(), (QStringList{u"K1/2013/01/20/12345678/"_s + comment + u"/K12013/01/20"_s,
                                          u"K1/2013/01/21/1/kept/K12013/01/21"_s}));
    QCOMPARE(listLines(w.get(), "lstStockTransactions"), before);
    QCOMPARE(a.prompter().shown().size(), 0);
}

void TransactionsWindowTest::lineOfARecordRemovedElsewhere() {
    SharedLedger shared;
    shared.addStock(u"K1"_s);
    shared.addLine(u"K1"_s, u"2013/01/20"_s, 1234567, u"Delivered"_s);
    Station a(shared.path(), u"AA"_s);
    TransactionsWindowPtr w = openTransactions(a);
    showActive(w.get());
    // Removes every ledger row behind the window's back.
    shared.db().exec(u"DELETE FROM \"StockTransactions\""_s); // on another workstation
    // The quantity 1234567 shows as " 234567" in the list line.
    clickLine(w.get(), "lstStockTransactions", u"2013/01/20|                   Delivered| 234567|"_s);
    // The line leaves the list even though there is no record left to delete, and no prompt is
    // shown.
    QCOMPARE(listLines(w.get(), "lstStockTransactions"), QStringList());
    QCOMPARE(entryFields(w.get()), u"2013/01/20/Delivered/234567"_s); // what the line showed
    QCOMPARE(a.prompter().shown().size(), 0);
}

void TransactionsWindowTest::findInLowerCaseAndCurrentStockFile() {
    SharedLedger shared;
    shared.addStock(u"K1"_s);
    shared.addStock(u"K200"_s);
    shared.addLine(u"K200"_s, u"2013/01/20"_s, 1);
    shared.addLine(u"K200"_s, u"2013/01/21"_s, 2);
    Station a(shared.path(), u"AA"_s);
    TransactionsWindowPtr w = openTransactions(a);
    type(w.get(), "txtCommentx", u"typed before"_s);
    const QString handOff = a.file(u"CurrentStock.ini"_s);

    // The lower-case "k200" still finds K200. The hand-off file keeps the text as typed, followed
    // by CR LF.
    find(a, w.get(), u"k200"_s);
    QCOMPARE(a.prompter().shown().first().prompt, u"Please enter Stock ID to Find."_s);
    QCOMPARE(a.prompter().shown().first().title, u"Stock Transactions"_s);
    QCOMPARE(text(w.get(), "txtStockID"), u"K200"_s);
    QCOMPARE(listLines(w.get(), "lstStockTransactions").size(), 2);
    QCOMPARE(shared.locks(), QStringList{u"K200=AA"_s});
    QCOMPARE(text(w.get(), "txtCommentx"), u"typed before"_s); // Find keeps the entry fields
    QCOMPARE(fileBytes(handOff), u"k200\r\n"_s);
    // The hand-off file lives in the station's folder: either none exists in the working directory
    // or it is that same file.
    QVERIFY(!QFile::exists(QDir::current().filePath(u"CurrentStock.ini"_s)) ||
            QDir::current().filePath(u"CurrentStock.ini"_s) == handOff);

    // A cancelled box writes only CR LF, keeps the item and its lock, and shows no message.
    find(a, w.get(), {}); // cancelled
    QCOMPARE(fileBytes(handOff), u"\r\n"_s);
    QCOMPARE(text(w.get(), "txtStockID"), u"K200"_s);
    QCOMPARE(shared.locks(), QStringList{u"K200=AA"_s});
    QCOMPARE(a.prompter().messages(), QStringList());

    // A file that cannot be written is reported, and the item is found all the same.
    QVERIFY(QFile::remove(handOff) && QDir().mkdir(handOff));
    // A directory now stands at the file's path, so writing the hand-off file fails. That failure
    // gives one message naming the file.
    find(a, w.get(), u"K1"_s);
    QCOMPARE(a.prompter().messages().size(), 1);
    QVERIFY(a.prompter().messages().first().contains(u"CurrentStock.ini"_s));
    QCOMPARE(text(w.get(), "txtStockID"), u"K1"_s);
}

void TransactionsWindowTest::stockListClickSavesTheItemLeft() {
    SharedLedger shared;
    shared.addStock(u"K1"_s);
    shared.addStock(u"K2"_s);
    Station a(shared.path(), u"AA"_s);
    TransactionsWindowPtr w = openTransactions(a);
    showActive(w.get());
    type(w.get(), "txtLocation", u"Aisle 4"_s);
    type(w.get(), "txtCommentx", u"typed"_s);
    // "K2 | " is K2 with an empty description. Before K2 opens, the Location typed for K1 is saved
    // and K1's lock is released.
    clickLine(w.get(), "lstStock", u"K2 | "_s);
    QCOMPARE(text(w.get(), "txtStockID"), u"K2"_s);
    QCOMPARE(shared.stock(u"K1"_s, u"Location"_s), u"Aisle 4"_s);
    QCOMPARE(shared.locks(), QStringList{u"K2=AA"_s});
    QCOMPARE(entryFields(w.get()), today() + u"//0"_s); // a list click starts the entry afresh
}

void TransactionsWindowTest::vendorChoiceNarrowsTheListAndLeavesTheItem() {
    SharedLedger shared;
    shared.addStock(u"K1"_s, u"Bolt"_s); // no vendor: its labels are hidden
    shared.addStock(u"K2"_s, u"Nut"_s, {}, u"V1"_s);
    shared.addStock(u"K3"_s, u"Washer"_s, {}, u"v1"_s); // another vendor ID: letter case counts
    shared.addStock(u"K4"_s, u"Pin"_s, {}, u"V1"_s);
    shared.addVendor(u"V1"_s, u"North Road Depot"_s, u"0123 456"_s);
    shared.addLine(u"K1"_s, u"2013/01/20"_s, 1, u"bolts"_s);
    Station a(shared.path(), u"AA"_s);
    TransactionsWindowPtr w = openTransactions(a);
    showActive(w.get());
    QVERIFY(!vendorLabelsShown(w.get()));
    type(w.get(), "txtLocation", u"Aisle 4"_s);

    // Only items whose vendor ID is exactly "V1" stay listed: K2 and K4, not K3 with "v1".
    chooseVendor(w.get(), u"North Road Depot | V1"_s);
    QCOMPARE(listLines(w.get(), "lstStock"), (QStringList{u"K2 | Nut"_s, u"K4 | Pin"_s}));
    QVERIFY(vendorLabelsShown(w.get()));
    QCOMPARE(control<QLabel>(w.get(), "lblTelephone")->text(), u"0123 456"_s);
    // Choosing a vendor leaves the item: K1 is saved, unlocked and cleared from the fields, but
    // lblStockID still shows K1 and its ledger stays listed.
    QVERIFY(!w->hasRecordOnView());
    QCOMPARE(markedLine(w.get(), "lstStock"), QString());
    QCOMPARE(shared.locks(), QStringList());
    QCOMPARE(shared.stock(u"K1"_s, u"Location"_s), u"Aisle 4"_s); // saved before it was left
    QCOMPARE(text(w.get(), "txtStockID"), QString());
    QCOMPARE(stockFields(w.get()), u",,,/-"_s);
    QCOMPARE(control<QLabel>(w.get(), "lblStockID")->text(), u"K1"_s);
    QCOMPARE(listLines(w.get(), "lstStockTransactions").size(), 1); // the ledger stays on view

    // Nothing typed reaches a record, even when a field is given a text.
    control<QLineEdit>(w.get(), "txtLocation")->setText(u"nowhere"_s);
    shared.addStock(u"K5"_s, {}, u"BB"_s); // held elsewhere: the lock is not taken a second time
    chooseVendor(w.get(), u"North Road Depot | V1"_s);
    // K5 keeps BB's lock, and AA holds nothing after the second vendor choice.
    QCOMPARE(shared.locks(), QStringList{u"K5=BB"_s});

    // Add Line and taking a line back go on working on the ledger on view.
    addLine(w.get(), u"2013/02/01"_s, u"more bolts"_s, u"4"_s);
    // Clicking the line deletes K1's January record, which shows that Add Line and line clicks
    // still work on K1's ledger.
    clickLine(w.get(), "lstStockTransactions", u"2013/01/20|                       bolts|      1|"_s);
    QCOMPARE(shared.lines(), QStringList{u"K1/2013/02/01/4/more bolts/K12013/02/01"_s});
    QCOMPARE(entryFields(w.get()), u"2013/01/20/bolts/1"_s);

    // A line of the narrowed list opens its item as usual; Refresh Stock then lists every item.
    clickLine(w.get(), "lstStock", u"K4 | Pin"_s);
    QCOMPARE(shared.locks(), (QStringList{u"K4=AA"_s, u"K5=BB"_s}));
    click(w.get(), "cmdRefreshStock");
    // Refresh Stock lists every item again, K5 included, while K4 stays on view.
    QCOMPARE(listLines(w.get(), "lstStock").size(), 5);
    QCOMPARE(text(w.get(), "txtStockID"), u"K4"_s);
    // The "nowhere" typed while no item was on view reached none of the items.
    for (const QString& ref : {u"K1"_s, u"K2"_s, u"K3"_s, u"K4"_s})
        QVERIFY2(shared.stock(ref, u"Location"_s) != u"nowhere"_s, qPrintable(ref));
    QCOMPARE(a.prompter().shown().size(), 0);
}

void TransactionsWindowTest::refreshStockKeepsTheItem() {
    SharedLedger shared;
    shared.addStock(u"K2"_s, u"Nut"_s);
    shared.addVendor(u"V1"_s, u"North Road Depot"_s);
    Station a(shared.path(), u"AA"_s);
    TransactionsWindowPtr w = openTransactions(a);
    // Refresh Stock saves the typed quantity to K2, which is checked after the loop.
    type(w.get(), "txtStockQuantity", u"40"_s);
    shared.addStock(u"K1"_s, u"Bolt"_s);                    // added on another workstation,
    shared.addLine(u"K2"_s, u"2013/01/20"_s, 1, u"late"_s); // and a line of the item on view

    // Two presses: a second refresh must neither drop K2's lock nor take it again.
    for (int press = 0; press < 2; ++press) {
        click(w.get(), "cmdRefreshStock");
        QCOMPARE(listLines(w.get(), "lstStock"), (QStringList{u"K1 | Bolt"_s, u"K2 | Nut"_s}));
        QCOMPARE(text(w.get(), "txtStockID"), u"K2"_s);
        QCOMPARE(shared.locks(), QStringList{u"K2=AA"_s});
    }
    QCOMPARE(shared.stock(u"K2"_s, u"StockQuantity"_s).toDouble(), 40.0);
    // The line added elsewhere on K2 shows up after the refresh.
    QCOMPARE(listLines(w.get(), "lstStockTransactions").size(), 1);

    // After a vendor choice: every item listed, and no item on view.
    chooseVendor(w.get(), u"North Road Depot | V1"_s);
    // No item has vendor V1 here, so the narrowed list is empty.
    QCOMPARE(listLines(w.get(), "lstStock"), QStringList());
    click(w.get(), "cmdRefreshStock");
    QCOMPARE(listLines(w.get(), "lstStock"), (QStringList{u"K1 | Bolt"_s, u"K2 | Nut"_s}));
    QVERIFY(!w->hasRecordOnView());
    // Refresh Stock also clears the vendor choice.
    QCOMPARE(control<QComboBox>(w.get(), "lstVendors")->currentIndex(), -1);
    QCOMPARE(shared.locks(), QStringList());
    QCOMPARE(a.prompter().shown().size(), 0);
}

// After a vendor choice no item is on view and nothing is held: Close releases nothing, also not
// a lock another workstation has taken on the item last shown.
void TransactionsWindowTest::closeAfterAVendorChoiceReleasesNothing() {
    SharedLedger shared;
    shared.addStock(u"K1"_s);
    shared.addVendor(u"V1"_s, u"North Road Depot"_s);
    Station a(shared.path(), u"AA"_s);
    TransactionsWindowPtr w = openTransactions(a);
    chooseVendor(w.get(), u"North Road Depot | V1"_s);
    // With no WHERE clause every item gets BB's lock; here that is only K1.
    shared.db().exec(u"UPDATE \"Stock\" SET \"Lock\" = 'BB'"_s); // taken by another workstation
    click(w.get(), "cmdClose");
    // Close enables the workstation's stock menu again even though it released no lock.
    QVERIFY(a.ws().menu().stockEnabled());
    QCOMPARE(shared.locks(), QStringList{u"K1=BB"_s});
    QCOMPARE(a.prompter().shown().size(), 0);
}

QTEST_MAIN(TransactionsWindowTest)
#include "tst_transactionswindow.moc"
