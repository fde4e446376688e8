// The Vendors window as a whole: its controls, its load, Refresh Suppliers, Delete, Close and
// Help, and what it does when the engine fails.

#include <QLabel>

#include "VendorStations.h"
#include "shell/HelpTopic.h"
#include "shell/NoDataNotice.h"
#include "store/LockClearing.h"

using namespace Qt::StringLiterals;

// Most slots open one window on station AA and check layout, load choice, Delete, Refresh, Close
// or failure handling against the shared database.
class VendorsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void controls_data();
    void controls();
    void buttonsAndCaptions();
    void comboIsSortedWithoutRegardToCase();
    void emptyTableAtLoad();
    void loadOpensTheFirstFreeVendorInTableOrder();
    void deleteAnsweredCancel_data();
    void deleteAnsweredCancel();
    void deleteMovesToTheFirstFreeVendorInIdOrder();
    void deleteNamesTheItemsKept_data();
    void deleteNamesTheItemsKept();
    void deletingTheLastVendor();
    void refreshKeepsTheVendorAndSavesItsEdits();
    void refreshBringsBackAVendorDeletedElsewhere_data();
    void refreshBringsBackAVendorDeletedElsewhere();
    void closeReleasesOnlyItsOwnLock();
    void keyboardOrder();
    void engineFailureIsShownOnce();
};

// Each row gives a field's object name, the label caption beside it, its tool tip and its typing
// limit. The limits are 50 for address lines, 30 for telephone and fax, and 10 for the vendor ID.
// The ID's 10 matches the refusal message for longer typed IDs.
void VendorsWindowTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption"); // the label on its left
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<int>("limit");
    QTest::newRow("1") << "txtAddressLine1"
                       << "Address Line 1"
                       << "Address Line 1, Click to select suppler" << 50;
    QTest::newRow("2") << "txtAddressLine2"
                       << "Address Line 2"
                       << "Address Line 2" << 50;
    QTest::newRow("3") << "txtAddressLine3"
                       << "Address Line 3"
                       << "Address Line 3" << 50;
    QTest::newRow("4") << "txtAddressLine4"
                       << "Address Line 4"
                       << "Address Line 4" << 50;
    QTest::newRow("5") << "txtAddressLine5"
                       << "Address Line 5"
                       << "Address Line 5" << 50;
    QTest::newRow("telephone") << "txtTelephone"
                               << "Telephone"
                               << "Telephone Number" << 30;
    QTest::newRow("fax") << "txtFax"
                         << "Fax"
                         << "Fax Number" << 30;
    QTest::newRow("vendor ID") << "txtVendorId"
                               << "Vendor ID"
                               << "" << 10;
}

void VendorsWindowTest::controls() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    QFETCH(int, limit);
    SharedVendors shared;
    shared.addVendor(QStringLiteral("V1"));
    Station a(shared.path(), QStringLiteral("AA"));
    VendorsWindowPtr w = openVendors(a);
    // The window is shown and exposed, so label and field geometry and real key clicks reflect the
    // laid-out window.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));

    auto* field = control<QLineEdit>(w.get(), name.toLatin1().constData());
    QCOMPARE(field->toolTip(), toolTip);
    // The limit is read from the field's "typingLimit" property. The key clicks below check that
    // typing actually stops there.
    QCOMPARE(field->property("typingLimit").toInt(), limit);
    // Only the vendor ID field is disabled; the others take typing.
    QCOMPARE(field->isEnabled(), name != QLatin1String("txtVendorId"));
    // Typing stops at the limit.
    if (field->isEnabled()) {
        field->clear();
        // Types limit plus 5 characters, for example 55 into an address line, and expects exactly
        // 50 kept.
        QTest::keyClicks(field, QString(limit + 5, u'x'));
        QCOMPARE(field->text().size(), limit);
    }
    // Its caption stands on the same row, to its left, and shows whole.
    QLabel* label = nullptr;
    // Picks the last label with the caption's text. If none matches, label stays null and the next
    // check fails.
    for (QLabel* candidate : w->findChildren<QLabel*>())
        if (candidate->text() == caption)
            label = candidate;
    QVERIFY(label);
    // Both boxes are mapped into window coordinates, so they compare correctly even if the label
    // and field sit in different parent widgets.
    const QRect labelBox(label->mapTo(w.get(), QPoint()), label->size());
    const QRect fieldBox(field->mapTo(w.get(), QPoint()), field->size());
    QVERIFY(labelBox.right() < fieldBox.left());
    // The two vertical ranges overlap, meaning the label and field share a row.
    QVERIFY(labelBox.top() < fieldBox.bottom() && fieldBox.top() < labelBox.bottom());
    // A width below the size hint would clip the caption.
    QVERIFY(label->width() >= label->sizeHint().width());
}

void VendorsWindowTest::buttonsAndCaptions() {
    SharedVendors shared;
    shared.addVendor(QStringLiteral("V1"));
    Station a(shared.path(), QStringLiteral("AA"));
    VendorsWindowPtr w = openVendors(a);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));

    // The object name is checked as it stands.
    QCOMPARE(w->objectName(), QStringLiteral("DIVurazer"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Vendors"));
    // The title bar has no close button, so the window is closed only through cmdClose.
    QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(vendorCombo(w.get())->toolTip(), QStringLiteral("Select Supplier Record"));

    struct Button {
        const char* name;
        const char* caption;
        const char* toolTip;
        bool enabled;
    };
    // Array order is the expected left-to-right order of the button row.
    const Button buttons[] = {
        {"cmdRefreshVendors", "Refresh Suppliers", "Refresh list of Vendors", true},
        {"cmdAddFind", "Add/Find", "", true},
        {"cmdDelete", "Delete", "", true},
        {"cmdOutputToFile", "Transfer Data", "Outputs Supplier Records to a text file", true},
        {"cmdClose", "Close", "", true},
    };
    // The -1 values mean there is no earlier button yet, so the first button in the row is only
    // recorded.
    int previousRight = -1;
    int rowTop = -1;
    for (const Button& b : buttons) {
        auto* push = control<QPushButton>(w.get(), b.name);
        QCOMPARE(push->text(), QLatin1String(b.caption));
        QCOMPARE(push->toolTip(), QLatin1String(b.toolTip));
        QCOMPARE(push->isEnabled(), b.enabled);
        QVERIFY(push->width() >= push->sizeHint().width());
        // Refresh Suppliers is checked for caption, tool tip and size but stands outside the
        // button row.
        if (QLatin1String(b.name) == QLatin1String("cmdRefreshVendors"))
            continue;
        // The four buttons stand in one row, in this order.
        const QPoint at = push->mapTo(w.get(), QPoint());
        // Each later button must share the first one's top and start at or after the previous
        // button's right edge.
        if (rowTop >= 0)
            QCOMPARE(at.y(), rowTop);
        QVERIFY(at.x() >= previousRight);
        rowTop = at.y();
        previousRight = at.x() + push->width();
    }
    // Help stands below them on the left.
    auto* help = control<HelpLabel>(w.get(), "Help");
    QCOMPARE(help->text(), QStringLiteral("Help"));
    QVERIFY(help->mapTo(w.get(), QPoint()).y() > rowTop);
    // Help's left edge may be at most 5 pixels right of Add/Find's x.
    QVERIFY(help->mapTo(w.get(), QPoint()).x() < control<QPushButton>(w.get(), "cmdAddFind")->x() + 5);
    // The combo and the vendor ID share the row right of "Vendor ID".
    auto* id = control<QLineEdit>(w.get(), "txtVendorId");
    // Integer division by 10 treats tops in the same 10-pixel band as one row, for example 42 and
    // 47 both give 4.
    QCOMPARE(vendorCombo(w.get())->mapTo(w.get(), QPoint()).y() / 10, id->mapTo(w.get(), QPoint()).y() / 10);
}

void VendorsWindowTest::comboIsSortedWithoutRegardToCase() {
    SharedVendors shared;
    const QStringList lines{QStringLiteral("zeta Traders"),
                            QStringLiteral("Alpha Supplies"),
                            QString(),
                            QStringLiteral("beta works"),
                            QStringLiteral("Harbour Supplies"),
                            QStringLiteral("HARBOUR supplies"),
                            QStringLiteral("Harbour Supplies Ltd"),
                            QStringLiteral("harbour supplies")};
    // IDs follow list order: V1 zeta, V2 Alpha, V3 empty, V4 beta, V5 "Harbour Supplies", V6
    // "HARBOUR supplies", V7 "...Ltd", V8 "harbour supplies". V5, V6 and V8 differ only in case,
    // so they keep ID order. V7 follows them because it is longer.
    for (qsizetype i = 0; i < lines.size(); ++i)
        shared.addVendor(QStringLiteral("V%1").arg(i + 1), lines.at(i));
    Station a(shared.path(), QStringLiteral("AA"));
    VendorsWindowPtr w = openVendors(a);
    // By first address line, letter case counting nowhere in it (a line before the longer lines
    // it begins); lines that differ only in case keep the order of their IDs.
    QCOMPARE(comboEntries(w.get()),
             (QStringList{QStringLiteral(" | V3"), QStringLiteral("Alpha Supplies | V2"),
                          QStringLiteral("beta works | V4"), QStringLiteral("Harbour Supplies | V5"),
                          QStringLiteral("HARBOUR supplies | V6"), QStringLiteral("harbour supplies | V8"),
                          QStringLiteral("Harbour Supplies Ltd | V7"), QStringLiteral("zeta Traders | V1")}));
    // The entry of the vendor with an empty first line reads " | V3" and still opens V3.
    chooseEntry(w.get(), QStringLiteral(" | V3"));
    QCOMPARE(text(w.get(), "txtVendorId"), QStringLiteral("V3"));
}

void VendorsWindowTest::emptyTableAtLoad() {
    SharedVendors shared;
    Station a(shared.path(), QStringLiteral("AA"));
    VendorsWindowPtr w = openVendors(a);
    QVERIFY(w);
    // An empty table at load produces no message box.
    QCOMPARE(a.prompter().shown().size(), 0);
    QVERIFY(!control<NoDataNotice>(w.get(), "txtNoRecordsEntered")->isHidden());
    QCOMPARE(comboEntries(w.get()), QStringList());
    QCOMPARE(text(w.get(), "txtVendorId"), QString());
    QVERIFY(!w->hasRecordOnView());
    // openVendors disabled the menu entry, and it stays disabled while the window is open.
    QVERIFY(!a.ws().menu().vendorsEnabled());

    // The notice covers the rows from Address Line 1 to Fax, its lines centred on them.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    auto* notice = control<NoDataNotice>(w.get(), "txtNoRecordsEntered");
    // The notice's box must contain both the first and the last field row, so it spans every row
    // between them.
    for (const char* name : {"txtAddressLine1", "txtFax"})
        QVERIFY(notice->geometry().contains(control<QLineEdit>(w.get(), name)->geometry()));
    // On failure the check prints the notice's x and y offset from centre.
    QVERIFY2(centred(notice),
             qPrintable(QStringLiteral("%1, %2").arg(offCentre(notice).x()).arg(offCentre(notice).y())));
}

// Rows go in as V3, held by ZZ, then V2, then V1. Load skips held V3 and takes V2, the next row in
// insertion order, even though V1 has the lower ID.
void VendorsWindowTest::loadOpensTheFirstFreeVendorInTableOrder() {
    SharedVendors shared;
    shared.addVendor(QStringLiteral("V3"), {}, QStringLiteral("ZZ"));
    shared.addVendor(QStringLiteral("V2"), QStringLiteral("Harbour Supplies"));
    shared.addVendor(QStringLiteral("V1"));
    Station a(shared.path(), QStringLiteral("AA"));
    VendorsWindowPtr w = openVendors(a);
    QCOMPARE(text(w.get(), "txtVendorId"), QStringLiteral("V2"));
    QCOMPARE(text(w.get(), "txtAddressLine1"), QStringLiteral("Harbour Supplies"));
    QVERIFY(!noticeShown(w.get()));
    // locks() lists rows in key order, so V2 comes before V3.
    QCOMPARE(shared.locks(), (QStringList{QStringLiteral("V2=AA"), QStringLiteral("V3=ZZ")}));
}

void VendorsWindowTest::deleteAnsweredCancel_data() {
    QTest::addColumn<QString>("onView"); // before Delete
    QTest::addColumn<QString>("after");
    // With V3 on view, answering Cancel still moves the window to V1. V1 is the lowest free ID,
    // since V2 is held by ZZ.
    QTest::newRow("a free vendor has a lower ID") << QStringLiteral("V3") << QStringLiteral("V1");
    QTest::newRow("the first free vendor itself") << QStringLiteral("V1") << QStringLiteral("V1");
}

void VendorsWindowTest::deleteAnsweredCancel() {
    QFETCH(QString, onView);
    QFETCH(QString, after);
    SharedVendors shared;
    shared.addVendor(QStringLiteral("V3"));
    shared.addVendor(QStringLiteral("V2"), {}, QStringLiteral("ZZ"));
    shared.addVendor(QStringLiteral("V1"));
    Station a(shared.path(), QStringLiteral("AA"));
    VendorsWindowPtr w = openVendors(a);
    // Load opened V3, the first free row in insertion order; Add/Find then moves to the row's
    // vendor, releasing V3 when it differs.
    addFind(a, w.get(), onView);
    // Clearing leaves only the Delete question in messages() below.
    a.prompter().clear();

    // The answer is queued before the click, because the prompter replies from its script when the
    // box is shown.
    a.prompter().answerMessage(Prompter::CancelPressed);
    click(w.get(), "cmdDelete");
    QCOMPARE(a.prompter().messages(),
             QStringList{QStringLiteral("Do you really want to Delete this Record")});
    QCOMPARE(a.prompter().shown().first().title, QStringLiteral("Delete Record"));
    QCOMPARE(a.prompter().shown().first().buttons, int(Prompter::OkCancel));
    // Cancel deletes nothing.
    QCOMPARE(shared.vendorCount(), 3);
    QCOMPARE(text(w.get(), "txtVendorId"), after);
    // Only the vendor now on view is held by AA; ZZ's lock on V2 is untouched.
    QCOMPARE(shared.locks(), (QStringList{after + QStringLiteral("=AA"), QStringLiteral("V2=ZZ")}));
}

// Rows check the wording for zero, one and nine linked stock items, in singular and plural forms.
void VendorsWindowTest::deleteNamesTheItemsKept_data() {
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("details");
    QTest::newRow("none") << 0 << u"Vendor V0192 is the vendor of no stock item."_s;
    QTest::newRow("one") << 1 << u"Vendor V0192 is the vendor of 1 stock item; it keeps that vendor ID."_s;
    QTest::newRow("nine") << 9 << u"Vendor V0192 is the vendor of 9 stock items; they keep that vendor ID."_s;
}

// The Delete question names the items whose Supplier is the vendor's ID exactly (as the vendor's
// stock list takes them: "v0192" is another ID); OK deletes the vendor alone.
void VendorsWindowTest::deleteNamesTheItemsKept() {
    QFETCH(int, items);
    QFETCH(QString, details);
    SharedVendors shared;
    shared.addVendor(u"V0192"_s);
    // Stock refs K0 up to K(items-1), each with Supplier exactly 'V0192'.
    for (int i = 0; i < items; ++i)
        shared.db().exec(u"INSERT INTO \"Stock\" (\"StockRef\", \"Supplier\") VALUES (?, 'V0192')"_s,
                         {u"K%1"_s.arg(i)});
    // Lower-case 'v0192' does not match exactly, so it is left out of the count in the message and
    // of the count checked at the end.
    shared.db().exec(u"INSERT INTO \"Stock\" (\"StockRef\", \"Supplier\") VALUES ('X1', 'v0192')"_s);
    Station a(shared.path(), u"AA"_s);
    VendorsWindowPtr w = openVendors(a);
    a.prompter().answerMessage(Prompter::OkPressed);
    click(w.get(), "cmdDelete");
    QCOMPARE(a.prompter().messages().first(), u"Do you really want to Delete this Record"_s);
    // The item count appears in the shown box's details text, not in its main message.
    QCOMPARE(a.prompter().shown().first().details, details);
    // OK deletes the only vendor.
    QCOMPARE(shared.vendorCount(), 0);
    QSqlQuery kept = shared.db().exec(u"SELECT count(*) FROM \"Stock\" WHERE \"Supplier\" = 'V0192'"_s);
    QVERIFY(kept.next());
    // Stock rows keep their Supplier value; only the vendor row goes.
    QCOMPARE(kept.value(0).toInt(), items);
}

// Rows go in as V3, V1 held by ZZ, V4, then V2. After deleting V4 the window takes the lowest free
// ID, V2, not V3, which comes first in insertion order.
void VendorsWindowTest::deleteMovesToTheFirstFreeVendorInIdOrder() {
    SharedVendors shared;
    shared.addVendor(QStringLiteral("V3"));
    shared.addVendor(QStringLiteral("V1"), {}, QStringLiteral("ZZ"));
    shared.addVendor(QStringLiteral("V4"));
    shared.addVendor(QStringLiteral("V2"), QStringLiteral("Harbour Supplies"));
    Station a(shared.path(), QStringLiteral("AA"));
    VendorsWindowPtr w = openVendors(a);
    addFind(a, w.get(), QStringLiteral("V4"));

    a.prompter().answerMessage(Prompter::OkPressed);
    click(w.get(), "cmdDelete");
    QCOMPARE(shared.vendor(QStringLiteral("V4")), QStringLiteral("<none>"));
    QCOMPARE(text(w.get(), "txtVendorId"), QStringLiteral("V2"));
    QCOMPARE(text(w.get(), "txtAddressLine1"), QStringLiteral("Harbour Supplies"));
    QCOMPARE(shared.locks(), (QStringList{QStringLiteral("V1=ZZ"), QStringLiteral("V2=AA")}));
}

void VendorsWindowTest::deletingTheLastVendor() {
    SharedVendors shared;
    shared.addVendor(QStringLiteral("V1"), QStringLiteral("North Road Depot"));
    Station a(shared.path(), QStringLiteral("AA"));
    VendorsWindowPtr w = openVendors(a);
    // A fax typed on the vendor that is about to be deleted, so the view must come back empty.
    type(w.get(), "txtFax", QStringLiteral("0161 496 0001"));

    a.prompter().answerMessage(Prompter::OkPressed);
    click(w.get(), "cmdDelete");
    QCOMPARE(shared.vendorCount(), 0);
    QVERIFY(!w->hasRecordOnView());
    QVERIFY(!control<NoDataNotice>(w.get(), "txtNoRecordsEntered")->isHidden());
    QCOMPARE(text(w.get(), "txtVendorId"), QString());
    QCOMPARE(text(w.get(), "txtAddressLine1"), QString());
    // With no record on view, the fields are disabled again, as with an empty table at load.
    QVERIFY(!control<QLineEdit>(w.get(), "txtFax")->isEnabled());
    // The entry stays until Refresh Suppliers.
    QCOMPARE(comboEntries(w.get()), QStringList{QStringLiteral("North Road Depot | V1")});
    // The Delete question is the only message shown.
    QCOMPARE(a.prompter().messages().size(), 1);

    // Refresh rebuilds the list from the now empty table, dropping the stale entry.
    click(w.get(), "cmdRefreshVendors");
    QCOMPARE(comboEntries(w.get()), QStringList());
    QVERIFY(!control<NoDataNotice>(w.get(), "txtNoRecordsEntered")->isHidden());
    QCOMPARE(shared.vendorCount(), 0);
}

void VendorsWindowTest::refreshKeepsTheVendorAndSavesItsEdits() {
    SharedVendors shared;
    shared.addVendor(QStringLiteral("V1"), QStringLiteral("North Road Depot"));
    Station a(shared.path(), QStringLiteral("AA"));
    VendorsWindowPtr wa = openVendors(a);
    // V9 is inserted after the combo was filled, so only Refresh can list it.
    shared.addVendor(QStringLiteral("V9"), QStringLiteral("Canal Wharf")); // added elsewhere

    // Editing the first line changes V1's combo entry once Refresh saves it.
    type(wa.get(), "txtAddressLine1", QStringLiteral("North Road Depot Ltd"));
    type(wa.get(), "txtAddressLine4", QStringLiteral("Manchester"));
    click(wa.get(), "cmdRefreshVendors");
    QCOMPARE(a.prompter().messages(), QStringList());
    QCOMPARE(text(wa.get(), "txtVendorId"), QStringLiteral("V1"));
    QCOMPARE(text(wa.get(), "txtAddressLine4"), QStringLiteral("Manchester"));
    QCOMPARE(shared.vendor(QStringLiteral("V1"), QStringLiteral("AddressLine4")),
             QStringLiteral("Manchester"));
    // Sorted by first line: "Canal Wharf" before "North Road Depot Ltd".
    QCOMPARE(comboEntries(wa.get()),
             (QStringList{QStringLiteral("Canal Wharf | V9"), QStringLiteral("North Road Depot Ltd | V1")}));
    QCOMPARE(vendorCombo(wa.get())->currentText(), QStringLiteral("North Road Depot Ltd | V1"));
    QCOMPARE(shared.locks(), QStringList{QStringLiteral("V1=AA")});
}

void VendorsWindowTest::refreshBringsBackAVendorDeletedElsewhere_data() {
    QTest::addColumn<bool>("othersLeft");
    QTest::newRow("other vendors left") << true;
    QTest::newRow("table now empty") << false;
}

// After Clear Database Locks another workstation deletes the vendor on view: Refresh Suppliers
// comes back to it through the lookup, which adds it again as the window showed it, typing
// included, held by this workstation.
void VendorsWindowTest::refreshBringsBackAVendorDeletedElsewhere() {
    // Decides whether V2 remains, so the rebuilt combo lists two entries or just V1's.
    QFETCH(bool, othersLeft);
    SharedVendors shared;
    shared.addVendor(QStringLiteral("V1"), QStringLiteral("North Road Depot"));
    if (othersLeft)
        shared.addVendor(QStringLiteral("V2"), QStringLiteral("Harbour Supplies"));
    Station a(shared.path(), QStringLiteral("AA"));
    VendorsWindowPtr w = openVendors(a);
    type(w.get(), "txtTelephone", QStringLiteral("555"));
    // clearLocks empties the Lock of the Supplier rows, removing AA's hold on V1 before the row is
    // deleted.
    clearLocks(shared.db(), Schema::supplier());
    shared.removeVendor(QStringLiteral("V1"));

    click(w.get(), "cmdRefreshVendors");
    QCOMPARE(a.prompter().messages(), QStringList());
    QCOMPARE(shared.details(QStringLiteral("V1")), QStringLiteral("North Road Depot/////555/"));
    QCOMPARE(shared.locks(), QStringList{QStringLiteral("V1=AA")});
    QCOMPARE(text(w.get(), "txtVendorId"), QStringLiteral("V1"));
    QCOMPARE(text(w.get(), "txtTelephone"), QStringLiteral("555"));
    QVERIFY(control<QLineEdit>(w.get(), "txtTelephone")->isEnabled());
    QVERIFY(!noticeShown(w.get()));
    QStringList entries{QStringLiteral("North Road Depot | V1")};
    if (othersLeft)
        entries.prepend(QStringLiteral("Harbour Supplies | V2"));
    QCOMPARE(comboEntries(w.get()), entries);
    QCOMPARE(vendorCombo(w.get())->currentText(), QStringLiteral("North Road Depot | V1"));

    // A vendor like any other: what is typed now is saved on Close.
    type(w.get(), "txtFax", QStringLiteral("556"));
    // Close writes the typed fax and releases AA's lock, leaving no locks.
    click(w.get(), "cmdClose");
    QCOMPARE(shared.vendor(QStringLiteral("V1"), QStringLiteral("Fax")), QStringLiteral("556"));
    QCOMPARE(shared.locks(), QStringList());
}

void VendorsWindowTest::closeReleasesOnlyItsOwnLock() {
    SharedVendors shared;
    shared.addVendor(QStringLiteral("V1"));
    shared.addVendor(QStringLiteral("V2"));
    Station a(shared.path(), QStringLiteral("AA"));
    Station b(shared.path(), QStringLiteral("BB"));
    // a takes V1, so b's load falls through to V2.
    VendorsWindowPtr wa = openVendors(a);
    VendorsWindowPtr wb = openVendors(b);

    clearLocks(shared.db(), Schema::supplier()); // Clear Database Locks, on any workstation
    // With the locks cleared, b can take V1. The final lock list shows b released V2 when it
    // moved.
    addFind(b, wb.get(), QStringLiteral("V1"));
    QCOMPARE(text(wb.get(), "txtVendorId"), QStringLiteral("V1"));

    // a's window still has V1 on view, but Close must leave BB's lock on it in place.
    click(wa.get(), "cmdClose");
    QCOMPARE(shared.locks(), QStringList{QStringLiteral("V1=BB")});
    // a's Close shows no box.
    QCOMPARE(a.prompter().shown().size(), 0);
}

// The window opens in the vendor list; Tab follows the screen, top to bottom and left to right,
// passing over the disabled vendor ID and Transfer Data.
void VendorsWindowTest::keyboardOrder() {
    SharedVendors shared;
    shared.addVendor(QStringLiteral("V1"));
    Station a(shared.path(), QStringLiteral("AA"));
    VendorsWindowPtr w = openVendors(a);
    // The window is shown active, so the focus widget and Tab order are those of this window.
    showActive(w.get());
    QCOMPARE(QApplication::focusWidget(), vendorCombo(w.get()));
    QCOMPARE(tabOrder(), (QStringList{QStringLiteral("lstVendors"), QStringLiteral("cmdRefreshVendors"),
                                      QStringLiteral("txtAddressLine1"), QStringLiteral("txtAddressLine2"),
                                      QStringLiteral("txtAddressLine3"), QStringLiteral("txtAddressLine4"),
                                      QStringLiteral("txtAddressLine5"), QStringLiteral("txtTelephone"),
                                      QStringLiteral("txtFax"), QStringLiteral("cmdAddFind"),
                                      QStringLiteral("cmdDelete"), QStringLiteral("cmdOutputToFile"),
                                      QStringLiteral("cmdClose"), QStringLiteral("Help")}));
}

void VendorsWindowTest::engineFailureIsShownOnce() {
    SharedVendors shared;
    shared.addVendor(QStringLiteral("V1"));
    Station a(shared.path(), QStringLiteral("AA"));
    VendorsWindowPtr w = openVendors(a);

    // Dropping the table makes the window's next database call fail.
    shared.db().exec(QStringLiteral("DROP TABLE \"Supplier\""));
    addFind(a, w.get(), QStringLiteral("V2"));
    // The failure is reported by exactly one box.
    QCOMPARE(a.prompter().messages().size(), 1);
    // The message names the Supplier table; on mismatch the failing text is printed.
    QVERIFY2(a.prompter().messages().first().contains(QLatin1String("Supplier")),
             qPrintable(a.prompter().messages().first()));
    QCOMPARE(a.prompter().shown().last().buttons, int(Prompter::OkExclamation));

    // Close cannot release the lock: it says so and stays open, unless told to close anyway.
    a.prompter().clear();
    // No answer is queued, and the menu entry stays disabled, showing the window did not close.
    click(w.get(), "cmdClose");
    QCOMPARE(a.prompter().messages().size(), 1);
    QCOMPARE(a.prompter().shown().last().buttons, int(Prompter::YesNoQuestion));
    QVERIFY(!a.ws().menu().vendorsEnabled());
    // Yes is queued before the second Close; the menu entry coming back shows the window closed.
    a.prompter().answerMessage(Prompter::YesPressed);
    click(w.get(), "cmdClose");
    QVERIFY(a.ws().menu().vendorsEnabled());
    // The cleared list now holds both Close questions.
    QCOMPARE(a.prompter().messages().size(), 2);
}

QTEST_MAIN(VendorsWindowTest)
#include "tst_vendorswindow.moc"
