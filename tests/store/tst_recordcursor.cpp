/*
 * Tests RecordCursor, a cursor over one table that walks records in order of addition or in an
 * index's key order, seeks a key, and keeps edits pending until a move, seek, addNew, refresh or
 * flush writes them back. Each test fills a fresh TempDatabase through addRecords and checks
 * stored results through a second connection from openAnother(), which sees only saved changes.
 * Differences in collation, record numbers and column types between a SQLite file and a server
 * follow TestEngine::onServer(). The statement counts of walkOverSeveralPages come from SQLite's
 * trace hook and so run only on a file.
 */
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTest>
#include <sqlite3.h>

#include "store/Database.h"
#include "store/RecordCursor.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "support/TempDatabase.h"
#include "support/TestEngine.h"

using namespace Qt::StringLiterals;

namespace {

const QString stockRef = QStringLiteral("StockRef");
const QString description = QStringLiteral("Description");

// The first column of the table in the schema serves as its key for addRecords, walk() and the
// duplicate test.
QString keyColumnOf(const TableInfo& table) {
    return table.columns.first().name;
}

// Adds records with these keys, in this order; RecordNo is then 1, 2, 3 ... A goods-received
// line gets a StockDateID of its own, which must be unique.
void addRecords(Database& db, const TableInfo& table, const QStringList& keys) {
    // All inserts run in one transaction, and RecordNo follows the order of the keys given.
    db.transaction([&] {
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (&table == &Schema::stockTransactions())
                db.exec(QStringLiteral("INSERT INTO \"StockTransactions\" (\"StockId\", \"StockDateID\", "
                                       "\"Comment\") VALUES (?, ?, ?)"),
                        {keys.at(i), QString(keys.at(i) + QLatin1Char('/') + QString::number(i + 1)),
                         QStringLiteral("line %1").arg(i + 1)});
            else
                db.exec(QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (?)")
                            .arg(table.name, keyColumnOf(table)),
                        {keys.at(i)});
        }
    });
}

// key#RecordNo of every record from the current one to the end.
QStringList walk(RecordCursor& cursor) {
    QStringList seen;
    const QString key = keyColumnOf(cursor.table());
    // Steps with moveNext until eof; a record without a RecordNo shows as -1.
    for (; !cursor.eof(); cursor.moveNext())
        seen.append(cursor.value(key) + QLatin1Char('#') + QString::number(cursor.recordNo().value_or(-1)));
    return seen;
}

// What another workstation reads: one column of the Stock record with this key, or "(none)".
QString storedStock(Database& db, const QString& key, const QString& column) {
    QSqlQuery query =
        db.exec(QStringLiteral("SELECT \"%1\" FROM \"Stock\" WHERE \"StockRef\" = ?").arg(column), {key});
    // "(none)" tells a missing record apart from one whose column is empty.
    return query.next() ? query.value(0).toString() : QStringLiteral("(none)");
}

int count(Database& db, const QString& table) {
    QSqlQuery query = db.exec(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
    // Gives -1 if the count query returns no row.
    return query.next() ? query.value(0).toInt() : -1;
}

// Counts the statements the program runs; those a trigger runs (the record counts) are part of
// the statement that fired it.
int countStatements(unsigned, void* counter, void*, void* text) {
    // SQLite hands trigger statements to the hook with text starting "--", so they are not
    // counted; returning 0 is what the trace callback must do.
    if (qstrncmp(static_cast<const char*>(text), "--", 2) != 0)
        ++*static_cast<int*>(counter);
    return 0;
}

} // namespace

class TestRecordCursor : public QObject {
    Q_OBJECT
private slots:
    void init();
    void order_data();
    void order();
    void setIndexKeepsTheCurrentRecord();
    void eofOnEmptyTableAndPastTheEnd();
    void seek_data();
    void seek();
    void seekThenWalkFollowsKeyOrder();
    void misuseIsRefused();
    void writeBack_data();
    void writeBack();
    void writeBackOfNewRecord_data();
    void writeBackOfNewRecord();
    void twoConnectionsSeeEachOthersSavedChanges();
    void removeDeletesAndMoveNextGoesOn();
    void duplicateIsRefused_data();
    void duplicateIsRefused();
    void updateWritesOnlyChangedColumns();
    void updateOfRecordDeletedElsewhereIsNoError();
    void walkOverSeveralPages();
    void numbersTyped_data();
    void numbersTyped();
    void numbersStored_data();
    void numbersStored();
    void changedIsEmitted();
};

void TestRecordCursor::init() {
    // No warning of any kind: a connection still in use when removed, a query on a closed one.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
}

void TestRecordCursor::order_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("expected");

    const QStringList stock{u"M1"_s, u"b2"_s, u"Z3"_s, u"Ä4"_s, u"a5"_s};
    // Without an index records come in RecordNo order.
    QTest::newRow("no index: order of addition")
        << "Stock" << u""_s << stock << QStringList{u"M1#1"_s, u"b2#2"_s, u"Z3#3"_s, u"Ä4#4"_s, u"a5#5"_s};
    // In the file, letters after Z in the order of their case-folded code; on a server, each
    // letter with accents beside the letter without (its ICU collation).
    QTest::newRow("StockRef: key order, any letter case")
        << "Stock" << u"StockRef"_s << stock
        << (TestEngine::onServer() ? QStringList{u"Ä4#4"_s, u"a5#5"_s, u"b2#2"_s, u"M1#1"_s, u"Z3#3"_s}
                                   : QStringList{u"a5#5"_s, u"b2#2"_s, u"M1#1"_s, u"Z3#3"_s, u"Ä4#4"_s});
    // VendorID compares as text, character by character and without case: V100 comes before V20,
    // and v3 after V20.
    QTest::newRow("VendorID: text order")
        << "Supplier" << u"VendorID"_s << QStringList{u"V20"_s, u"v3"_s, u"V100"_s}
        << QStringList{u"V100#3"_s, u"V20#1"_s, u"v3#2"_s};
    // Keys equal apart from case keep their order of addition: k1 (#2), K1 (#3), K1 (#5).
    QTest::newRow("StockID: equal keys in order of addition")
        << "StockTransactions" << u"StockID"_s << QStringList{u"K2"_s, u"k1"_s, u"K1"_s, u"A9"_s, u"K1"_s}
        << QStringList{u"A9#4"_s, u"k1#2"_s, u"K1#3"_s, u"K1#5"_s, u"K2#1"_s};
}

void TestRecordCursor::order() {
    QFETCH(QString, table);
    QFETCH(QString, index);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, expected);

    TempDatabase made;
    const TableInfo& info = *Schema::table(table);
    addRecords(*made.db(), info, keys);
    RecordCursor cursor(made.db(), info);
    cursor.refresh();
    QCOMPARE(cursor.index(), QString());
    if (!index.isEmpty()) {
        // moveFirst after setIndex goes to the first record in key order, so the walk covers every
        // record.
        cursor.setIndex(index);
        cursor.moveFirst();
    }
    QCOMPARE(walk(cursor), expected);
    // refresh() goes back to the order of addition.
    cursor.refresh();
    QCOMPARE(cursor.index(), QString());
    QCOMPARE(cursor.recordNo(), 1);
}

void TestRecordCursor::setIndexKeepsTheCurrentRecord() {
    TempDatabase made;
    addRecords(*made.db(), Schema::stock(), {u"M1"_s, u"B2"_s, u"Z3"_s, u"A4"_s});
    RecordCursor cursor(made.db(), Schema::stock());
    cursor.refresh();
    // The current record is B2 (#2); setIndex keeps it, and in key order A4, B2, M1, Z3 the
    // records after it are M1 and Z3.
    cursor.moveNext();
    cursor.setIndex(QStringLiteral("StockRef"));
    QCOMPARE(cursor.value(stockRef), QStringLiteral("B2"));
    cursor.moveNext();
    QCOMPARE(walk(cursor), (QStringList{u"M1#1"_s, u"Z3#3"_s}));
}

void TestRecordCursor::eofOnEmptyTableAndPastTheEnd() {
    TempDatabase made;
    // Even before refresh() the cursor reports eof.
    RecordCursor cursor(made.db(), Schema::stock());
    QVERIFY(cursor.eof());
    cursor.refresh();
    QVERIFY(cursor.eof());
    // With no current record value() gives an empty string and recordNo() nullopt.
    QCOMPARE(cursor.value(stockRef), QString());
    QCOMPARE(cursor.recordNo(), std::nullopt);
    cursor.moveFirst();
    QVERIFY(cursor.eof());
    cursor.moveNext();
    QVERIFY(cursor.eof());
    // A value set with no current record goes nowhere.
    cursor.setValue(description, QStringLiteral("lost"));
    QVERIFY(!cursor.hasPending());
    // Nothing is pending, so flush() writes nothing and the table stays empty.
    cursor.flush();
    QCOMPARE(count(*made.db(), QStringLiteral("Stock")), 0);

    addRecords(*made.db(), Schema::stock(), {u"K1"_s});
    cursor.refresh();
    QVERIFY(!cursor.eof());
    // One step past the only record reaches eof, and further steps stay there.
    cursor.moveNext();
    QVERIFY(cursor.eof());
    QCOMPARE(cursor.value(stockRef), QString());
    cursor.moveNext();
    QVERIFY(cursor.eof());
}

void TestRecordCursor::seek_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("found"); // empty: no match

    QTest::newRow("same letter case") << "K100"
                                      << "K100";
    QTest::newRow("lower case finds upper") << "k100"
                                            << "K100";
    QTest::newRow("non-ASCII lower finds upper") << "ä100"
                                                 << "Ä100";
    QTest::newRow("upper finds lower") << "B7"
                                       << "b7";
    QTest::newRow("longer key") << "k1000"
                                << "K1000";
    // seek matches the whole key without regard to case: a prefix, a trailing blank or an empty
    // key finds nothing.
    QTest::newRow("beginning of a key only") << "K10"
                                             << "";
    QTest::newRow("trailing blank") << "K100 "
                                    << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestRecordCursor::seek() {
    QFETCH(QString, key);
    QFETCH(QString, found);

    TempDatabase made;
    // The keys include an upper-case non-ASCII Ä100 and a lower-case b7, so case folding is tested
    // both ways.
    addRecords(*made.db(), Schema::stock(), {u"K1000"_s, u"Ä100"_s, u"b7"_s, u"K100"_s});
    RecordCursor cursor(made.db(), Schema::stock());
    cursor.refresh();
    cursor.setIndex(QStringLiteral("StockRef"));
    QCOMPARE(cursor.seek(key), !found.isEmpty());
    // A failed seek leaves the cursor at eof, with noMatch() set and an empty value.
    QCOMPARE(cursor.noMatch(), found.isEmpty());
    QCOMPARE(cursor.eof(), found.isEmpty());
    QCOMPARE(cursor.value(stockRef), found);
}

void TestRecordCursor::seekThenWalkFollowsKeyOrder() {
    // The ledger of one item: seek its first line, step on while the key stays the same.
    TempDatabase made;
    addRecords(*made.db(), Schema::stockTransactions(),
               {u"K2"_s, u"K1"_s, u"A1"_s, u"k1"_s, u"K1"_s, u"K10"_s});
    RecordCursor cursor(made.db(), Schema::stockTransactions());
    cursor.refresh();
    cursor.setIndex(QStringLiteral("StockID"));
    QVERIFY(cursor.seek(QStringLiteral("k1")));
    QStringList lines;
    while (!cursor.eof() &&
           cursor.value(QStringLiteral("StockId")).compare(u"k1", Qt::CaseInsensitive) == 0) {
        lines.append(cursor.value(QStringLiteral("Comment")));
        cursor.moveNext();
    }
    QCOMPARE(lines, (QStringList{u"line 2"_s, u"line 4"_s, u"line 5"_s}));
    // The walk stops at K10, which begins with k1 but is not equal to it.
    QCOMPARE(cursor.value(QStringLiteral("StockId")), QStringLiteral("K10"));
}

void TestRecordCursor::misuseIsRefused() {
    TempDatabase made;
    RecordCursor cursor(made.db(), Schema::stock());
    cursor.refresh();
    // seek needs an index; without one it throws logic_error.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, cursor.seek(QStringLiteral("K1")));
    // VendorID belongs to Supplier, not Stock, so setIndex refuses it like an unknown name;
    // value() and setValue() refuse columns the table lacks.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, cursor.setIndex(QStringLiteral("VendorID")));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, cursor.setIndex(QStringLiteral("NoSuchIndex")));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, cursor.value(QStringLiteral("SupplierID")));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, cursor.setValue(QStringLiteral("NoSuchColumn"), {}));
}

void TestRecordCursor::writeBack_data() {
    QTest::addColumn<QString>("action");
    // Each action is one way in which the pending edit must be written back.
    for (const char* action : {"moveNext", "moveFirst", "seek", "addNew", "refresh", "update", "flush"})
        QTest::newRow(action) << action;
}

namespace {

void act(RecordCursor& cursor, const QString& action, const QString& seekKey) {
    if (action == QLatin1String("moveNext"))
        cursor.moveNext();
    else if (action == QLatin1String("moveFirst"))
        cursor.moveFirst();
    else if (action == QLatin1String("seek"))
        cursor.seek(seekKey);
    else if (action == QLatin1String("addNew"))
        cursor.addNew();
    else if (action == QLatin1String("refresh"))
        cursor.refresh();
    else if (action == QLatin1String("update"))
        cursor.flush();
    else if (action == QLatin1String("flush"))
        cursor.flush();
    else
        QFAIL("unknown action");
}

} // namespace

void TestRecordCursor::writeBack() {
    QFETCH(QString, action);
    TempDatabase made;
    addRecords(*made.db(), Schema::stock(), {u"K1"_s, u"K2"_s});
    const auto other = made.openAnother();
    RecordCursor cursor(made.db(), Schema::stock());
    cursor.refresh();
    cursor.setIndex(QStringLiteral("StockRef"));
    // The edit goes to K1, the first record in order of addition.
    cursor.setValue(description, QStringLiteral("Hex bolt M6"));
    QCOMPARE(cursor.value(description), QStringLiteral("Hex bolt M6"));
    QVERIFY(cursor.hasPending());
    // While the edit is pending the other connection still sees K1's description empty.
    QCOMPARE(storedStock(*other, QStringLiteral("K1"), description), QString());

    // The seek row seeks K2, so it too moves away from K1.
    act(cursor, action, QStringLiteral("K2"));
    QCOMPARE(storedStock(*other, QStringLiteral("K1"), description), QStringLiteral("Hex bolt M6"));
    QVERIFY(!cursor.hasPending());
}

void TestRecordCursor::writeBackOfNewRecord_data() {
    writeBack_data();
}

void TestRecordCursor::writeBackOfNewRecord() {
    QFETCH(QString, action);
    TempDatabase made;
    addRecords(*made.db(), Schema::stock(), {u"K1"_s});
    const auto other = made.openAnother();
    RecordCursor cursor(made.db(), Schema::stock());
    cursor.refresh();
    cursor.setIndex(QStringLiteral("StockRef"));
    // addNew makes a new record current: not eof, with no RecordNo until it is saved.
    cursor.addNew();
    QVERIFY(cursor.isNew());
    QVERIFY(!cursor.eof());
    QCOMPARE(cursor.recordNo(), std::nullopt);
    // Defaults of a new record: StockQuantity shows "0" and Lock is empty.
    QCOMPARE(cursor.value(QStringLiteral("StockQuantity")), QStringLiteral("0"));
    QCOMPARE(cursor.value(QStringLiteral("Lock")), QString());
    cursor.setValue(stockRef, QStringLiteral("K9"));
    cursor.setValue(description, QStringLiteral("Washer Ø12"));
    // Nothing is stored before the action.
    QCOMPARE(storedStock(*other, QStringLiteral("K9"), description), QStringLiteral("(none)"));

    // The seek key k9 is in lower case and still finds K9 once it is saved.
    act(cursor, action, QStringLiteral("k9"));
    QCOMPARE(storedStock(*other, QStringLiteral("K9"), description), QStringLiteral("Washer Ø12"));
    if (action == QLatin1String("seek") || action == QLatin1String("update") ||
        action == QLatin1String("flush")) {
        // The saved record is current, with its RecordNo.
        QCOMPARE(cursor.value(stockRef), QStringLiteral("K9"));
        // K1 has RecordNo 1, so the saved K9 gets 2.
        QCOMPARE(cursor.recordNo(), 2);
        QVERIFY(!cursor.isNew());
    }
}

void TestRecordCursor::twoConnectionsSeeEachOthersSavedChanges() {
    TempDatabase made;
    addRecords(*made.db(), Schema::stock(), {u"K1"_s, u"K2"_s, u"K3"_s});
    const auto second = made.openAnother();
    RecordCursor mine(made.db(), Schema::stock());
    RecordCursor theirs(second, Schema::stock());
    mine.refresh();
    theirs.refresh();
    mine.setIndex(QStringLiteral("StockRef"));
    theirs.setIndex(QStringLiteral("StockRef"));

    QVERIFY(mine.seek(QStringLiteral("K2")));
    mine.setValue(description, QStringLiteral("from mine"));
    // theirs reads K2 again; mine's edit is still pending and so not visible.
    QVERIFY(theirs.seek(QStringLiteral("K2")));
    QCOMPARE(theirs.value(description), QString()); // not saved yet
    mine.flush();
    // After mine.flush() a fresh seek reads the saved value.
    QVERIFY(theirs.seek(QStringLiteral("K2")));
    QCOMPARE(theirs.value(description), QStringLiteral("from mine"));

    theirs.addNew();
    theirs.setValue(stockRef, QStringLiteral("K0"));
    theirs.flush();
    // moveFirst reads again, without a refresh, and finds K0 added on the other connection, first
    // in StockRef order.
    mine.moveFirst();
    QCOMPARE(mine.value(stockRef), QStringLiteral("K0"));
    // theirs is still on K0 after its flush, so remove() deletes it; refresh() on mine drops the
    // index and walks in order of addition.
    theirs.remove();
    mine.refresh();
    QCOMPARE(walk(mine), (QStringList{u"K1#1"_s, u"K2#2"_s, u"K3#3"_s}));
}

void TestRecordCursor::removeDeletesAndMoveNextGoesOn() {
    TempDatabase made;
    addRecords(*made.db(), Schema::stock(), {u"K1"_s, u"K2"_s, u"K3"_s});
    const auto other = made.openAnother();
    RecordCursor cursor(made.db(), Schema::stock());
    cursor.refresh();
    // The current record is K2; its pending edit is dropped by remove().
    cursor.moveNext();
    cursor.setValue(description, QStringLiteral("pending, then dropped"));
    cursor.remove();
    // remove() leaves the cursor at eof, and moveNext continues to K3, the record after the
    // deleted one.
    QVERIFY(cursor.eof());
    QVERIFY(!cursor.hasPending());
    QCOMPARE(storedStock(*other, QStringLiteral("K2"), stockRef), QStringLiteral("(none)"));
    cursor.moveNext();
    QCOMPARE(cursor.value(stockRef), QStringLiteral("K3"));

    // A new record not saved yet is only dropped.
    cursor.addNew();
    cursor.setValue(stockRef, QStringLiteral("K4"));
    // Removing an unsaved new record only discards it; flush() then writes nothing, leaving K1 and
    // K3.
    cursor.remove();
    QVERIFY(cursor.eof());
    cursor.flush();
    QCOMPARE(count(*other, QStringLiteral("Stock")), 2);
}

void TestRecordCursor::duplicateIsRefused_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("added");

    QTest::newRow("stock ID in another letter case") << "Stock"
                                                     << "StockRef"
                                                     << "K100"
                                                     << "k100";
    // Ä and ä differ in case beyond ASCII, and the key must still count as a duplicate.
    QTest::newRow("vendor ID with a non-ASCII letter") << "Supplier"
                                                       << "VendorID"
                                                       << "ÄB1"
                                                       << "äb1";
}

void TestRecordCursor::duplicateIsRefused() {
    QFETCH(QString, table);
    QFETCH(QString, index);
    QFETCH(QString, stored);
    QFETCH(QString, added);

    TempDatabase made;
    const TableInfo& info = *Schema::table(table);
    addRecords(*made.db(), info, {stored});
    RecordCursor cursor(made.db(), info);
    cursor.refresh();
    cursor.addNew();
    cursor.setValue(keyColumnOf(info), added);
    try {
        // flush() must throw a StoreError of kind Duplicate whose message names the key that was
        // typed.
        cursor.flush();
        QFAIL("the duplicate was saved");
    } catch (const StoreError& e) {
        QCOMPARE(e.kind(), StoreError::Kind::Duplicate);
        QVERIFY2(e.message().contains(added), qPrintable(e.message()));
    }
    // After the refused save the new record is gone: eof, not new, nothing pending.
    QVERIFY(cursor.eof());
    QVERIFY(!cursor.isNew());
    QVERIFY(!cursor.hasPending());
    cursor.flush(); // nothing left to write
    QCOMPARE(count(*made.db(), table), 1);
    // The cursor goes on working.
    cursor.setIndex(index);
    // Seeking the refused key, in its other case, finds the stored record.
    QVERIFY(cursor.seek(added));
    QCOMPARE(cursor.value(keyColumnOf(info)), stored);
}

void TestRecordCursor::updateWritesOnlyChangedColumns() {
    TempDatabase made;
    addRecords(*made.db(), Schema::stock(), {u"K1"_s});
    const auto other = made.openAnother();
    RecordCursor cursor(made.db(), Schema::stock());
    cursor.refresh();
    QCOMPARE(cursor.value(QStringLiteral("Lock")), QString());

    // Meanwhile another workstation takes the lock and moves the item.
    other->exec(QStringLiteral("UPDATE \"Stock\" SET \"Lock\" = 'B', \"Location\" = 'Shelf 9'"));
    cursor.setValue(description, QStringLiteral("Hex nut M8"));
    // Lock is set to the empty value the cursor read, so it counts as unchanged and the B written
    // elsewhere survives; only Description is written, and Location keeps its value too.
    cursor.setValue(QStringLiteral("Lock"), QString()); // what the field shows already
    cursor.flush();
    QCOMPARE(storedStock(*other, QStringLiteral("K1"), description), QStringLiteral("Hex nut M8"));
    QCOMPARE(storedStock(*other, QStringLiteral("K1"), QStringLiteral("Lock")), QStringLiteral("B"));
    QCOMPARE(storedStock(*other, QStringLiteral("K1"), QStringLiteral("Location")),
             QStringLiteral("Shelf 9"));

    // A Lock that is set is written.
    cursor.setValue(QStringLiteral("Lock"), QStringLiteral("A"));
    cursor.flush();
    QCOMPARE(storedStock(*other, QStringLiteral("K1"), QStringLiteral("Lock")), QStringLiteral("A"));
}

void TestRecordCursor::updateOfRecordDeletedElsewhereIsNoError() {
    TempDatabase made;
    addRecords(*made.db(), Schema::stock(), {u"K1"_s, u"K2"_s});
    const auto other = made.openAnother();
    RecordCursor cursor(made.db(), Schema::stock());
    cursor.refresh();
    // K1, the current record, is deleted on the other connection before its edit is written.
    other->exec(QStringLiteral("DELETE FROM \"Stock\" WHERE \"StockRef\" = 'K1'"));
    cursor.setValue(description, QStringLiteral("too late"));
    // moveNext writes back the edit of a record that no longer exists; this raises no error and
    // adds nothing, so one record remains.
    cursor.moveNext();
    QCOMPARE(cursor.value(stockRef), QStringLiteral("K2"));
    QCOMPARE(count(*other, QStringLiteral("Stock")), 1);

    // The last record deleted elsewhere, and another added there, which gets its number in the
    // file (a server never gives a number twice): the edits of the deleted one go nowhere, never
    // into the new one.
    TempDatabase reused;
    addRecords(*reused.db(), Schema::stock(), {u"K1"_s, u"K2"_s});
    const auto elsewhere = reused.openAnother();
    RecordCursor onK2(reused.db(), Schema::stock());
    // The cursor sits on K2, the last record, when it is deleted elsewhere.
    onK2.setIndex(stockRef);
    QVERIFY(onK2.seek(QStringLiteral("K2")));
    elsewhere->exec(QStringLiteral("DELETE FROM \"Stock\" WHERE \"StockRef\" = 'K2'"));
    addRecords(*elsewhere, Schema::stock(), {u"K9"_s});
    // In the file K9 takes RecordNo 2, the number K2 had; on a server it gets 3.
    QCOMPARE(storedStock(*elsewhere, QStringLiteral("K9"), QStringLiteral("RecordNo")),
             TestEngine::onServer() ? QStringLiteral("3") : QStringLiteral("2"));
    onK2.setValue(description, QStringLiteral("edit of K2"));
    onK2.flush();
    // The edit was for the deleted K2, so K9's description stays empty even where K9 carries K2's
    // number.
    QCOMPARE(storedStock(*elsewhere, QStringLiteral("K9"), description), QString());
}

void TestRecordCursor::walkOverSeveralPages() {
    // The statement count needs SQLite's trace hook, which only a file provides.
    SKIP_ON_SERVER("the statements of the walk are counted through SQLite's trace hook");
    TempDatabase made;
    constexpr int records = 1000;
    QStringList keys;
    for (int i = 0; i < records; ++i)
        keys.append(QStringLiteral("S%1").arg((i * 7919) % records, 4, 10, QLatin1Char('0')));
    addRecords(*made.db(), Schema::stock(), keys);
    const auto other = made.openAnother();
    RecordCursor cursor(made.db(), Schema::stock());

    int statements = 0;
    // The QSQLITE driver's handle() holds the sqlite3 pointer, read out here to install the trace
    // callback.
    sqlite3* handle = *static_cast<sqlite3* const*>(made.db()->connection().driver()->handle().constData());
    // From here every statement run on this connection increments statements.
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &countStatements, &statements);

    cursor.refresh();
    QStringList seen = walk(cursor);
    QCOMPARE(seen.size(), records);
    for (int i = 0; i < records; ++i)
        QCOMPARE(seen.at(i), keys.at(i) + QLatin1Char('#') + QString::number(i + 1));
    // A thousand records read in fewer than 10 statements shows the cursor reads records in pages,
    // not one query per record.
    QVERIFY2(statements < 10, qPrintable(QString::number(statements)));

    // In key order, writing back on every record and removing every third one (in one
    // transaction: a thousand separate saves would each wait for the disk).
    statements = 0;
    cursor.setIndex(QStringLiteral("StockRef"));
    QStringList inKeyOrder;
    made.db()->transaction([&] {
        cursor.moveFirst();
        // i counts records in key order; i % 3 == 0 removes records 0, 3, 6 and so on, and the
        // others get Lock X.
        for (int i = 0; !cursor.eof(); ++i) {
            inKeyOrder.append(cursor.value(stockRef));
            if (i % 3 == 0)
                cursor.remove();
            else
                cursor.setValue(QStringLiteral("Lock"), QStringLiteral("X"));
            // moveNext writes the pending Lock of the record just left; after remove() it goes on
            // from the deleted record.
            cursor.moveNext();
        }
    });
    // Removes the trace hook before statements leaves scope.
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    QStringList sorted = keys;
    // A plain sort gives key order here because every key is S followed by four digits.
    sorted.sort();
    QCOMPARE(inKeyOrder, sorted);
    QVERIFY2(statements < records + 10, qPrintable(QString::number(statements))); // one write per record
    // Of 1000 records those with i = 0, 3, ..., 999 are removed, (1000 + 2) / 3 = 334 of them,
    // leaving 666, each with Lock X.
    QCOMPARE(count(*other, QStringLiteral("Stock")), records - (records + 2) / 3);
    QSqlQuery locked = other->exec(QStringLiteral("SELECT count(*) FROM \"Stock\" WHERE \"Lock\" = 'X'"));
    QVERIFY(locked.next());
    QCOMPARE(locked.value(0).toInt(), records - (records + 2) / 3);
}

void TestRecordCursor::numbersTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("stored");

    QTest::newRow("integer") << "12"
                             << "12" << 12.0;
    QTest::newRow("decimal") << "12.5"
                             << "12.5" << 12.5;
    QTest::newRow("tenths") << "0.1"
                            << "0.1" << 0.1;
    QTest::newRow("negative") << "-3.25"
                              << "-3.25" << -3.25;
    // Blanks at both ends are trimmed, and grouping and an exponent are accepted; the shown text
    // is the number form read back after saving.
    QTest::newRow("blanks at both ends") << "  7 "
                                         << "7" << 7.0;
    QTest::newRow("grouping") << "1,000,000"
                              << "1000000" << 1e6;
    QTest::newRow("exponent") << "1e6"
                              << "1000000" << 1e6;
    QTest::newRow("small") << "0.000001"
                           << "0.000001" << 1e-6;
    // Text that is not a finite number is saved as 0.
    QTest::newRow("letters") << "12a"
                             << "0" << 0.0;
    QTest::newRow("empty") << ""
                           << "0" << 0.0;
    QTest::newRow("infinity") << "inf"
                              << "0" << 0.0;
    QTest::newRow("not a number") << "nan"
                                  << "0" << 0.0;
}

void TestRecordCursor::numbersTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, stored);

    TempDatabase made;
    addRecords(*made.db(), Schema::stock(), {u"K1"_s});
    RecordCursor cursor(made.db(), Schema::stock());
    cursor.refresh();
    cursor.setValue(QStringLiteral("StockQuantity"), typed);
    QCOMPARE(cursor.value(QStringLiteral("StockQuantity")), typed); // pending: as typed
    cursor.flush();
    // After flush the value is read back and shown in number form: "  7 " becomes "7" and
    // "1,000,000" becomes "1000000".
    QCOMPARE(cursor.value(QStringLiteral("StockQuantity")), shown);
    // Stored as a number: the column type of the file's REAL, the server's double precision.
    const bool server = TestEngine::onServer();
    const auto other = made.openAnother();
    QSqlQuery query =
        other->exec(QStringLiteral("SELECT \"StockQuantity\", %1(\"StockQuantity\") FROM \"Stock\"")
                        .arg(server ? u"pg_typeof"_s : u"typeof"_s));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toDouble(), stored);
    QCOMPARE(query.value(1).toString(), server ? u"double precision"_s : u"real"_s);
    // A refresh reads the stored number again and shows the same text.
    cursor.refresh();
    QCOMPARE(cursor.value(QStringLiteral("StockQuantity")), shown);
}

void TestRecordCursor::numbersStored_data() {
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.3";
    QTest::newRow("1.1 * 3") << 1.1 * 3 << "3.3";
    QTest::newRow("a million") << 1e6 << "1000000";
    QTest::newRow("1e20") << 1e20 << "100000000000000000000";
    // One third shows 15 significant digits, and 0.1 + 0.2 shows as 0.3 with no floating-point
    // artefact.
    QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
    QTest::newRow("negative zero") << -0.0 << "0";
}

void TestRecordCursor::numbersStored() {
    QFETCH(double, stored);
    QFETCH(QString, shown);

    TempDatabase made;
    // The number is written directly through SQL, so only the cursor's reading and showing of it
    // is tested.
    made.db()->exec(
        QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\", \"RetailValueEach\") VALUES ('K1', ?)"),
        {stored});
    RecordCursor cursor(made.db(), Schema::stock());
    cursor.refresh();
    QCOMPARE(cursor.value(QStringLiteral("RetailValueEach")), shown);
}

void TestRecordCursor::changedIsEmitted() {
    TempDatabase made;
    addRecords(*made.db(), Schema::stock(), {u"K1"_s, u"K2"_s});
    RecordCursor cursor(made.db(), Schema::stock());
    QSignalSpy spy(&cursor, &RecordCursor::changed);
    // Clears the spy, runs the step and reports whether changed() was emitted during it.
    const auto emitted = [&spy](const std::function<void()>& step) {
        spy.clear();
        step();
        return spy.count() > 0;
    };
    QVERIFY(emitted([&] { cursor.refresh(); }));
    QVERIFY(emitted([&] { cursor.moveNext(); }));
    QVERIFY(emitted([&] { cursor.moveFirst(); }));
    QVERIFY(emitted([&] { cursor.setValue(description, QStringLiteral("x")); }));
    // Setting the value the field already has emits nothing.
    QVERIFY(!emitted([&] { cursor.setValue(description, QStringLiteral("x")); })); // no change
    QVERIFY(emitted([&] { cursor.flush(); }));
    cursor.setIndex(QStringLiteral("StockRef"));
    // A seek that finds nothing still emits, since the cursor moves to eof.
    QVERIFY(emitted([&] { cursor.seek(QStringLiteral("nothing")); }));
    QVERIFY(emitted([&] { cursor.addNew(); }));
    QVERIFY(emitted([&] { cursor.remove(); }));
}

QTEST_GUILESS_MAIN(TestRecordCursor)
#include "tst_recordcursor.moc"
