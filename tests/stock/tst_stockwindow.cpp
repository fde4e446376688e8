// The Stock Record window as its user meets it: controls, finding and adding items, the
// sub-master template, the vendor list, the numeric check, Refresh List, Delete and Close.

#include <QCheckBox>
#include <QHelpEvent>
#include <QToolTip>

#include "StockStations.h"
#include "shell/ElidedLabel.h"
#include "shell/NoDataNotice.h"

using namespace Qt::StringLiterals;

namespace {

// Shorthand for looking up one of the window's line edits by its object name.
QLineEdit* field(QWidget* window, const char* name) {
    return control<QLineEdit>(window, name);
}

} // namespace

// Each private slot is a test; a slot ending in _data supplies the rows for the slot of the same
// name.
class StockWindowTest : public QObject {
    Q_OBJECT
private slots:
    void windowAndControls_data();
    void windowAndControls();
    void captionsAndNotice();
    void emptyTableThenFirstAddFind();
    void idIsUpperCasedWithItsBlanks();
    void subMasterTemplate_data();
    void subMasterTemplate();
    void subMasterBeforeAnyAddFindGivesOnlyTheId();
    void vendorOfTheItemIsShown();
    void vendorChosenFromTheList();
    void deleteNamesTheLinesKept_data();
    void deleteNamesTheLinesKept();
    void vendorFollowsTheSupplierTyped_data();
    void vendorFollowsTheSupplierTyped();
    void longDataKeepsTheLayout();
    void listsAreSortedWithoutRegardToCase();
    void idContainingABarIsReachedThroughItsLine();
    void numericCheck_data();
    void numericCheck();
    void numericCheckRunsBeforeTheClick();
    void refreshListKeepsTheItem();
    void deletingTheOnlyItem();
    void keyboardOrder();
};

// Columns: the control's object name, its expected tool tip (empty when it has none), and its
// typing limit. The address and telephone labels are checked only for existing and having no tool
// tip.
void StockWindowTest::windowAndControls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<int>("typingLimit"); // 0: not an edit field
    QTest::newRow("txtStockID") << "txtStockID"
                                << "Stock ID" << 25;
    QTest::newRow("txtDescription") << "txtDescription"
                                    << "Stock Description" << 75;
    QTest::newRow("txtQuantity") << "txtQuantity"
                                 << "Current Stock Quantity" << 8;
    QTest::newRow("txtSupplierID") << "txtSupplierID"
                                   << "Supplier, Click to view all suppliers" << 20;
    QTest::newRow("txtLocation") << "txtLocation"
                                 << "Stock Location" << 25;
    QTest::newRow("txtRetailUnitValue") << "txtRetailUnitValue"
                                        << "Retail Value" << 8;
    QTest::newRow("txtCostUnitValue") << "txtCostUnitValue"
                                      << "Cost" << 8;
    QTest::newRow("txtSearchID") << "txtSearchID"
                                 << "Stock ID" << 30;
    QTest::newRow("lstStock") << "lstStock"
                              << "List of stock click line to select record" << 0;
    QTest::newRow("lstVendors") << "lstVendors"
                                << "Suppliers List" << 0;
    QTest::newRow("chkSubMaster")
        << "chkSubMaster"
        << "When Selected Enables Cuurrent record to be used as basis of next record to be setup" << 0;
    QTest::newRow("cmdAddFind") << "cmdAddFind"
                                << "Add Find Stock" << 0;
    QTest::newRow("cmdDelete") << "cmdDelete"
                               << "Delete Current Record" << 0;
    QTest::newRow("cmdClose") << "cmdClose"
                              << "" << 0;
    QTest::newRow("cmdRefreshList") << "cmdRefreshList"
                                    << "" << 0;
    QTest::newRow("cmdOutputToFile") << "cmdOutputToFile"
                                     << "Outputs Stock Records to a text file" << 0;
    for (const char* label : {"lblAddressLine1", "lblAddressLine2", "lblAddressLine3", "lblAddressline4",
                              "lblAddressLine5", "lblTelephone", "lblFax"})
        QTest::newRow(label) << label << "" << 0;
}

// Every row opens a window on an empty table. It checks the window's name and title, that the
// title bar has no close, minimise or maximise button, and then the one control named in the row.
void StockWindowTest::windowAndControls() {
    QFETCH(QString, name);
    QFETCH(QString, toolTip);
    QFETCH(int, typingLimit);
    SharedStock shared;
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    QCOMPARE(w->objectName(), QStringLiteral("DOZazor"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Stock Record"));
    QVERIFY(!(w->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));

    QWidget* widget = w->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->toolTip(), toolTip);
    if (typingLimit > 0) {
        auto* edit = qobject_cast<QLineEdit*>(widget);
        QVERIFY(edit);
        // The limit is kept in a "typingLimit" property rather than QLineEdit::maxLength.
        // maxLength would also cut text set by the program, which this test shows is kept whole.
        QCOMPARE(edit->property("typingLimit").toInt(), typingLimit);
        // Typing stops at the limit; a longer text put in by the program is shown whole.
        edit->setText(QString(typingLimit, u'7'));
        edit->setCursorPosition(typingLimit);
        QTest::keyClicks(edit, QStringLiteral("8"));
        QCOMPARE(edit->text().size(), typingLimit);
        // A text 5 characters over the limit, set by the program, stays at its full length: 13 for
        // a limit of 8.
        edit->setText(QString(typingLimit + 5, u'7'));
        QCOMPARE(edit->text().size(), typingLimit + 5);
    }
}

void StockWindowTest::captionsAndNotice() {
    SharedStock shared;
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    QStringList captions;
    // Every expected caption must be among the texts of the window's labels. "Retail  Unit Value"
    // keeps its two blanks.
    for (QLabel* label : w->findChildren<QLabel*>())
        captions << label->text();
    for (const char* caption :
         {"Stock ID", "Sub Master Records", "Stock", "Description", "Stock Quantity", "Vendor ID", "Location",
          "Retail  Unit Value", "Cost Unit Value", "Telephone", "Fax", "Stock ID to Add or Find", "Help"})
        QVERIFY2(captions.contains(QLatin1String(caption)), caption);
    QCOMPARE(control<QLabel>(w.get(), "Label10")->text(), QStringLiteral("Sub Master Records"));
    // The Stock ID field is disabled, so the ID on view cannot be typed over. Transfer Data stays
    // enabled.
    QVERIFY(!control<QLineEdit>(w.get(), "txtStockID")->isEnabled());
    QVERIFY(control<QPushButton>(w.get(), "cmdOutputToFile")->isEnabled());
    for (const char* button : {"cmdAddFind", "cmdDelete", "cmdClose", "cmdRefreshList", "cmdOutputToFile"})
        QVERIFY(!control<QPushButton>(w.get(), button)->text().isEmpty());
    QCOMPARE(control<QPushButton>(w.get(), "cmdAddFind")->text(), QStringLiteral("Add Find"));
    QCOMPARE(control<QPushButton>(w.get(), "cmdOutputToFile")->text(), QStringLiteral("Transfer Data"));
    QCOMPARE(control<QPushButton>(w.get(), "cmdRefreshList")->text(), QStringLiteral("Refresh List"));

    auto* notice = control<NoDataNotice>(w.get(), "txtNoRecordsEntered");
    // The notice's stored text has CR LF line ends, including one at the end. What it shows has
    // plain line feeds and no final break.
    QCOMPARE(NoDataNotice::text(), QStringLiteral("No data appears to have been entered \r\n"
                                                  "into the database please enter first \r\n"
                                                  "record via Add/Find button.\r\n"));
    QCOMPARE(notice->toPlainText(), QStringLiteral("No data appears to have been entered \n"
                                                   "into the database please enter first \n"
                                                   "record via Add/Find button."));
    // Shown, it lies over the record fields with its lines centred on them.
    showActive(w.get());
    QVERIFY(notice->isVisible());
    // The notice's rectangle must cover the rectangles of the Quantity, Supplier and Cost fields.
    for (const char* name : {"txtQuantity", "txtSupplierID", "txtCostUnitValue"})
        QVERIFY(notice->geometry().contains(field(w.get(), name)->geometry()));
    // The failure output gives the notice's horizontal and vertical offsets from centre.
    QVERIFY2(centred(notice),
             qPrintable(QStringLiteral("%1, %2").arg(offCentre(notice).x()).arg(offCentre(notice).y())));
}

void StockWindowTest::emptyTableThenFirstAddFind() {
    SharedStock shared;
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    auto* notice = control<NoDataNotice>(w.get(), "txtNoRecordsEntered");
    QVERIFY(!notice->isHidden());
    QCOMPARE(listLines(w.get()), QStringList());

    // The notice stays up and no row is written.
    addFind(w.get(), QStringLiteral("")); // nothing asked for: nothing happens
    QVERIFY(!notice->isHidden());
    QCOMPARE(shared.stockCount(), 0);

    // "k1" makes the first item K1 without any prompt. Its list line is "K1 | " (ID, bar, empty
    // description), the notice goes away, and AA holds its lock.
    addFind(w.get(), QStringLiteral("k1"));
    QVERIFY(notice->isHidden());
    QCOMPARE(text(w.get(), "txtStockID"), QStringLiteral("K1"));
    QCOMPARE(listLines(w.get()), QStringList{QStringLiteral("K1 | ")});
    QCOMPARE(shared.locks(), QStringList{QStringLiteral("K1=AA")});
    QCOMPARE(a.prompter().shown().size(), 0);
}

void StockWindowTest::idIsUpperCasedWithItsBlanks() {
    SharedStock shared;
    shared.addStock(QStringLiteral("K9"));
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    // " ab 1 " becomes " AB 1 " in both fields and in the stored key: the letters are upper-cased
    // and the blanks are kept. stock with only an ID gives the holder, AA.
    addFind(w.get(), QStringLiteral(" ab 1 "));
    QCOMPARE(text(w.get(), "txtSearchID"), QStringLiteral(" AB 1 "));
    QCOMPARE(text(w.get(), "txtStockID"), QStringLiteral(" AB 1 "));
    QCOMPARE(shared.stock(QStringLiteral(" AB 1 ")), QStringLiteral("AA"));
    // The list line shows the ID trimmed, "AB 1", and it sorts before K9.
    QCOMPARE(listLines(w.get()), (QStringList{QStringLiteral("AB 1 | "), QStringLiteral("K9 | ")}));

    // The line shows the ID without its blanks and still leads to that very item.
    showActive(w.get());
    // Moving to K9 first makes the click on the trimmed line a real move back. The item reached is
    // " AB 1 " with its blanks, and the count stays 2, so no item "AB 1" was made from the line's
    // text.
    clickStockLine(w.get(), QStringLiteral("K9 | "));
    clickStockLine(w.get(), QStringLiteral("AB 1 | "));
    QCOMPARE(text(w.get(), "txtStockID"), QStringLiteral(" AB 1 "));
    QCOMPARE(shared.stockCount(), 2);
}

void StockWindowTest::subMasterTemplate_data() {
    QTest::addColumn<bool>("ticked");
    QTest::newRow("ticked") << true;
    QTest::newRow("not ticked") << false;
}

// The Sub Master box decides where a new item's fields come from. Ticked, they are copied from the
// item on view, supplier included. Unticked, the texts start empty and the three numbers start at
// "0".
void StockWindowTest::subMasterTemplate() {
    QFETCH(bool, ticked);
    SharedStock shared;
    shared.addStock(QStringLiteral("K1"), QStringLiteral("Bolt"), {}, QStringLiteral("V1"));
    shared.addVendor(QStringLiteral("V1"), QStringLiteral("North Road Depot"));
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    QVERIFY(vendorLabelsShown(w.get()));
    type(w.get(), "txtQuantity", QStringLiteral("5"));
    type(w.get(), "txtLocation", QStringLiteral("A1"));
    type(w.get(), "txtRetailUnitValue", QStringLiteral("2.5"));
    type(w.get(), "txtCostUnitValue", QStringLiteral("1.25"));
    // Quantity, location and the two values are typed on K1 but not saved, so the copy comes from
    // what the window shows.
    control<QCheckBox>(w.get(), "chkSubMaster")->setChecked(ticked);

    addFind(w.get(), QStringLiteral("K2"));
    QCOMPARE(text(w.get(), "txtStockID"), QStringLiteral("K2"));
    QVERIFY(!vendorLabelsShown(w.get())); // also when a supplier was copied
    const QStringList fields{text(w.get(), "txtDescription"),   text(w.get(), "txtQuantity"),
                             text(w.get(), "txtLocation"),      text(w.get(), "txtRetailUnitValue"),
                             text(w.get(), "txtCostUnitValue"), text(w.get(), "txtSupplierID")};
    const QStringList expected = ticked
                                     ? QStringList{u"Bolt"_s, u"5"_s, u"A1"_s, u"2.5"_s, u"1.25"_s, u"V1"_s}
                                     : QStringList{u""_s, u"0"_s, u""_s, u"0"_s, u"0"_s, u""_s};
    QCOMPARE(fields, expected);
    // The new line is placed last and carries the copied description only when ticked.
    QCOMPARE(listLines(w.get()).last(), ticked ? QStringLiteral("K2 | Bolt") : QStringLiteral("K2 | "));

    // Close saves K2. K1's typed quantity of 5 was saved when the window left K1 for K2.
    click(w.get(), "cmdClose");
    QCOMPARE(shared.stock(QStringLiteral("K2"), QStringLiteral("Description")), expected.at(0));
    QCOMPARE(shared.stock(QStringLiteral("K2"), QStringLiteral("Supplier")), expected.at(5));
    // Cost is compared as a number, since stored and shown text may be formatted differently.
    QCOMPARE(shared.stock(QStringLiteral("K2"), QStringLiteral("CostValueEach")).toDouble(),
             expected.at(4).toDouble());
    QCOMPARE(shared.stock(QStringLiteral("K1"), QStringLiteral("StockQuantity")).toDouble(), 5.0);
    QCOMPARE(shared.locks(), QStringList());
}

// K2 is deleted after its line was filled in, and the Sub Master box is ticked. Clicking that line
// gives K2 with only its ID: the description is empty and the quantity is "0", nothing copied from
// K1.
void StockWindowTest::subMasterBeforeAnyAddFindGivesOnlyTheId() {
    SharedStock shared;
    shared.addStock(QStringLiteral("K1"), QStringLiteral("Bolt"));
    shared.addStock(QStringLiteral("K2"), QStringLiteral("Nut"));
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    shared.db().exec(QStringLiteral("DELETE FROM \"Stock\" WHERE \"StockRef\" = 'K2'")); // elsewhere
    control<QCheckBox>(w.get(), "chkSubMaster")->setChecked(true);

    showActive(w.get());
    clickStockLine(w.get(), QStringLiteral("K2 | Nut")); // the line of an item deleted meanwhile
    QCOMPARE(text(w.get(), "txtStockID"), QStringLiteral("K2"));
    QCOMPARE(text(w.get(), "txtDescription"), QString());
    QCOMPARE(text(w.get(), "txtQuantity"), QStringLiteral("0"));

    // A template taken while nothing was on view holds empty texts: numbers become 0.
    SharedStock empty;
    Station b(empty.path(), QStringLiteral("BB"));
    StockWindowPtr wb = openStock(b);
    control<QCheckBox>(wb.get(), "chkSubMaster")->setChecked(true);
    // N1 is made while nothing is on view, so its template is empty. N2 then copies N1. Either way
    // the numeric fields read "0", not empty.
    addFind(wb.get(), QStringLiteral("N1"));
    addFind(wb.get(), QStringLiteral("N2"));
    QCOMPARE(text(wb.get(), "txtQuantity"), QStringLiteral("0"));
    QCOMPARE(text(wb.get(), "txtCostUnitValue"), QStringLiteral("0"));
}

void StockWindowTest::vendorOfTheItemIsShown() {
    SharedStock shared;
    // The item stores its supplier as "v1" and the vendor is V1. The details still show, so the
    // vendor is found regardless of letter case.
    shared.addStock(QStringLiteral("K1"), {}, {}, QStringLiteral("v1"));
    shared.addStock(QStringLiteral("K2"), {}, {}, QStringLiteral("GONE"));
    shared.addVendor(QStringLiteral("V1"), QStringLiteral("North Road Depot"), QStringLiteral("0123 456"));
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    QVERIFY(vendorLabelsShown(w.get()));
    QCOMPARE(control<QLabel>(w.get(), "lblAddressLine1")->text(), QStringLiteral("North Road Depot"));
    QCOMPARE(control<QLabel>(w.get(), "lblTelephone")->text(), QStringLiteral("0123 456"));
    // K2's supplier GONE has no vendor row, so the details are hidden.
    addFind(w.get(), QStringLiteral("K2"));
    QVERIFY(!vendorLabelsShown(w.get()));
}

void StockWindowTest::vendorChosenFromTheList() {
    SharedStock shared;
    shared.addStock(QStringLiteral("K1"));
    shared.addStock(QStringLiteral("K2"));
    shared.addVendor(QStringLiteral("V1"), QStringLiteral("North Road Depot"), QStringLiteral("0123 456"));
    shared.addVendor(QStringLiteral("V2"), QStringLiteral("alpha | Yard")); // a bar in the name
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    QVERIFY(!vendorLabelsShown(w.get()));
    auto* combo = control<QComboBox>(w.get(), "lstVendors");
    // Vendor lines read "name | ID", sorted by name without regard to case. A bar inside a name
    // stays in the line.
    QCOMPARE(listLines(w.get(), "lstVendors"),
             (QStringList{QStringLiteral("alpha | Yard | V2"), QStringLiteral("North Road Depot | V1")}));

    // Activating the first line must give V2 even though its name holds a bar. The ID is taken as
    // the line's last field.
    emit combo->activated(0);
    QCOMPARE(text(w.get(), "txtSupplierID"), QStringLiteral("V2"));
    QVERIFY(vendorLabelsShown(w.get()));
    QCOMPARE(control<QLabel>(w.get(), "lblAddressLine1")->text(), QStringLiteral("alpha | Yard"));
    emit combo->activated(1);
    QCOMPARE(text(w.get(), "txtSupplierID"), QStringLiteral("V1"));
    QCOMPARE(control<QLabel>(w.get(), "lblTelephone")->text(), QStringLiteral("0123 456"));
    // Picking a vendor changes only the field; nothing is written while K1 stays on view.
    QCOMPARE(shared.stock(QStringLiteral("K1"), QStringLiteral("Supplier")), QString()); // pending

    addFind(w.get(), QStringLiteral("K2")); // leaving the item saves it
    // Leaving K1 through Add Find saves the picked supplier V1.
    QCOMPARE(shared.stock(QStringLiteral("K1"), QStringLiteral("Supplier")), QStringLiteral("V1"));

    // A vendor deleted since the list was filled: its ID is taken, its details are not shown.
    shared.db().exec(QStringLiteral("DELETE FROM \"Supplier\" WHERE \"SupplierID\" = 'V2'"));
    emit combo->activated(0);
    QCOMPARE(text(w.get(), "txtSupplierID"), QStringLiteral("V2"));
    // The deleted vendor's ID still fills the field, but its details are hidden and no message is
    // shown.
    QVERIFY(!vendorLabelsShown(w.get()));
    QCOMPARE(a.prompter().shown().size(), 0);
}

// Columns: how many goods-received lines BLT-1 has, and the expected details of the Delete
// question. One line takes the singular wording; zero and three are worded by count.
void StockWindowTest::deleteNamesTheLinesKept_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("details");
    QTest::newRow("none") << 0 << u"Stock item BLT-1 has no goods-received lines."_s;
    QTest::newRow("one")
        << 1
        << u"Stock item BLT-1 has 1 goods-received line; it stays in the ledger and returns if "
           "an item with this ID is added again."_s;
    QTest::newRow("three")
        << 3
        << u"Stock item BLT-1 has 3 goods-received lines; they stay in the ledger and return "
           "if an item with this ID is added again."_s;
}

// The Delete question names what refers to the item: its lines, counted as keys compare (the
// line of "blt-1" is the item's too); the lines of another item are not.
void StockWindowTest::deleteNamesTheLinesKept() {
    QFETCH(int, lines);
    QFETCH(QString, details);
    SharedStock shared;
    shared.addStock(u"BLT-1"_s);
    // The first line stores the ID as "blt-1" and the others as "BLT-1", each with its own
    // StockDateID. All of them count as BLT-1's lines.
    for (int i = 0; i < lines; ++i)
        shared.db().exec(
            u"INSERT INTO \"StockTransactions\" (\"StockId\", \"Date\", \"StockDateID\") "
            "VALUES (?, ?, ?)"_s,
            {i == 0 ? u"blt-1"_s : u"BLT-1"_s, u"2013/01/1%1"_s.arg(i), u"BLT-12013/01/1%1"_s.arg(i)});
    // A BLT-10 line is added as well. It must not be counted, so matching is on the whole key, not
    // on a shared start.
    shared.db().exec(u"INSERT INTO \"StockTransactions\" (\"StockId\", \"Date\", \"StockDateID\") "
                     "VALUES ('BLT-10', '2013/01/10', 'BLT-102013/01/10')"_s);
    Station a(shared.path(), u"AA"_s);
    StockWindowPtr w = openStock(a);
    // Cancel keeps the item; only the question's details are checked.
    a.prompter().answerMessage(Prompter::CancelPressed);
    click(w.get(), "cmdDelete");
    QCOMPARE(a.prompter().messages(), QStringList{u"Do you really want to Delete this Record"_s});
    QCOMPARE(a.prompter().shown().first().details, details);
    QCOMPARE(shared.stockCount(), 1);
}

// Columns: the supplier ID typed, and the first vendor line expected afterwards. A known ID in
// either letter case shows its vendor; an unknown or empty one hides the details.
void StockWindowTest::vendorFollowsTheSupplierTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shownLine1"); // "" when the details are hidden
    QTest::newRow("known") << u"V2"_s << u"South Yard"_s;
    QTest::newRow("known, other letter case") << u"v2"_s << u"South Yard"_s;
    QTest::newRow("unknown") << u"NOPE"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

// The item's vendor V1 is on view; another ID is typed and the field left.
void StockWindowTest::vendorFollowsTheSupplierTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, shownLine1);
    SharedStock shared;
    shared.addStock(u"K1"_s, {}, {}, u"V1"_s);
    shared.addVendor(u"V1"_s, u"North Road Depot"_s);
    shared.addVendor(u"V2"_s, u"South Yard"_s);
    Station a(shared.path(), u"AA"_s);
    StockWindowPtr w = openStock(a);
    showActive(w.get());
    QCOMPARE(control<QLabel>(w.get(), "lblAddressLine1")->text(), u"North Road Depot"_s);
    auto* supplier = control<QLineEdit>(w.get(), "txtSupplierID");
    supplier->setFocus();
    // The typed ID replaces V1, and Tab leaves the field. Leaving the field is what makes the
    // window look the vendor up, so the focus has to have left it.
    type(w.get(), "txtSupplierID", typed);
    QTest::keyClick(supplier, Qt::Key_Tab);
    QVERIFY(!supplier->hasFocus());
    QCOMPARE(vendorLabelsShown(w.get()), !shownLine1.isEmpty());
    if (!shownLine1.isEmpty())
        QCOMPARE(control<QLabel>(w.get(), "lblAddressLine1")->text(), shownLine1);
    QCOMPARE(a.prompter().shown().size(), 0);
}

// Long data never moves the window's layout: its size and its fields' sizes stay, long vendor
// details are cut with their whole text in a tool tip, and a field shows the beginning of a
// text longer than itself.
void StockWindowTest::longDataKeepsTheLayout() {
    SharedStock shared;
    const QString longId = QStringLiteral("LONGID-ABCDEFGHIJKLMNOPQRS-END");
    const QString longLine = QStringLiteral("Unit 14 Westbrook Industrial Estate, Long Lane Rd");
    shared.addStock(QStringLiteral("K1"), QStringLiteral("Bolt"), {}, QStringLiteral("V1"));
    shared.addStock(longId, QStringLiteral("Bearing"), {}, QStringLiteral("V2"));
    shared.addVendor(QStringLiteral("V1"), QStringLiteral("North Road Depot"), QStringLiteral("0123"));
    shared.addVendor(QStringLiteral("V2"), longLine, QStringLiteral("+44 (0)161 496 0000 ext 123456"));
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    showActive(w.get());
    // sizes takes the window's size and five controls' sizes. Events are processed first so a
    // pending relayout has already taken effect.
    const auto sizes = [&w] {
        QCoreApplication::processEvents(); // the layout settles
        QList<QSize> all{w->size()};
        for (const char* name : {"txtStockID", "txtDescription", "txtLocation", "txtSupplierID", "lstStock"})
            all << control<QWidget>(w.get(), name)->size();
        return all;
    };
    const QList<QSize> before = sizes();

    emit control<QComboBox>(w.get(), "lstVendors")->activated(1); // the vendor with the long lines
    auto* line1 = control<ElidedLabel>(w.get(), "lblAddressLine1");
    QCOMPARE(line1->text(), longLine);
    // The label's text is the whole line. What it shows is shorter and ends in an ellipsis.
    QVERIFY2(line1->shownText().endsWith(u'…') && line1->shownText().size() < longLine.size(),
             qPrintable(line1->shownText()));
    QCOMPARE(sizes(), before);
    // A tool-tip event is sent at the label's centre. QTRY_COMPARE waits until the tool tip shows
    // the full line.
    QHelpEvent tip(QEvent::ToolTip, line1->rect().center(), line1->mapToGlobal(line1->rect().center()));
    QApplication::sendEvent(line1, &tip);
    QTRY_COMPARE(QToolTip::text(), longLine);

    addFind(w.get(), longId);
    QCOMPARE(text(w.get(), "txtStockID"), longId);
    // With the cursor at 0, the field shows the start of the 30-character ID rather than its end.
    QCOMPARE(field(w.get(), "txtStockID")->cursorPosition(), 0); // its beginning shows
    QCOMPARE(sizes(), before);
}

void StockWindowTest::listsAreSortedWithoutRegardToCase() {
    SharedStock shared;
    // Items go in as b2, A1, a3, B1 with the description " item ". The lines show it trimmed to
    // "item".
    for (const char* ref : {"b2", "A1", "a3", "B1"})
        shared.addStock(QLatin1String(ref), QStringLiteral(" item "));
    shared.addVendor(QStringLiteral("V1"), QStringLiteral("beta"));
    shared.addVendor(QStringLiteral("V2"), QStringLiteral("Alpha"));
    shared.addVendor(QStringLiteral("V3"), QStringLiteral("Gamma"));
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    // Without regard to case the order is A1, a3, B1, b2. Vendors follow the same rule: Alpha,
    // beta, Gamma.
    QCOMPARE(listLines(w.get()),
             (QStringList{u"A1 | item"_s, u"a3 | item"_s, u"B1 | item"_s, u"b2 | item"_s}));
    QCOMPARE(listLines(w.get(), "lstVendors"),
             (QStringList{u"Alpha | V2"_s, u"beta | V1"_s, u"Gamma | V3"_s}));

    // "a2" becomes A2, and its line goes in between A1 and a3.
    addFind(w.get(), QStringLiteral("a2")); // a new item's line goes to its sorted place
    QCOMPARE(listLines(w.get()),
             (QStringList{u"A1 | item"_s, u"A2 | "_s, u"a3 | item"_s, u"B1 | item"_s, u"b2 | item"_s}));
}

void StockWindowTest::idContainingABarIsReachedThroughItsLine() {
    SharedStock shared;
    shared.addStock(QStringLiteral("K1"));
    shared.addStock(QStringLiteral("A|B"), QStringLiteral("Bracket"));
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    showActive(w.get());
    // The line "A|B | Bracket" must lead to A|B. Cutting the text at the first bar would give "A".
    clickStockLine(w.get(), QStringLiteral("A|B | Bracket"));
    QCOMPARE(text(w.get(), "txtStockID"), QStringLiteral("A|B"));
    QCOMPARE(shared.stockCount(), 2); // no item "A" made up from the line's text
    QCOMPARE(shared.locks(), QStringList{QStringLiteral("A|B=AA")});
}

// Columns: the field typed into, the text typed, the field's text after leaving it, and whether
// the "Zero Used" message comes up.
void StockWindowTest::numericCheck_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("message");
    // Traced: text that is not a number, including an empty field and "1.2.3", becomes "0" with
    // the message. Blanks around a number, a sign and decimals, an exponent and grouping are kept
    // as typed. Location is not checked at all.
    QTest::newRow("letters") << "txtQuantity"
                             << "abc"
                             << "0" << true;
    QTest::newRow("emptied") << "txtQuantity"
                             << ""
                             << "0" << true;
    QTest::newRow("blanks around") << "txtQuantity"
                                   << " 12 "
                                   << " 12 " << false;
    QTest::newRow("sign and decimals") << "txtRetailUnitValue"
                                       << "-4.50"
                                       << "-4.50" << false;
    QTest::newRow("exponent") << "txtCostUnitValue"
                              << "1e3"
                              << "1e3" << false;
    QTest::newRow("grouping") << "txtCostUnitValue"
                              << "1,250"
                              << "1,250" << false;
    QTest::newRow("two points") << "txtCostUnitValue"
                                << "1.2.3"
                                << "0" << true;
    QTest::newRow("location is free text") << "txtLocation"
                                           << "abc"
                                           << "abc" << false;
}

void StockWindowTest::numericCheck() {
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(bool, message);
    SharedStock shared;
    shared.addStock(QStringLiteral("K1"));
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    showActive(w.get());

    // The name is turned into Latin-1 because field takes a const char*.
    QLineEdit* checked = field(w.get(), name.toLatin1().constData());
    checked->setFocus(Qt::MouseFocusReason);
    type(w.get(), name.toLatin1().constData(), typed);
    // Moving the focus on, as Tab would, is what runs the check on the field being left.
    field(w.get(), "txtDescription")->setFocus(Qt::TabFocusReason); // the user moves on

    QCOMPARE(checked->text(), after);
    QCOMPARE(a.prompter().messages(),
             message ? QStringList{QStringLiteral("Non Numeric data entered Zero Used")} : QStringList());
    if (message) {
        // The message has only OK and no title.
        QCOMPARE(a.prompter().shown().first().buttons, int(Prompter::Ok));
        QCOMPARE(a.prompter().shown().first().title, QString());
    }
    QVERIFY(field(w.get(), "txtDescription")->hasFocus()); // the check never keeps the focus
}

// Letters typed into Cost, followed by a click on Close, must be checked before Close is handled.
// At the press the field already reads "0" and the message has been shown once. Close then saves 0
// and releases K1.
void StockWindowTest::numericCheckRunsBeforeTheClick() {
    SharedStock shared;
    shared.addStock(QStringLiteral("K1"));
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    showActive(w.get());
    QLineEdit* cost = field(w.get(), "txtCostUnitValue");
    cost->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(cost, QStringLiteral("abc"));

    // What the field holds, and what was shown, when Close's click is handled.
    QString costAtClick;
    int messagesAtClick = -1;
    auto* close = control<QPushButton>(w.get(), "cmdClose");
    // Connected to pressed, so the values are taken when the click itself is handled, before Close
    // does its work.
    connect(close, &QPushButton::pressed, this, [&] {
        costAtClick = cost->text();
        messagesAtClick = int(a.prompter().messages().size());
    });
    QTest::mouseClick(close, Qt::LeftButton);

    QCOMPARE(costAtClick, QStringLiteral("0"));
    QCOMPARE(messagesAtClick, 1);
    QCOMPARE(a.prompter().messages(), QStringList{QStringLiteral("Non Numeric data entered Zero Used")});
    QVERIFY(!w->isVisible());
    QCOMPARE(shared.stock(QStringLiteral("K1"), QStringLiteral("CostValueEach")).toDouble(), 0.0);
    QCOMPARE(shared.locks(), QStringList());
}

void StockWindowTest::refreshListKeepsTheItem() {
    SharedStock shared;
    shared.addStock(QStringLiteral("K2"), QStringLiteral("Nut"));
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    type(w.get(), "txtDescription", QStringLiteral("Wing nut"));
    // K1 is added to the file after the window opened, as if by another workstation.
    shared.addStock(QStringLiteral("K1"), QStringLiteral("Bolt")); // added by another workstation

    // Refresh List brings K1 into the list and keeps K2 on view with its typing. The typing is
    // also saved: the stored description is "Wing nut", and the lock stays.
    click(w.get(), "cmdRefreshList");
    QCOMPARE(listLines(w.get()), (QStringList{QStringLiteral("K1 | Bolt"), QStringLiteral("K2 | Wing nut")}));
    QCOMPARE(text(w.get(), "txtStockID"), QStringLiteral("K2"));
    QCOMPARE(text(w.get(), "txtDescription"), QStringLiteral("Wing nut"));
    QCOMPARE(shared.stock(QStringLiteral("K2"), QStringLiteral("Description")), QStringLiteral("Wing nut"));
    QCOMPARE(shared.locks(), QStringList{QStringLiteral("K2=AA")});
    QCOMPARE(a.prompter().shown().size(), 0);

    // Opened on an empty table, the window shows nothing it has not locked after a refresh.
    SharedStock empty;
    Station b(empty.path(), QStringLiteral("BB"));
    StockWindowPtr wb = openStock(b);
    // K5 is added after the window opened on an empty table. Refresh lists it, but it does not put
    // it on view or lock it.
    empty.addStock(QStringLiteral("K5"));
    click(wb.get(), "cmdRefreshList");
    QCOMPARE(listLines(wb.get()), QStringList{QStringLiteral("K5 | ")});
    QVERIFY(!wb->hasRecordOnView());
    QCOMPARE(text(wb.get(), "txtStockID"), QString());
    QCOMPARE(empty.locks(), QStringList());
}

void StockWindowTest::deletingTheOnlyItem() {
    SharedStock shared;
    shared.addStock(QStringLiteral("K1"), QStringLiteral("Bolt"));
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    showActive(w.get());
    // OK answers Delete's question, so the only row is deleted.
    a.prompter().answerMessage(Prompter::OkPressed);
    click(w.get(), "cmdDelete");
    QCOMPARE(shared.stockCount(), 0);
    // The notice, not shown until now, comes up over the fields of the window on view, its lines
    // centred on them; and again when the window is made larger.
    auto* notice = control<NoDataNotice>(w.get(), "txtNoRecordsEntered");
    QVERIFY(notice->isVisible());
    for (const char* name : {"txtQuantity", "txtSupplierID", "txtCostUnitValue"})
        QVERIFY(notice->geometry().contains(field(w.get(), name)->geometry()));
    QVERIFY2(centred(notice),
             qPrintable(QStringLiteral("%1, %2").arg(offCentre(notice).x()).arg(offCentre(notice).y())));
    // The window grows by 160 by 120. QTRY_VERIFY2 waits until the notice is centred again after
    // the relayout.
    w->resize(w->size() + QSize(160, 120));
    QTRY_VERIFY2(centred(notice),
                 qPrintable(QStringLiteral("%1, %2").arg(offCentre(notice).x()).arg(offCentre(notice).y())));
    // Nothing is on view, and the ID field is empty.
    QVERIFY(!w->hasRecordOnView());
    QCOMPARE(text(w.get(), "txtStockID"), QString());
    QCOMPARE(listLines(w.get()), QStringList{QStringLiteral("K1 | Bolt")}); // until Refresh List
    QCOMPARE(a.prompter().messages(),
             QStringList{QStringLiteral("Do you really want to Delete this Record")});
}

// The window opens in "Stock ID to Add or Find"; Tab follows the screen: the item's fields row by
// row, the find row and Help, then the stock list and its buttons. Disabled controls (the stock ID, Transfer
// Data) are passed over.
void StockWindowTest::keyboardOrder() {
    SharedStock shared;
    shared.addStock(QStringLiteral("K1"), QStringLiteral("Bolt"));
    shared.addVendor(u"V1"_s, u"North Road Depot"_s);
    Station a(shared.path(), QStringLiteral("AA"));
    StockWindowPtr w = openStock(a);
    showActive(w.get());
    QCOMPARE(QApplication::focusWidget(), field(w.get(), "txtSearchID"));
    // tabOrder gives the object names in Tab order, starting from the focused Stock ID to Add or
    // Find field. The Stock ID field is not among them.
    QCOMPARE(tabOrder(),
             (QStringList{u"txtSearchID"_s, u"cmdAddFind"_s, u"cmdDelete"_s, u"cmdClose"_s, u"Help"_s,
                          u"lstStock"_s, u"cmdOutputToFile"_s, u"cmdRefreshList"_s, u"chkSubMaster"_s,
                          u"txtDescription"_s, u"txtQuantity"_s, u"txtSupplierID"_s, u"txtLocation"_s,
                          u"txtRetailUnitValue"_s, u"txtCostUnitValue"_s}));
    // The vendor list's button is no Tab stop: Alt+Down in the Supplier field opens its list.
    auto* supplier = field(w.get(), "txtSupplierID");
    supplier->setFocus();
    // Alt+Down in the Supplier field opens the vendor list's popup. QTRY_VERIFY waits for it to
    // show, and it is closed again before the last check.
    QTest::keyClick(supplier, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(control<QComboBox>(w.get(), "lstVendors")->view()->isVisible());
    control<QComboBox>(w.get(), "lstVendors")->hidePopup();
    QCOMPARE(a.prompter().shown().size(), 0);
}

// QTEST_MAIN builds main with a QApplication. The moc include is needed because the Q_OBJECT class
// is declared in this file.
QTEST_MAIN(StockWindowTest)
#include "tst_stockwindow.moc"
