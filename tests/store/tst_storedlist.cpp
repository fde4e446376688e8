// The selection lists read in pages: entries, order, pages forward and back, the counts the
// database keeps, the entry of a key, the search of a typed text, and where a text stands between
// two others.

#include <QtTest>
#include <algorithm>
#include <cmath>

#include "store/Database.h"
#include "store/StoreError.h"
#include "store/StoredList.h"
#include "support/TempDatabase.h"
#include "support/TestEngine.h"

using namespace Qt::StringLiterals;
using Entry = ListEntry;

namespace {

void addStock(Database& db, const QString& ref, const QString& description, const QString& supplier = {}) {
    db.exec(u"INSERT INTO \"Stock\" (\"StockRef\", \"Description\", \"Supplier\") VALUES (?, ?, ?)"_s,
            {ref, description, supplier});
}

void addVendor(Database& db, const QString& id, const QString& addressLine1) {
    db.exec(u"INSERT INTO \"Supplier\" (\"SupplierID\", \"AddressLine1\") VALUES (?, ?)"_s,
            {id, addressLine1});
}

QStringList textsOf(const QList<Entry>& entries) {
    QStringList texts;
    for (const Entry& entry : entries)
        texts << entry.text;
    return texts;
}

// The lists of the table below, filled in a mixed order.
enum class Kind { Stock, OneVendorsStock, Vendors };

StoredList filled(Database& db, const std::shared_ptr<Database>& handle, Kind kind, QStringList& expected) {
    if (kind == Kind::Vendors) {
        const QList<QPair<QString, QString>> vendors{
            {u"V7"_s, u"Harbour Supplies Ltd"_s}, {u"V1"_s, u"zeta Traders"_s},
            {u"V5"_s, u"Harbour Supplies"_s},     {u"V3"_s, QString()},
            {u"v10"_s, u"harbour supplies"_s},    {u"V6"_s, u"HARBOUR supplies"_s},
            {u"V2"_s, u"Alpha | Supplies"_s},     {u"V4"_s, u"Ärmel Werke"_s},
            {u"V9"_s, u"ärmel werke"_s}};
        for (const auto& [id, line] : vendors)
            addVendor(db, id, line);
        // By first address line without regard to case (a line before those it begins), then ID;
        // "Ä" after "z" in the file, beside "a" on a server (TestEngine).
        expected = QStringList{u" | V3"_s,
                               u"Alpha | Supplies | V2"_s,
                               u"harbour supplies | v10"_s,
                               u"Harbour Supplies | V5"_s,
                               u"HARBOUR supplies | V6"_s,
                               u"Harbour Supplies Ltd | V7"_s,
                               u"zeta Traders | V1"_s};
        const qsizetype umlaut = TestEngine::onServer() ? 2 : expected.size();
        expected.insert(umlaut, u"ärmel werke | V9"_s);
        expected.insert(umlaut, u"Ärmel Werke | V4"_s);
        return StoredList::vendors(handle);
    }
    const QStringList refs{u"b2"_s,   u"K100"_s, u"A1"_s, u"ä2"_s, u"k20"_s,
                           u"AB-1"_s, u"AB"_s,   u"a3"_s, u"Ä1"_s, u"AB!"_s};
    for (qsizetype i = 0; i < refs.size(); ++i)
        addStock(db, refs.at(i), u"D%1"_s.arg(i), i % 3 == 0 ? u"v1"_s : u"V1"_s);
    // By stock ID without regard to case, every letter: in the file in the order of the
    // case-folded codes; on a server in ICU's order (accents beside their letter, "-" before "!").
    const QStringList order = TestEngine::onServer()
                                  ? QStringList{u"A1"_s,   u"Ä1"_s,  u"ä2"_s, u"a3"_s,   u"AB"_s,
                                                u"AB-1"_s, u"AB!"_s, u"b2"_s, u"K100"_s, u"k20"_s}
                                  : QStringList{u"A1"_s, u"a3"_s,   u"AB"_s,  u"AB!"_s, u"AB-1"_s,
                                                u"b2"_s, u"K100"_s, u"k20"_s, u"Ä1"_s,  u"ä2"_s};
    expected.clear();
    for (const QString& ref : order) {
        const qsizetype i = refs.indexOf(ref);
        if (kind == Kind::OneVendorsStock && i % 3 == 0)
            continue; // "v1" is another vendor: letter case counts
        expected << ref + u" | D"_s + QString::number(i);
    }
    return kind == Kind::Stock ? StoredList::stock(handle, true) : StoredList::stock(handle, false, u"V1"_s);
}

} // namespace

class StoredListTest : public QObject {
    Q_OBJECT
private slots:
    // Both columns as the window shows them, the key as stored.
    void entriesShowTheirColumnsAndKeepTheirKeys() {
        TempDatabase data;
        Database& db = *data.db();
        addStock(db, u" K|1 "_s, u" Bolt "_s, u"V1"_s);
        addVendor(db, u"V1"_s, u"North | Road"_s);

        const QList<Entry> trimmed = StoredList::stock(data.db(), true).after({}, nullptr, 10);
        QCOMPARE(trimmed.size(), 1);
        QCOMPARE(trimmed.first().text, u"K|1 | Bolt"_s);
        QCOMPARE(trimmed.first().key, u" K|1 "_s);
        QCOMPARE(StoredList::stock(data.db(), false).after({}, nullptr, 10).first().text,
                 u" K|1  |  Bolt "_s);
        QCOMPARE(StoredList::stock(data.db(), false, u"v1"_s).size(), 0);
        QCOMPARE(StoredList::stock(data.db(), false, u"V1"_s).size(), 1);

        const Entry vendor = StoredList::vendors(data.db()).after({}, nullptr, 10).first();
        QCOMPARE(vendor.text, u"North | Road | V1"_s);
        QCOMPARE(vendor.key, u"V1"_s);
        QCOMPARE(StoredList::vendors(data.db()).entryOf(u"V2"_s, u"Depot"_s).text, u"Depot | V2"_s);
    }

    // Every way of reading gives the entries in the list's order, each once, whatever the page.
    void pagesGoThroughTheListInOrder_data() {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("stock") << Kind::Stock;
        QTest::newRow("one vendor's stock") << Kind::OneVendorsStock;
        QTest::newRow("vendors") << Kind::Vendors;
    }
    void pagesGoThroughTheListInOrder() {
        QFETCH(Kind, kind);
        TempDatabase data;
        QStringList expected;
        const StoredList pages = filled(*data.db(), data.db(), kind, expected);
        const int n = int(expected.size());
        QCOMPARE(pages.size(), n);

        QList<Entry> forward = pages.after({}, nullptr, 3);
        for (QList<Entry> page = forward; page.size() == 3;) {
            page = pages.after({&forward.last(), false}, nullptr, 3);
            forward << page;
        }
        QCOMPARE(textsOf(forward), expected);

        QList<Entry> back = pages.before(nullptr, nullptr, 2);
        for (QList<Entry> page = back; page.size() == 2;) {
            page = pages.before(&back.first(), nullptr, 2);
            back = page + back;
        }
        QCOMPARE(textsOf(back), expected);

        for (int i = 0; i < n; ++i) {
            QCOMPARE(textsOf(pages.after({&forward[i], true}, nullptr, 2)), expected.mid(i, 2));
            QCOMPARE(textsOf(pages.before(&forward[i], nullptr, 1)), expected.mid(i - 1, i > 0 ? 1 : 0));
            QCOMPARE(pages.find(forward[i].key.toUpper())->text, expected.at(i)); // keys ignore case
            for (int j = i + 1; j < n; ++j) {
                const QStringList between = expected.mid(i + 1, j - i - 1);
                QVERIFY(pages.compare(forward[i], forward[j]) < 0 &&
                        pages.compare(forward[j], forward[i]) > 0);
                QCOMPARE(textsOf(pages.after({&forward[i], false}, &forward[j], n)), between);
                QCOMPARE(textsOf(pages.before(&forward[j], &forward[i], n)), between);
            }
        }
        QVERIFY(!pages.find(u"nowhere"_s));
    }

    // The database keeps the length of every list as records come, go and change vendor, also
    // many in one transaction and on another workstation's connection.
    void sizesFollowEveryChange() {
        TempDatabase data;
        Database& db = *data.db();
        const auto other = data.openAnother();
        const auto sizes = [&] {
            return QList<int>{
                StoredList::stock(data.db(), true).size(), StoredList::stock(data.db(), true, u"V1"_s).size(),
                StoredList::stock(data.db(), true, u"V2"_s).size(),
                StoredList::stock(data.db(), true, QString()).size(), StoredList::vendors(data.db()).size()};
        };
        QCOMPARE(sizes(), (QList<int>{0, 0, 0, 0, 0}));
        db.transaction([&] {
            for (int i = 0; i < 300; ++i)
                addStock(db, u"K%1"_s.arg(i), u"Item"_s, i % 3 == 0 ? u"V1"_s : u"V2"_s);
            addVendor(db, u"V1"_s, u"North"_s);
        });
        QCOMPARE(sizes(), (QList<int>{300, 100, 200, 0, 1}));
        other->exec(u"UPDATE \"Stock\" SET \"Supplier\" = ? WHERE \"StockRef\" IN ('K1', 'K2')"_s, {u"V1"_s});
        other->exec(u"UPDATE \"Stock\" SET \"Supplier\" = '', \"Lock\" = 'X' WHERE \"StockRef\" = 'K0'"_s);
        other->exec(u"UPDATE \"Stock\" SET \"Description\" = 'Nut' WHERE \"StockRef\" = 'K3'"_s);
        QCOMPARE(sizes(), (QList<int>{300, 101, 198, 1, 1}));
        other->exec(u"DELETE FROM \"Stock\" WHERE \"Supplier\" = ?"_s, {u"V2"_s});
        other->exec(u"DELETE FROM \"Supplier\""_s);
        QCOMPARE(sizes(), (QList<int>{102, 101, 0, 1, 0}));
        // A change undone leaves the counts as they were.
        try {
            db.transaction([&] {
                addStock(db, u"K900"_s, u"Item"_s, u"V2"_s);
                throw StoreError(StoreError::Kind::Engine, u"stopped"_s, QString());
            });
        } catch (const StoreError&) {
        }
        QCOMPARE(sizes(), (QList<int>{102, 101, 0, 1, 0}));
    }

    // Where an entry stands between two others, estimated from their texts alone: between 0 and 1
    // and in their order; the place at a fraction stands between the two, and at that fraction.
    void placesBetweenTwoEntries_data() {
        QTest::addColumn<bool>("vendors");
        QTest::addColumn<QString>("lo"); // "lead|key"; empty: the list's start
        QTest::addColumn<QString>("hi"); // empty: its end
        QTest::addColumn<QStringList>("inOrder");
        QTest::newRow("stock IDs") << false << u"|BLT-10000"_s << u"|WSH-99999"_s
                                   << QStringList{u"|BLT-2"_s, u"|c"_s, u"|NUT-1"_s, u"|wsh-5"_s};
        QTest::newRow("a long shared start")
            << false << u"|BRG-1000000"_s << u"|BRG-1000900"_s
            << QStringList{u"|BRG-1000001"_s, u"|brg-1000450"_s, u"|BRG-10008"_s};
        QTest::newRow("from the start")
            << false << QString() << u"|K500"_s << QStringList{u"|A"_s, u"|K100"_s, u"|K499"_s};
        QTest::newRow("to the end") << false << u"|K500"_s << QString()
                                    << QStringList{u"|K6"_s, u"|Z"_s, u"|ÿ"_s};
        QTest::newRow("vendors by name, then ID")
            << true << u"Ashdown Tools Ltd|V0001"_s << u"Thames Supplies plc|V9999"_s
            << QStringList{u"Ashdown Tools Ltd|V5000"_s, u"Harbour Bearings|V0002"_s,
                           u"thames supplies plc|V0001"_s};
    }
    void placesBetweenTwoEntries() {
        QFETCH(bool, vendors);
        QFETCH(QString, lo);
        QFETCH(QString, hi);
        QFETCH(QStringList, inOrder);
        TempDatabase data;
        const StoredList list = vendors ? StoredList::vendors(data.db()) : StoredList::stock(data.db(), true);
        const auto entryOf = [](const QString& text) {
            const QStringList parts = text.split(u'|');
            return ListEntry{QString(), parts.at(1), parts.at(0)};
        };
        const std::optional<ListEntry> from = lo.isEmpty() ? std::nullopt : std::optional(entryOf(lo));
        const std::optional<ListEntry> to = hi.isEmpty() ? std::nullopt : std::optional(entryOf(hi));
        const ListEntry* low = from ? &*from : nullptr;
        const ListEntry* high = to ? &*to : nullptr;
        double last = 0;
        for (const QString& text : inOrder) {
            const double fraction = list.fraction(low, high, entryOf(text));
            QVERIFY2(fraction >= last && fraction <= 1, qPrintable(text));
            last = fraction;
        }
        // A place given stands strictly between the two in the database's order; where the
        // server orders punctuation otherwise than the estimate, none is given.
        for (const double fraction : {0.1, 0.5, 0.9}) {
            const std::optional<ListEntry> place = list.at(low, high, fraction);
            if (!place) {
                QVERIFY(TestEngine::onServer());
                continue;
            }
            QVERIFY2(!low || list.compare(*low, *place) < 0, qPrintable(place->lead + u'|' + place->key));
            QVERIFY2(!high || list.compare(*place, *high) < 0, qPrintable(place->lead + u'|' + place->key));
            QVERIFY(std::abs(list.fraction(low, high, *place) - fraction) < 0.01);
        }
    }

    // Typing to select: the first entry from a place on whose text begins with what was typed.
    void firstStartingWith_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("from"); // key of the entry to search from; empty: the start
        QTest::addColumn<QString>("found");
        QTest::newRow("first letter") << u"a"_s << QString() << u"A1 | D2"_s;
        QTest::newRow("letter case aside") << u"ab"_s << QString() << u"AB | D6"_s;
        QTest::newRow("from an entry on") << u"ab"_s << u"AB!"_s << u"AB! | D9"_s;
        QTest::newRow("nothing after it") << u"ab"_s << u"b2"_s << QString();
        QTest::newRow("into the description") << u"AB | d"_s << QString() << u"AB | D6"_s;
        QTest::newRow("up to the bar") << u"AB "_s << QString() << u"AB | D6"_s;
        QTest::newRow("beyond ASCII") << u"Ä"_s << QString() << u"Ä1 | D8"_s;
        QTest::newRow("none") << u"x"_s << QString() << QString();
    }
    void firstStartingWith() {
        QFETCH(QString, prefix);
        QFETCH(QString, from);
        QFETCH(QString, found);
        TempDatabase data;
        QStringList expected;
        const StoredList pages = filled(*data.db(), data.db(), Kind::Stock, expected);
        const std::optional<Entry> start = from.isEmpty() ? std::nullopt : pages.find(from);
        const std::optional<Entry> entry = pages.firstStartingWith(prefix, start ? &*start : nullptr);
        QCOMPARE(entry ? entry->text : QString(), found);
    }

    // A read runs inside one transaction that ends with it: other workstations can save at once.
    void readingHoldsNoLockAfterwards() {
        TempDatabase data;
        addStock(*data.db(), u"K1"_s, u"Bolt"_s);
        const StoredList pages = StoredList::stock(data.db(), true);
        int count = 0;
        pages.reading([&] { count = pages.size() + int(pages.after({}, nullptr, 5).size()); });
        QCOMPARE(count, 2);
        const auto other = data.openAnother();
        other->exec(u"UPDATE \"Stock\" SET \"Description\" = ?"_s,
                    {u"Nut"_s}); // would wait, then fail, if held
        QCOMPARE(pages.after({}, nullptr, 1).first().text, u"K1 | Nut"_s);
    }
};

QTEST_GUILESS_MAIN(StoredListTest)
#include "tst_storedlist.moc"
