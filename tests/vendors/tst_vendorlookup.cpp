// Finding and adding vendors in the Vendors window: Add/Find and the vendor combo, with two
// workstations in one test process over one database file where a lock is involved.

#include "VendorStations.h"
#include "shell/NoDataNotice.h"

// Each slot builds its own SharedVendors and Station objects, so no test sees another's rows or
// locks. A station's name, "AA" or "BB", is what its locks read as in shared.locks(), for example
// "V1=AA".
class VendorLookupTest : public QObject {
    Q_OBJECT
private slots:
    void cancelledInputChangesNothing();
    void typedIdIsUpperCased_data();
    void typedIdIsUpperCased();
    void vendorOnViewAskedForAgainStaysHeld();
    void heldVendorIsRefused_data();
    void heldVendorIsRefused();
    void createdVendorIsEmptyAndNotListedUntilRefresh();
    void firstVendorOfAnEmptyTableHidesTheNotice();
    void deletedVendorsEntryCreatesItAgain();
    void entryOpensItsOwnVendorWhateverItsText_data();
    void entryOpensItsOwnVendorWhateverItsText();
    void idLongerThanTheFieldShows_data();
    void idLongerThanTheFieldShows();
};

// The window has already opened V1 at load, so cancelling Add/Find must leave that vendor on view
// and still held by AA.
void VendorLookupTest::cancelledInputChangesNothing() {
    SharedVendors shared;
    shared.addVendor(QStringLiteral("V1"), QStringLiteral("North Road Depot"));
    Station a(shared.path(), QStringLiteral("AA"));
    VendorsWindowPtr w = openVendors(a);
    QVERIFY(w);

    addFind(a, w.get(), QString()); // Cancel, or OK on an empty box: both answer ""
    // Exactly one box is shown: the input box itself, with no message after the empty answer.
    QCOMPARE(a.prompter().shown().size(), 1);
    const ScriptedPrompter::Shown& box = a.prompter().shown().first();
    QCOMPARE(box.box, ScriptedPrompter::Shown::Input);
    QCOMPARE(box.prompt, QStringLiteral("Please Enter Vendor ID to Add or Find."));
    QCOMPARE(box.title, QStringLiteral("Vendor ID Add/Find"));
    QCOMPARE(box.defaultText, QString());
    QCOMPARE(shared.vendorCount(), 1);
    // The load took V1's lock, and an empty answer neither releases it nor takes another.
    QCOMPARE(shared.locks(), QStringList{QStringLiteral("V1=AA")});
    QCOMPARE(text(w.get(), "txtVendorId"), QStringLiteral("V1"));
}

// Each row gives what is typed, the ID the test expects on view, and the vendor count afterwards.
// "v2" finds the existing V2, so the count stays 2. "new1" creates NEW1, making 3. " aB 9" keeps
// its leading and inner blanks, and only its letters are raised.
void VendorLookupTest::typedIdIsUpperCased_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("onView");
    QTest::addColumn<int>("vendors");
    QTest::newRow("existing") << QStringLiteral("v2") << QStringLiteral("V2") << 2;
    QTest::newRow("new") << QStringLiteral("new1") << QStringLiteral("NEW1") << 3;
    QTest::newRow("mixed, blanks kept") << QStringLiteral(" aB 9") << QStringLiteral(" AB 9") << 3;
}

void VendorLookupTest::typedIdIsUpperCased() {
    QFETCH(QString, typed);
    QFETCH(QString, onView);
    QFETCH(int, vendors);
    SharedVendors shared;
    shared.addVendor(QStringLiteral("V1"));
    shared.addVendor(QStringLiteral("V2"));
    Station a(shared.path(), QStringLiteral("AA"));
    VendorsWindowPtr w = openVendors(a);

    addFind(a, w.get(), typed);
    QCOMPARE(a.prompter().messages(), QStringList());
    QCOMPARE(text(w.get(), "txtVendorId"), onView);
    QCOMPARE(shared.vendorCount(), vendors);
    QCOMPARE(shared.vendor(onView, QStringLiteral("SupplierID")), onView); // stored in upper case
    QCOMPARE(shared.locks(), QStringList{onView + QStringLiteral("=AA")}); // V1 was released
}

// Asking again for the vendor already on view must not be refused by its own lock. The unsaved
// telephone edit is written to the row, not dropped.
void VendorLookupTest::vendorOnViewAskedForAgainStaysHeld() {
    SharedVendors shared;
    shared.addVendor(QStringLiteral("V1"), QStringLiteral("North Road Depot"));
    Station a(shared.path(), QStringLiteral("AA"));
    VendorsWindowPtr w = openVendors(a);
    // Typed before Add/Find and never saved explicitly; the check on the Telephone column
    // afterwards shows that asking again wrote it.
    type(w.get(), "txtTelephone", QStringLiteral("0161 496 0000"));

    addFind(a, w.get(), QStringLiteral("v1"));
    QCOMPARE(a.prompter().messages(), QStringList());
    QCOMPARE(text(w.get(), "txtVendorId"), QStringLiteral("V1"));
    QCOMPARE(shared.locks(), QStringList{QStringLiteral("V1=AA")});
    QCOMPARE(shared.vendor(QStringLiteral("V1"), QStringLiteral("Telephone")),
             QStringLiteral("0161 496 0000"));
    // Combo entries read "first address line | ID", and the entry of the vendor on view stays
    // selected.
    QCOMPARE(vendorCombo(w.get())->currentText(), QStringLiteral("North Road Depot | V1"));
}

// The same held vendor is requested by the two routes the window offers; both must refuse it in
// the same way.
void VendorLookupTest::heldVendorIsRefused_data() {
    QTest::addColumn<bool>("fromCombo");
    QTest::newRow("Add/Find") << false;
    QTest::newRow("vendor combo") << true;
}

void VendorLookupTest::heldVendorIsRefused() {
    QFETCH(bool, fromCombo);
    SharedVendors shared;
    shared.addVendor(QStringLiteral("V1"), QStringLiteral("North Road Depot"));
    shared.addVendor(QStringLiteral("V2"), QStringLiteral("Harbour Supplies"));
    Station a(shared.path(), QStringLiteral("AA"));
    // Two stations over one database path, each with its own prompter. a opens first and so takes
    // V1, which makes b's load fall through to V2.
    Station b(shared.path(), QStringLiteral("BB"));
    VendorsWindowPtr wa = openVendors(a);
    VendorsWindowPtr wb = openVendors(b);
    QVERIFY(wa && wb);
    QCOMPARE(text(wa.get(), "txtVendorId"), QStringLiteral("V1"));
    QCOMPARE(text(wb.get(), "txtVendorId"), QStringLiteral("V2")); // V1 was held
    // An unsaved edit in B's window; the refusal must leave it in the field.
    type(wb.get(), "txtAddressLine2", QStringLiteral("Quay 3"));

    if (fromCombo)
        chooseEntry(wb.get(), QStringLiteral("North Road Depot | V1"));
    else
        addFind(b, wb.get(), QStringLiteral("V1"));
    // The refusal names the holding station "AA" and keeps the trailing blank of the message.
    QCOMPARE(b.prompter().messages(), QStringList{QStringLiteral("Record In Use by AA Please try Later ")});
    QCOMPARE(b.prompter().shown().last().title, QStringLiteral("Record Lock"));
    QCOMPARE(b.prompter().shown().last().buttons, int(Prompter::OkExclamation));

    // B keeps its own vendor, its lock and its edit; the combo shows that vendor again.
    QCOMPARE(text(wb.get(), "txtVendorId"), QStringLiteral("V2"));
    QCOMPARE(text(wb.get(), "txtAddressLine2"), QStringLiteral("Quay 3"));
    // After a refused combo choice, the combo goes back to B's own entry instead of showing V1's.
    QCOMPARE(vendorCombo(wb.get())->currentText(), QStringLiteral("Harbour Supplies | V2"));
    // The refused request neither took V1's lock nor released V2's.
    QCOMPARE(shared.locks(), (QStringList{QStringLiteral("V1=AA"), QStringLiteral("V2=BB")}));
    QCOMPARE(shared.vendorCount(), 2);
}

void VendorLookupTest::createdVendorIsEmptyAndNotListedUntilRefresh() {
    SharedVendors shared;
    shared.addVendor(QStringLiteral("V1"), QStringLiteral("North Road Depot"));
    Station a(shared.path(), QStringLiteral("AA"));
    VendorsWindowPtr w = openVendors(a);
    // Leeds is typed on V1 before asking for V7; the check on V1's AddressLine3 below shows moving
    // to another vendor saved it.
    type(w.get(), "txtAddressLine3", QStringLiteral("Leeds"));

    // No V7 exists, so Add/Find creates it, empty except for its ID.
    addFind(a, w.get(), QStringLiteral("V7"));
    QCOMPARE(a.prompter().messages(), QStringList());
    QCOMPARE(text(w.get(), "txtVendorId"), QStringLiteral("V7"));
    for (const char* name : {"txtAddressLine1", "txtAddressLine2", "txtAddressLine3", "txtAddressLine4",
                             "txtAddressLine5", "txtTelephone", "txtFax"})
        QCOMPARE(text(w.get(), name), QString());
    // details() joins seven columns with "/", so six slashes with nothing between them mean every
    // non-key column of V7 is empty.
    QCOMPARE(shared.details(QStringLiteral("V7")), QStringLiteral("//////"));
    QCOMPARE(shared.vendor(QStringLiteral("V1"), QStringLiteral("AddressLine3")), QStringLiteral("Leeds"));
    QCOMPARE(shared.locks(), QStringList{QStringLiteral("V7=AA")});
    // Creating a vendor does not reload the combo, so only V1's entry is listed.
    QCOMPARE(comboEntries(w.get()), QStringList{QStringLiteral("North Road Depot | V1")});
    // With V7 unlisted, no entry matches the vendor on view and none is selected.
    QCOMPARE(vendorCombo(w.get())->currentIndex(), -1);

    // Refresh writes the typed first line before it rebuilds the list. V7 therefore appears as
    // "Canal Wharf | V7" and sorts ahead of "North Road Depot".
    type(w.get(), "txtAddressLine1", QStringLiteral("Canal Wharf"));
    click(w.get(), "cmdRefreshVendors");
    QCOMPARE(comboEntries(w.get()),
             (QStringList{QStringLiteral("Canal Wharf | V7"), QStringLiteral("North Road Depot | V1")}));
    QCOMPARE(vendorCombo(w.get())->currentText(), QStringLiteral("Canal Wharf | V7"));
    QCOMPARE(shared.locks(), QStringList{QStringLiteral("V7=AA")});
}

void VendorLookupTest::firstVendorOfAnEmptyTableHidesTheNotice() {
    SharedVendors shared;
    Station a(shared.path(), QStringLiteral("AA"));
    VendorsWindowPtr w = openVendors(a);
    // The NoDataNotice covering the fields while the table is empty.
    auto* notice = control<NoDataNotice>(w.get(), "txtNoRecordsEntered");
    QVERIFY(!notice->isHidden());
    QVERIFY(!control<QLineEdit>(w.get(), "txtAddressLine1")->isEnabled()); // no record to type into

    // The first vendor is created from lower-case input; the lock check below shows it stored as
    // V1.
    addFind(a, w.get(), QStringLiteral("v1"));
    QVERIFY(notice->isHidden());
    QVERIFY(control<QLineEdit>(w.get(), "txtAddressLine1")->isEnabled());
    QCOMPARE(shared.locks(), QStringList{QStringLiteral("V1=AA")});
}

void VendorLookupTest::deletedVendorsEntryCreatesItAgain() {
    SharedVendors shared;
    shared.addVendor(QStringLiteral("V1"), QStringLiteral("North Road Depot"));
    shared.addVendor(QStringLiteral("V2"), QStringLiteral("Harbour Supplies"));
    // V2 gets a telephone number, so the recreated row can be seen to come back without it.
    shared.db().exec(
        QStringLiteral("UPDATE \"Supplier\" SET \"Telephone\" = '555' WHERE \"SupplierID\" = 'V2'"));
    Station a(shared.path(), QStringLiteral("AA"));
    VendorsWindowPtr w = openVendors(a);
    shared.removeVendor(QStringLiteral("V2")); // on another workstation, after the combo was filled

    // The combo was filled at open, so it still lists V2. Choosing that entry creates V2 again
    // instead of failing.
    chooseEntry(w.get(), QStringLiteral("Harbour Supplies | V2"));
    QCOMPARE(a.prompter().messages(), QStringList());
    QCOMPARE(text(w.get(), "txtVendorId"), QStringLiteral("V2"));
    QCOMPARE(shared.details(QStringLiteral("V2")), QStringLiteral("//////")); // its ID, nothing else
    QCOMPARE(shared.locks(), QStringList{QStringLiteral("V2=AA")});
    // One vendor was removed and one recreated, so the count is back to 2.
    QCOMPARE(shared.vendorCount(), 2);
}

// Each first line puts bars or blanks where the entry's own " | " separator goes. The shown text
// of V12's entry is then ambiguous, for example "North | South Depot | V12" or " | V12" for the
// empty line.
void VendorLookupTest::entryOpensItsOwnVendorWhateverItsText_data() {
    QTest::addColumn<QString>("line1");
    QTest::newRow("bar with blanks") << QStringLiteral("North | South Depot");
    QTest::newRow("bar alone") << QStringLiteral("|");
    QTest::newRow("bar without blanks") << QStringLiteral("A|B");
    QTest::newRow("ends in a bar") << QStringLiteral("Depot |");
    QTest::newRow("empty") << QString();
}

void VendorLookupTest::entryOpensItsOwnVendorWhateverItsText() {
    QFETCH(QString, line1);
    SharedVendors shared;
    shared.addVendor(QStringLiteral("V1"), QStringLiteral("Harbour Supplies"));
    // V12 begins with V1's ID, and V1 is another vendor in the list.
    shared.addVendor(QStringLiteral("V12"), line1);
    Station a(shared.path(), QStringLiteral("AA"));
    VendorsWindowPtr w = openVendors(a);

    // The entry text is the first line plus " | V12", for example "Depot | | V12".
    chooseEntry(w.get(), line1 + QStringLiteral(" | V12"));
    QCOMPARE(a.prompter().messages(), QStringList());
    QCOMPARE(text(w.get(), "txtVendorId"), QStringLiteral("V12"));
    QCOMPARE(text(w.get(), "txtAddressLine1"), line1);
    QCOMPARE(shared.vendorCount(), 2); // no vendor made up from the entry's text
    QCOMPARE(shared.locks(), QStringList{QStringLiteral("V12=AA")});
}

// Rows cover an ID of exactly 10 characters, which is taken. They also cover 11 characters and the
// 16-character "North Road Depot", both refused. The last row is a 30-character ID that already
// exists and is opened despite its length.
void VendorLookupTest::idLongerThanTheFieldShows_data() {
    QTest::addColumn<QString>("stored"); // a vendor stored before, besides V1
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("onView"); // "" when refused
    QTest::newRow("ten characters") << QString() << QStringLiteral("abcdefghij")
                                    << QStringLiteral("ABCDEFGHIJ");
    QTest::newRow("eleven characters") << QString() << QStringLiteral("abcdefghijk") << QString();
    QTest::newRow("a name typed for an ID") << QString() << QStringLiteral("North Road Depot") << QString();
    QTest::newRow("long ID stored before") << QStringLiteral("VENDOR-ABCDEFGHIJKLMNOPQRS-END")
                                           << QStringLiteral("vendor-abcdefghijklmnopqrs-end")
                                           << QStringLiteral("VENDOR-ABCDEFGHIJKLMNOPQRS-END");
}

void VendorLookupTest::idLongerThanTheFieldShows() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, onView);
    SharedVendors shared;
    shared.addVendor(QStringLiteral("V1"));
    // An empty stored value means V1 is the only vendor.
    if (!stored.isEmpty())
        shared.addVendor(stored);
    // The count is taken after the optional second vendor, so the refused branch compares against
    // the real starting number.
    const int before = shared.vendorCount();
    Station a(shared.path(), QStringLiteral("AA"));
    VendorsWindowPtr w = openVendors(a);

    addFind(a, w.get(), typed);
    // An empty onView marks the rows the test expects to be refused.
    if (onView.isEmpty()) {
        QCOMPARE(a.prompter().messages(),
                 QStringList{QStringLiteral("A Vendor ID can be at most 10 characters long.")});
        QCOMPARE(a.prompter().shown().last().buttons, int(Prompter::OkExclamation));
        // After the refusal, the vendor from load stays on view and keeps its lock.
        QCOMPARE(text(w.get(), "txtVendorId"), QStringLiteral("V1"));
        QCOMPARE(shared.vendorCount(), before);
        QCOMPARE(shared.locks(), QStringList{QStringLiteral("V1=AA")});
    } else {
        QCOMPARE(a.prompter().messages(), QStringList());
        QCOMPARE(text(w.get(), "txtVendorId"), onView); // shown whole, from its beginning
        // With the cursor at 0, an ID wider than the field, such as the 30-character one, shows
        // its first characters.
        QCOMPARE(control<QLineEdit>(w.get(), "txtVendorId")->cursorPosition(), 0);
        QCOMPARE(shared.locks(), QStringList{onView + QStringLiteral("=AA")});
    }
}

QTEST_MAIN(VendorLookupTest)
#include "tst_vendorlookup.moc"
