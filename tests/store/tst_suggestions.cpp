// The suggestions of the find fields: which records a text typed finds and in what order, the word
// indexes kept by every write of every workstation, the upgrade that brings them, and the repair
// that rebuilds them.

#include <QSet>
#include <QtTest>
#include <algorithm>

#include "store/BulkWriter.h"
#include "store/Database.h"
#include "store/LockClearing.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/Suggestions.h"
#include "support/TempDatabase.h"
#include "support/TestEngine.h"

using namespace Qt::StringLiterals;

namespace {

// Inserts one Stock record with these four columns, each in its own statement unless the caller is
// inside a transaction. Location and Supplier default to an empty QString when left out.
void addStock(Database& db, const QString& ref, const QString& description, const QString& location = {},
              const QString& supplier = {}) {
    db.exec(u"INSERT INTO \"Stock\" (\"StockRef\", \"Description\", \"Location\", \"Supplier\") "
            "VALUES (?, ?, ?, ?)"_s,
            {ref, description, location, supplier});
}

// Returns the displayed text of each suggestion in the order find gives them, so the tests check
// the ranking as well as which records are found. The text joins key, description and location
// with " | ", trimmed: "Café crème  " is shown as "C1 | Café crème | Kitchen".
QStringList stockFound(Database& db, const QString& typed) {
    QStringList texts;
    for (const Suggestion& suggestion : Suggestions::find(db, Schema::stockWords(), typed))
        texts << suggestion.text();
    return texts;
}

// Like stockFound but for any word index, and returning only the keys, for tests where the shown
// text does not matter.
QStringList keysFound(Database& db, const WordIndex& index, const QString& typed) {
    QStringList keys;
    for (const Suggestion& suggestion : Suggestions::find(db, index, typed))
        keys << suggestion.key;
    return keys;
}

// A few stock items, as a user's shelves hold them.
void addShelves(Database& db) {
    // All seven records go in one transaction. K100 and K101 differ in one word. BLU-7 starts with
    // "blu" by its ID, while P200 has the word "Blue". C1 and C2 differ in accents and letter
    // case. N1 holds a double quote and words that begin with "or" and "near".
    db.transaction([&] {
        addStock(db, u"K100"_s, u"Enamel paint 1 l white"_s, u"Aisle 5"_s, u"ACME"_s);
        addStock(db, u"K101"_s, u"Enamel paint 1 l black"_s, u"Aisle 5"_s, u"ACME"_s);
        addStock(db, u"BLU-7"_s, u"Widget"_s, u"Bin 3"_s, u"V2"_s);
        addStock(db, u"P200"_s, u"Blue enamel tin"_s, u"Back room"_s, u"V2"_s);
        addStock(db, u"C1"_s, u"Café crème  "_s, u"Kitchen"_s, u"V3"_s);
        addStock(db, u"C2"_s, u"CAFE au lait"_s, u"Kitchen"_s, u"V3"_s);
        addStock(db, u"N1"_s, u"Nearside mirror \"wide\""_s, u"Orange shelf"_s, u"V3"_s);
    });
}

} // namespace

// Each private slot is one test case. A slot ending in _data supplies the rows that the slot of
// the same name fetches.
class SuggestionsTest : public QObject {
    Q_OBJECT
private slots:
    void wordsOfATypedText_data();
    void wordsOfATypedText();
    void matching_data();
    void matching();
    void moreThanTwentyAreCutToTwenty();
    void vendorsAreFoundByAddressAndTelephone();
    void indexKeptByEveryWorkstationsWrites();
    void bulkWritesKeepTheIndex();
    void upgradeOfAVersion3DatabaseBuildsTheIndex();
    void repairRebuildsAWordIndexThatLostWords();
};

// Rows show words split at spaces and punctuation, with case and accents kept: "k-100/b" gives k,
// 100 and b. Search syntax signs give no word, while OR and NEAR stay plain words.
void SuggestionsTest::wordsOfATypedText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("two words") << u"enam whi"_s << QStringList{u"enam"_s, u"whi"_s};
    QTest::newRow("punctuation splits") << u"k-100/b"_s << QStringList{u"k"_s, u"100"_s, u"b"_s};
    QTest::newRow("accents kept") << u" Café "_s << QStringList{u"Café"_s};
    QTest::newRow("query syntax is no word") << u"\"*( ) :* & | ! '"_s << QStringList{};
    QTest::newRow("operators are words")
        << u"a OR NEAR(b"_s << QStringList{u"a"_s, u"OR"_s, u"NEAR"_s, u"b"_s};
}

void SuggestionsTest::wordsOfATypedText() {
    QFETCH(QString, typed);
    QFETCH(QStringList, words);
    QCOMPARE(Suggestions::words(typed), words);
}

void SuggestionsTest::matching_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    // Records whose ID starts with the typed text come first, then records found by a word: BLU-7
    // by its ID, then P200 by "Blue".
    QTest::newRow("ID start first, then words")
        << u"blu"_s << QStringList{u"BLU-7 | Widget | Bin 3"_s, u"P200 | Blue enamel tin | Back room"_s};
    QTest::newRow("ID start in another case") << u"k10"_s
                                              << QStringList{u"K100 | Enamel paint 1 l white | Aisle 5"_s,
                                                             u"K101 | Enamel paint 1 l black | Aisle 5"_s};
    // Every typed word must start some word of the same record: K100 has "white", but K101 has
    // "black", so it drops out.
    QTest::newRow("two words") << u"enam whi"_s << QStringList{u"K100 | Enamel paint 1 l white | Aisle 5"_s};
    QTest::newRow("two words in any order")
        << u"WHITE Enamel"_s << QStringList{u"K100 | Enamel paint 1 l white | Aisle 5"_s};
    QTest::newRow("a word of the location")
        << u"back"_s << QStringList{u"P200 | Blue enamel tin | Back room"_s};
    // The words may come from different columns: "enamel" from the description, "aisle" from the
    // location.
    QTest::newRow("a word and the location") << u"enamel aisle"_s
                                             << QStringList{u"K100 | Enamel paint 1 l white | Aisle 5"_s,
                                                            u"K101 | Enamel paint 1 l black | Aisle 5"_s};
    // The supplier column is searched though it is not part of the shown text: "acm" finds both
    // ACME items.
    QTest::newRow("the vendor ID") << u"acm"_s
                                   << QStringList{u"K100 | Enamel paint 1 l white | Aisle 5"_s,
                                                  u"K101 | Enamel paint 1 l black | Aisle 5"_s};
    // Accents and letter case are ignored both ways: "café" finds "CAFE" and "Café", and "CREME"
    // finds "crème".
    QTest::newRow("accent typed, none stored")
        << u"café"_s << QStringList{u"C1 | Café crème | Kitchen"_s, u"C2 | CAFE au lait | Kitchen"_s};
    QTest::newRow("no accent typed, one stored") << u"CREME"_s << QStringList{u"C1 | Café crème | Kitchen"_s};
    // A typed word matches only at the start of a stored word, so "amel" inside "enamel" finds
    // nothing.
    QTest::newRow("a word within a word is no match") << u"amel"_s << QStringList{};
    QTest::newRow("no match") << u"zzz"_s << QStringList{};
    // One typed word with no match empties the whole result, even though "enamel" alone finds
    // three records.
    QTest::newRow("a word that matches nothing spoils the rest") << u"enamel zzz"_s << QStringList{};
    // The double quote is dropped and "wide" is matched as a plain word.
    QTest::newRow("double quote") << u"\"wide"_s
                                  << QStringList{u"N1 | Nearside mirror \"wide\" | Orange shelf"_s};
    QTest::newRow("a lone double quote") << u"\""_s << QStringList{};
    QTest::newRow("star") << u"*"_s << QStringList{};
    // A leading minus excludes nothing: "-paint" finds the same as "paint".
    QTest::newRow("minus") << u"-paint"_s
                           << QStringList{u"K100 | Enamel paint 1 l white | Aisle 5"_s,
                                          u"K101 | Enamel paint 1 l black | Aisle 5"_s};
    // Operators are matched as word starts: "OR" finds N1 through "Orange", and "NEAR(" finds it
    // through "Nearside".
    QTest::newRow("OR is a word") << u"OR"_s
                                  << QStringList{u"N1 | Nearside mirror \"wide\" | Orange shelf"_s};
    QTest::newRow("NEAR( is a word") << u"NEAR("_s
                                     << QStringList{u"N1 | Nearside mirror \"wide\" | Orange shelf"_s};
    // Every sign is dropped and only "o" is left, and "Orange" is the only stored word that starts
    // with it.
    QTest::newRow("quote and server query signs")
        << u"o' & | ! :* <->"_s << QStringList{u"N1 | Nearside mirror \"wide\" | Orange shelf"_s};
}

// Each row gets a fresh database, so no row's records leak into another.
void SuggestionsTest::matching() {
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    TempDatabase made;
    addShelves(*made.db());
    QCOMPARE(stockFound(*made.db(), typed), found);
}

// "bolt" finds twenty-one records: ten BOLTnn by their ID start and by their word, and eleven Xnn
// by a word. The list is cut to Suggestions::limit.
void SuggestionsTest::moreThanTwentyAreCutToTwenty() {
    TempDatabase made;
    Database& db = *made.db();
    db.transaction([&] {
        // Ten found by their IDs, eleven more by a word; one found both ways is listed once.
        for (int i = 0; i < 10; ++i)
            addStock(db, u"BOLT%1"_s.arg(i, 2, 10, QLatin1Char('0')), u"Hex bolt"_s);
        // The arg call pads the number to two digits, so the keys run X00 to X10, and BOLT00 to
        // BOLT09 above.
        for (int i = 0; i < 11; ++i)
            addStock(db, u"X%1"_s.arg(i, 2, 10, QLatin1Char('0')), u"Bolt, carriage"_s);
    });
    const QStringList keys = keysFound(db, Schema::stockWords(), u"bolt"_s);
    // The first ten places hold the ID matches in key order, with no BOLT record repeated for its
    // word match. The places left are filled with X records only.
    QCOMPARE(keys.size(), Suggestions::limit);
    QCOMPARE(keys.mid(0, 10).join(u','),
             u"BOLT00,BOLT01,BOLT02,BOLT03,BOLT04,BOLT05,BOLT06,BOLT07,BOLT08,BOLT09"_s);
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), Suggestions::limit);
    QVERIFY(
        std::all_of(keys.begin() + 10, keys.end(), [](const QString& key) { return key.startsWith(u'X'); }));
    // A text that finds eleven records, fewer than the limit, gets all of them.
    QCOMPARE(keysFound(db, Schema::stockWords(), u"carriage"_s).size(), 11);
}

void SuggestionsTest::vendorsAreFoundByAddressAndTelephone() {
    TempDatabase made;
    Database& db = *made.db();
    db.exec(
        u"INSERT INTO \"Supplier\" (\"SupplierID\", \"AddressLine1\", \"AddressLine2\", \"AddressLine3\", "
        "\"Telephone\", \"Fax\") VALUES (?, ?, ?, ?, ?, ?)"_s,
        {u"V001"_s, u"North Road Depot"_s, u"Unit 4"_s, u"Leeds"_s, u"0113 496 0000"_s, u"0113 496 0001"_s});
    db.exec(
        u"INSERT INTO \"Supplier\" (\"SupplierID\", \"AddressLine1\", \"AddressLine5\") VALUES (?, ?, ?)"_s,
        {u"NOR1"_s, u"Norfolk Timber"_s, u"Düsseldorf"_s});
    // Supplier text shows ID, AddressLine1 and AddressLine3, so NOR1 ends with an empty part
    // though AddressLine5 holds a town.
    const auto found = [&db](const QString& typed) {
        QStringList texts;
        for (const Suggestion& suggestion : Suggestions::find(db, Schema::supplierWords(), typed))
            texts << suggestion.text();
        return texts;
    };
    // NOR1 comes first by its ID start, then V001 by the word "North".
    QCOMPARE(found(u"nor"_s),
             (QStringList{u"NOR1 | Norfolk Timber | "_s, u"V001 | North Road Depot | Leeds"_s}));
    QCOMPARE(found(u"unit"_s), QStringList{u"V001 | North Road Depot | Leeds"_s});
    // "0001" appears only in the Fax column, so the fax is searched too. "dusseldorf" shows that
    // AddressLine5 is searched and accents are folded.
    QCOMPARE(found(u"496 0001"_s), QStringList{u"V001 | North Road Depot | Leeds"_s});
    QCOMPARE(found(u"dusseldorf"_s), QStringList{u"NOR1 | Norfolk Timber | "_s});
}

// What one workstation writes, the other finds at once: adds, changes of the words, deletes, and
// clearing every lock, which changes no word.
void SuggestionsTest::indexKeptByEveryWorkstationsWrites() {
    // Two handles on one file: words written through one must be found through the other with no
    // refresh, so the index is kept inside the database.
    TempDatabase made;
    Database& first = *made.db();
    const auto secondHandle = made.openAnother();
    Database& second = *secondHandle;
    addStock(first, u"A1"_s, u"Copper pipe"_s, u"Yard"_s);
    QCOMPARE(keysFound(second, Schema::stockWords(), u"copper"_s), QStringList{u"A1"_s});

    // A write that changes both the words and the lock still leaves only the new words: "copper"
    // is gone and "brass pi" finds A1.
    second.exec(u"UPDATE \"Stock\" SET \"Description\" = ?, \"Lock\" = ? WHERE \"StockRef\" = ?"_s,
                {u"Brass pipe"_s, u"B"_s, u"A1"_s});
    QCOMPARE(keysFound(first, Schema::stockWords(), u"copper"_s), QStringList{});
    QCOMPARE(keysFound(first, Schema::stockWords(), u"brass pi"_s), QStringList{u"A1"_s});
    // A change to the location alone drops the old location words too.
    first.exec(u"UPDATE \"Stock\" SET \"Location\" = ? WHERE \"StockRef\" = ?"_s, {u"Loft"_s, u"A1"_s});
    QCOMPARE(keysFound(second, Schema::stockWords(), u"yard"_s), QStringList{});
    QCOMPARE(keysFound(second, Schema::stockWords(), u"loft"_s), QStringList{u"A1"_s});

    addStock(second, u"A2"_s, u"Brass tap"_s);
    // Sets the lock on both records, so clearLocks reports 2. Clearing them must not disturb the
    // words, and both stay found by "brass".
    second.exec(u"UPDATE \"Stock\" SET \"Lock\" = 'B'"_s);
    QCOMPARE(clearLocks(first, Schema::stock()), 2);
    QCOMPARE(keysFound(second, Schema::stockWords(), u"brass"_s), (QStringList{u"A1"_s, u"A2"_s}));

    // A deleted record loses its words and its ID: neither "brass" nor "a1" finds it.
    first.exec(u"DELETE FROM \"Stock\" WHERE \"StockRef\" = ?"_s, {u"A1"_s});
    QCOMPARE(keysFound(second, Schema::stockWords(), u"brass"_s), QStringList{u"A2"_s});
    QCOMPARE(keysFound(second, Schema::stockWords(), u"a1"_s), QStringList{});

    // The supplier index is kept the same way through the other handle, and a delete with no
    // filter empties it.
    second.exec(u"INSERT INTO \"Supplier\" (\"SupplierID\", \"Telephone\") VALUES ('V9', '555 1234')"_s);
    QCOMPARE(keysFound(first, Schema::supplierWords(), u"555"_s), QStringList{u"V9"_s});
    first.exec(u"DELETE FROM \"Supplier\""_s);
    QCOMPARE(keysFound(second, Schema::supplierWords(), u"555"_s), QStringList{});
}

// An import or a copy writes in bulk, with the word index's add trigger paused and the records
// added indexed at the end: the index ends as the triggers would have kept it, whether the table
// held records or not, with numbers given or kept, and when a record added is changed before the
// end; a bulk write taken back leaves the trigger as it was.
void SuggestionsTest::bulkWritesKeepTheIndex() {
    TempDatabase made;
    Database& db = *made.db();
    const QStringList columns{u"StockRef"_s, u"Description"_s, u"Location"_s};
    // Every record written here gets the location Yard. The record number matters only to writers
    // made with Numbers::Kept.
    const auto bulkAdd = [&](BulkWriter& writer, const QString& ref, const QString& description,
                             qint64 recordNo = 0) {
        const QString location = u"Yard"_s;
        const BulkValue values[] = {{ref}, {description}, {location}};
        writer.insert(values, recordNo);
    };
    // Into an empty table, then into one with records.
    db.transaction([&] {
        BulkWriter writer(db, Schema::stock(), columns);
        bulkAdd(writer, u"B1"_s, u"Garden hose 20 m"_s);
        bulkAdd(writer, u"B2"_s, u"Hose clip"_s);
        writer.finish();
    });
    db.transaction([&] {
        BulkWriter writer(db, Schema::stock(), columns);
        bulkAdd(writer, u"B3"_s, u"Hose reel"_s);
        bulkAdd(writer, u"B4"_s, u"Rake"_s);
        // Changed before the end: found by its new words only. (Written first where records are
        // gathered for one statement: a server.)
        writer.flush();
        const BulkValue changed[] = {{u"B4"}, {u"Leaf rake wide"}, {u"Shed"}};
        // The test expects B4 to hold record number 4, as the fourth record added to the table,
        // and the change to succeed.
        QVERIFY(writer.update(4, changed));
        bulkAdd(writer, u"B5"_s, u"Spade"_s);
        writer.finish();
    });
    // Numbers kept, between the records there are.
    db.exec(u"DELETE FROM \"Stock\" WHERE \"StockRef\" = 'B2'"_s);
    db.transaction([&] {
        BulkWriter writer(db, Schema::stock(), columns, BulkWriter::Numbers::Kept);
        bulkAdd(writer, u"B2"_s, u"Hose connector"_s, 2);
        writer.finish();
    });
    // Taken back: nothing of it is found, and the trigger indexes the next record added.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, db.transaction([&] {
        BulkWriter writer(db, Schema::stock(), columns);
        bulkAdd(writer, u"B6"_s, u"Hose gun"_s);
        throw std::runtime_error("taken back");
    }));
    addStock(db, u"B7"_s, u"Hose pipe"_s, u"Yard"_s);
    // This change goes through the update trigger. "connector" finds nothing only if the
    // bulk-added B2 had its words in the index as the trigger expects.
    db.exec(u"UPDATE \"Stock\" SET \"Description\" = 'Hose clip steel' WHERE \"StockRef\" = 'B2'"_s);

    // B6, rolled back, is absent, and B7, added by a plain insert, is present.
    QCOMPARE(keysFound(db, Schema::stockWords(), u"hose"_s),
             (QStringList{u"B1"_s, u"B2"_s, u"B3"_s, u"B7"_s}));
    // "yard" comes from the location every bulk record got, and "gar" from B1's "Garden".
    QCOMPARE(keysFound(db, Schema::stockWords(), u"yard gar"_s), QStringList{u"B1"_s});
    QCOMPARE(keysFound(db, Schema::stockWords(), u"rake"_s), QStringList{u"B4"_s});
    // Only B4's changed words are found: "shed" and "wide" came with the change.
    QCOMPARE(keysFound(db, Schema::stockWords(), u"shed wide"_s), QStringList{u"B4"_s});
    QCOMPARE(keysFound(db, Schema::stockWords(), u"spade"_s), QStringList{u"B5"_s});
    QCOMPARE(keysFound(db, Schema::stockWords(), u"connector"_s), QStringList{});

    // Into an empty table with numbers kept (a copy): every record found.
    TempDatabase copy;
    // Records written out of number order into an empty table are all indexed and listed by key.
    copy.db()->transaction([&] {
        BulkWriter writer(*copy.db(), Schema::stock(), columns, BulkWriter::Numbers::Kept);
        bulkAdd(writer, u"C9"_s, u"Garden hose 50 m"_s, 9);
        bulkAdd(writer, u"C3"_s, u"Hose clip"_s, 3);
        writer.finish();
    });
    QCOMPARE(keysFound(*copy.db(), Schema::stockWords(), u"hose"_s), (QStringList{u"C3"_s, u"C9"_s}));

    // The file's full-text tables agree with their records.
    if (!TestEngine::onServer()) {
        for (Database* each : {&db, copy.db().get()})
            for (const WordIndex& index : Schema::wordIndexes())
                each->exec(u"INSERT INTO \"%1\" (\"%1\") VALUES ('integrity-check')"_s.arg(index.name));
    }
}

// A database made before the word indexes, with records: the index is made from them when it is
// opened, and kept from then on, also by the workstation that opened it before the upgrade.
void SuggestionsTest::upgradeOfAVersion3DatabaseBuildsTheIndex() {
    TempDatabase made;
    Database& old = *made.db();
    old.transaction([&] {
        addShelves(old);
        // Dropping the indexes and setting the version to 3 makes the file look as it would before
        // the word indexes.
        dropWordIndexes(old);
        old.exec(u"UPDATE \"Meta\" SET \"Value\" = '3' WHERE \"Name\" = 'SchemaVersion'"_s);
    });

    const auto version = [&old] {
        return column(old.exec(u"SELECT \"Value\" FROM \"Meta\" WHERE \"Name\" = 'SchemaVersion'"_s));
    };
    // Stopped by the user: nothing changed.
    try {
        // The progress callback returning false stops the upgrade. Opening throws a StoreError and
        // leaves the version at 3.
        Databases::open(made.location(), [](qint64) { return false; });
        QFAIL("a stopped upgrade opened the database");
    } catch (const StoreError& e) {
        QVERIFY2(e.message().contains(u"was stopped"_s), qPrintable(e.message()));
    }
    QCOMPARE(version(), QStringList{u"3"_s});

    qint64 reported = 0;
    // The callback receives a progress count and returns true to go on, so at least one report
    // above zero is expected.
    const auto db = Databases::open(made.location(), [&reported](qint64 done) {
        reported = done;
        return true;
    });
    QVERIFY(reported > 0);
    QCOMPARE(version(), QStringList{QString::number(Schema::version)});
    QCOMPARE(keysFound(*db, Schema::stockWords(), u"enam"_s), (QStringList{u"K100"_s, u"K101"_s, u"P200"_s}));
    // Written through the handle opened before the upgrade, yet found through the new one, so the
    // triggers live in the file.
    addStock(old, u"Z9"_s, u"Enamel mug"_s);
    QCOMPARE(keysFound(*db, Schema::stockWords(), u"enamel mug"_s), QStringList{u"Z9"_s});
    // A further open finds the schema current and must not throw.
    made.openAnother(); // nothing left to do
}

void SuggestionsTest::repairRebuildsAWordIndexThatLostWords() {
    SKIP_ON_SERVER("the server's index is rebuilt with its table by REINDEX, which no record can miss");
    TempDatabase made;
    addShelves(*made.db());
    // The words of K100 leave the index, the record stays: it can no longer be found by them.
    made.db()->exec(
        u"INSERT INTO \"StockWords\" (\"StockWords\", rowid, \"Description\", \"Location\", "
        "\"Supplier\") SELECT 'delete', \"RecordNo\", \"Description\", \"Location\", \"Supplier\" "
        "FROM \"Stock\" WHERE \"StockRef\" = 'K100'"_s);
    QCOMPARE(keysFound(*made.db(), Schema::stockWords(), u"white"_s), QStringList{});

    // Repair must report no problems and bring K100's words back.
    const RepairResult result = made.db()->engine().repair(made.location(), QDateTime::currentDateTimeUtc());
    QVERIFY(result.problems.isEmpty());
    QCOMPARE(keysFound(*made.db(), Schema::stockWords(), u"white"_s), QStringList{u"K100"_s});
}

QTEST_GUILESS_MAIN(SuggestionsTest)
#include "tst_suggestions.moc"
