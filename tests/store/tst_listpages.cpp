// The selection lists read in pages: entries, order, pages forward, back and at an offset,
// counts, the entry of a key, and the search of a typed text.

#include <QtTest>
#include <algorithm>

#include "store/Database.h"
#include "store/ListPages.h"
#include "support/TempDatabase.h"
#include "support/TestEngine.h"

using namespace Qt::StringLiterals;
using Entry = ListPages::Entry;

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

ListPages filled(Database& db, const std::shared_ptr<Database>& handle, Kind kind, QStringList& expected) {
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
        return ListPages::vendors(handle);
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
    return kind == Kind::Stock ? ListPages::stock(handle, true) : ListPages::stock(handle, false, u"V1"_s);
}

} // namespace

class ListPagesTest : public QObject {
    Q_OBJECT
private slots:
    // Both columns as the window shows them, the key as stored.
    void entriesShowTheirColumnsAndKeepTheirKeys() {
        TempDatabase data;
        Database& db = *data.db();
        addStock(db, u" K|1 "_s, u" Bolt "_s, u"V1"_s);
        addVendor(db, u"V1"_s, u"North | Road"_s);

        const QList<Entry> trimmed = ListPages::stock(data.db(), true).after({}, nullptr, 10);
        QCOMPARE(trimmed.size(), 1);
        QCOMPARE(trimmed.first().text, u"K|1 | Bolt"_s);
        QCOMPARE(trimmed.first().key, u" K|1 "_s);
        QCOMPARE(ListPages::stock(data.db(), false).after({}, nullptr, 10).first().text, u" K|1  |  Bolt "_s);
        QCOMPARE(ListPages::stock(data.db(), false, u"v1"_s).count(), 0);
        QCOMPARE(ListPages::stock(data.db(), false, u"V1"_s).count(), 1);

        const Entry vendor = ListPages::vendors(data.db()).after({}, nullptr, 10).first();
        QCOMPARE(vendor.text, u"North | Road | V1"_s);
        QCOMPARE(vendor.key, u"V1"_s);
        QCOMPARE(ListPages::vendors(data.db()).entryOf(u"V2"_s, u"Depot"_s).text, u"Depot | V2"_s);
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
        const ListPages pages = filled(*data.db(), data.db(), kind, expected);
        const int n = int(expected.size());
        QCOMPARE(pages.count(), n);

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
            QCOMPARE(textsOf(pages.after({}, nullptr, 2, i)), expected.mid(i, 2));
            QCOMPARE(textsOf(pages.after({&forward[i], true}, nullptr, 1)), expected.mid(i, 1));
            QCOMPARE(pages.countBetween(&forward[i], nullptr), n - i - 1);
            QCOMPARE(pages.countBetween(nullptr, &forward[i]), i);
            QCOMPARE(pages.find(forward[i].key.toUpper())->text, expected.at(i)); // keys ignore case
            for (int j = i + 1; j < n; ++j) {
                const QStringList between = expected.mid(i + 1, j - i - 1);
                QCOMPARE(pages.countBetween(&forward[i], &forward[j]), int(between.size()));
                QVERIFY(pages.compare(forward[i], forward[j]) < 0 &&
                        pages.compare(forward[j], forward[i]) > 0);
                QCOMPARE(textsOf(pages.after({&forward[i], false}, &forward[j], n)), between);
                QCOMPARE(textsOf(pages.before(&forward[j], &forward[i], n)), between);
            }
        }
        QVERIFY(!pages.find(u"nowhere"_s));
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
        const ListPages pages = filled(*data.db(), data.db(), Kind::Stock, expected);
        const std::optional<Entry> start = from.isEmpty() ? std::nullopt : pages.find(from);
        const std::optional<Entry> entry = pages.firstStartingWith(prefix, start ? &*start : nullptr);
        QCOMPARE(entry ? entry->text : QString(), found);
    }

    // A read runs inside one transaction that ends with it: other workstations can save at once.
    void readingHoldsNoLockAfterwards() {
        TempDatabase data;
        addStock(*data.db(), u"K1"_s, u"Bolt"_s);
        const ListPages pages = ListPages::stock(data.db(), true);
        int count = 0;
        pages.reading([&] { count = pages.count() + int(pages.after({}, nullptr, 5).size()); });
        QCOMPARE(count, 2);
        const auto other = data.openAnother();
        other->exec(u"UPDATE \"Stock\" SET \"Description\" = ?"_s,
                    {u"Nut"_s}); // would wait, then fail, if held
        QCOMPARE(pages.after({}, nullptr, 1).first().text, u"K1 | Nut"_s);
    }
};

QTEST_GUILESS_MAIN(ListPagesTest)
#include "tst_listpages.moc"
