// Finding a vendor by any word in the Vendors window: the input box of Add/Find suggests vendors
// by the start of their ID and by the words of their address, telephone and fax as the user types
// (driven by key events); choosing one is answering the box with its ID.

#include "VendorStations.h"
#include "support/Suggesting.h"

using namespace Qt::StringLiterals;

class VendorFindTest : public QObject {
    Q_OBJECT
private slots:
    void choosingASuggestionOpensTheVendor();
    void aChosenVendorHeldElsewhereIsRefused();
};

namespace {

void addVendors(SharedVendors& shared) {
    shared.addVendor(u"A1"_s, u"Acme Tools"_s);
    shared.addVendor(u"V001"_s, u"North Road Depot"_s);
    shared.db().exec(u"UPDATE \"Supplier\" SET \"AddressLine3\" = 'Leeds', \"Fax\" = '0113 496 0001' "
                     "WHERE \"SupplierID\" = 'V001'"_s);
    shared.addVendor(u"NOR1"_s, u"Norfolk Timber"_s);
}

} // namespace

void VendorFindTest::choosingASuggestionOpensTheVendor() {
    SharedVendors shared;
    addVendors(shared);
    Station a(shared.path(), u"AA"_s);
    VendorsWindowPtr w = openVendors(a);
    QVERIFY(w);
    QCOMPARE(text(w.get(), "txtVendorId"), u"A1"_s);

    QStringList seen;
    a.prompter().answerFind(chooseSuggestion(u"nor"_s, 2, &seen));
    click(w.get(), "cmdAddFind");
    QCOMPARE(seen, (QStringList{u"NOR1 | Norfolk Timber | "_s, u"V001 | North Road Depot | Leeds"_s}));
    QCOMPARE(a.prompter().shown().first().title, u"Vendor ID Add/Find"_s);
    QCOMPARE(text(w.get(), "txtVendorId"), u"V001"_s);
    QCOMPARE(shared.locks(), QStringList{u"V001=AA"_s});

    // By the fax number.
    a.prompter().answerFind(chooseSuggestion(u"0001"_s, 1, &seen));
    click(w.get(), "cmdAddFind");
    QCOMPARE(seen, QStringList{u"V001 | North Road Depot | Leeds"_s});
    QCOMPARE(text(w.get(), "txtVendorId"), u"V001"_s);
    QCOMPARE(shared.vendorCount(), 3);
    QCOMPARE(a.prompter().messages(), QStringList{});
}

void VendorFindTest::aChosenVendorHeldElsewhereIsRefused() {
    SharedVendors shared;
    addVendors(shared);
    shared.db().exec(u"UPDATE \"Supplier\" SET \"Lock\" = 'BB' WHERE \"SupplierID\" = 'NOR1'"_s);
    Station a(shared.path(), u"AA"_s);
    VendorsWindowPtr w = openVendors(a);
    QVERIFY(w);
    a.prompter().answerFind(chooseSuggestion(u"timber"_s, 1));
    click(w.get(), "cmdAddFind");
    QCOMPARE(a.prompter().messages(), QStringList{u"Record In Use by BB Please try Later "_s});
    QCOMPARE(text(w.get(), "txtVendorId"), u"A1"_s);
    QCOMPARE(shared.locks(), (QStringList{u"A1=AA"_s, u"NOR1=BB"_s}));
}

QTEST_MAIN(VendorFindTest)
#include "tst_vendorfind.moc"
