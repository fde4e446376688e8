/*
 * Exercises RecordLocks, which marks a table row as in use by writing a workstation's lock
 * characters into its Lock column and clearing them when the record is left. Each test seeds rows
 * through the main connection of a TempDatabase and drives RecordLocks on a second connection from
 * openAnother, so every check reads the Lock column the way another workstation would. The tests
 * cover take, release, create and firstFree outcomes, keys that ignore letter case, a two-thread
 * race for the same records, and how long a release waits on a busy file. The busy test changes a
 * process-wide SqliteEngine limit and puts it back before asserting.
 */
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <barrier>
#include <vector>

#include "store/Database.h"
#include "store/RecordLocks.h"
#include "store/StoreError.h"
#include "store/engines/Databases.h"
#include "store/sqlite/SqliteEngine.h"
#include "support/SteppingTimer.h"
#include "support/TempDatabase.h"

using Outcome = RecordLocks::Outcome;
using Order = RecordLocks::Order;

namespace {

// Seeds one Stock row through the given connection; the record is free unless lock characters are
// passed, and free records read back as an empty QString in the checks.
void addStock(Database& db, const QString& ref, const QString& lock = {}) {
    db.exec(QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\", \"Lock\") VALUES (?, ?)"), {ref, lock});
}

// The "<no record>" sentinel keeps a missing row from comparing equal to a free record's empty
// lock.
QString lockOf(Database& db, const QString& ref) {
    QSqlQuery query = db.exec(QStringLiteral("SELECT \"Lock\" FROM \"Stock\" WHERE \"StockRef\" = ?"), {ref});
    return query.next() ? query.value(0).toString() : QStringLiteral("<no record>");
}

// Counts rows with exactly this key, so the create tests can prove no duplicate row was added; -1
// only if the count query yields no row.
int rowsOf(Database& db, const QString& ref) {
    QSqlQuery query = db.exec(QStringLiteral("SELECT count(*) FROM \"Stock\" WHERE \"StockRef\" = ?"), {ref});
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace

class RecordLocksTest : public QObject {
    Q_OBJECT
private slots:
    void takesAFreeRecordAndReleasesTheOneLeft();
    void refusesARecordHeldElsewhereAndKeepsItsOwn();
    void askingForTheHeldRecordAgainKeepsIt();
    void ownCharactersLeftBehindAreNotTaken();
    void missingKey();
    void releaseLeavesAnotherWorkstationsLockAfterClearing();
    void createAddsARecordAlreadyHeld();
    void secondCreateOfOneKeyIsRefusedNotDuplicated();
    void firstFreeFollowsTheOrderAndCountsTheHeldRecordFree();
    void servesTheSupplierTableToo();
    void emptyLockCharactersAreRefused();
    void simultaneousTakesGiveTheRecordToExactlyOne();
    void releaseTriesShareOneBusyLimit_data();
    void releaseTriesShareOneBusyLimit();
};

void RecordLocksTest::takesAFreeRecordAndReleasesTheOneLeft() {
    TempDatabase data;
    addStock(*data.db(), QStringLiteral("K100"));
    addStock(*data.db(), QStringLiteral("K200"));
    // RecordLocks gets its own connection while the checks read through data.db(), so a lock only
    // passes if it reaches the shared file.
    RecordLocks locks(data.openAnother(), QStringLiteral("StockRef"), QStringLiteral("AB"));

    QCOMPARE(locks.take(QStringLiteral("k100")).outcome, Outcome::Taken); // keys ignore letter case
    QCOMPARE(lockOf(*data.db(), QStringLiteral("K100")), QStringLiteral("AB"));
    QVERIFY(locks.holding());

    QCOMPARE(locks.take(QStringLiteral("K200")).outcome, Outcome::Taken);
    QCOMPARE(lockOf(*data.db(), QStringLiteral("K200")), QStringLiteral("AB"));
    // Taking K200 cleared K100: one RecordLocks holds at most one record, and moving on releases
    // the previous one.
    QCOMPARE(lockOf(*data.db(), QStringLiteral("K100")), QString());
    QCOMPARE(locks.held(), QStringLiteral("K200"));

    locks.release();
    QCOMPARE(lockOf(*data.db(), QStringLiteral("K200")), QString());
    QVERIFY(!locks.holding());
}

void RecordLocksTest::refusesARecordHeldElsewhereAndKeepsItsOwn() {
    TempDatabase data;
    addStock(*data.db(), QStringLiteral("K100"), QStringLiteral("ZZ"));
    addStock(*data.db(), QStringLiteral("K200"));
    RecordLocks locks(data.openAnother(), QStringLiteral("StockRef"), QStringLiteral("AB"));
    QCOMPARE(locks.take(QStringLiteral("K200")).outcome, Outcome::Taken);

    // A refusal names the other holder and leaves both that lock and this instance's own held
    // record untouched.
    const RecordLocks::Result refused = locks.take(QStringLiteral("K100"));
    QCOMPARE(refused.outcome, Outcome::Held);
    QCOMPARE(refused.holder, QStringLiteral("ZZ"));
    QCOMPARE(lockOf(*data.db(), QStringLiteral("K100")), QStringLiteral("ZZ"));
    QCOMPARE(lockOf(*data.db(), QStringLiteral("K200")), QStringLiteral("AB"));
    QCOMPARE(locks.held(), QStringLiteral("K200"));
}

void RecordLocksTest::askingForTheHeldRecordAgainKeepsIt() {
    TempDatabase data;
    addStock(*data.db(), QStringLiteral("K100"));
    RecordLocks locks(data.openAnother(), QStringLiteral("StockRef"), QStringLiteral("AB"));
    QCOMPARE(locks.take(QStringLiteral("K100")).outcome, Outcome::Taken);
    // Asking again for the record already held, even in another letter case, reports Taken rather
    // than Held and does not release it.
    QCOMPARE(locks.take(QStringLiteral("k100")).outcome, Outcome::Taken);
    QCOMPARE(lockOf(*data.db(), QStringLiteral("K100")), QStringLiteral("AB"));
}

void RecordLocksTest::ownCharactersLeftBehindAreNotTaken() {
    // A workstation that stopped with a record open left its characters behind: the record is
    // in use for everyone, that workstation included, until all locks are cleared.
    TempDatabase data;
    // The leftover lock carries the very characters this instance uses, yet it still counts as
    // someone else's.
    addStock(*data.db(), QStringLiteral("K100"), QStringLiteral("AB"));
    RecordLocks locks(data.openAnother(), QStringLiteral("StockRef"), QStringLiteral("AB"));
    const RecordLocks::Result refused = locks.take(QStringLiteral("K100"));
    QCOMPARE(refused.outcome, Outcome::Held);
    QCOMPARE(refused.holder, QStringLiteral("AB"));
    // The only record is held, so there is nothing free in any order.
    QCOMPARE(locks.firstFree(Order::Table), std::nullopt);
}

void RecordLocksTest::missingKey() {
    TempDatabase data;
    addStock(*data.db(), QStringLiteral("K100"));
    RecordLocks locks(data.openAnother(), QStringLiteral("StockRef"), QStringLiteral("AB"));
    QCOMPARE(locks.take(QStringLiteral("K100")).outcome, Outcome::Taken);
    // An unknown key reports Missing, keeps the current record and creates no row.
    QCOMPARE(locks.take(QStringLiteral("NOPE")).outcome, Outcome::Missing);
    QCOMPARE(locks.held(), QStringLiteral("K100"));
    QCOMPARE(rowsOf(*data.db(), QStringLiteral("NOPE")), 0);
}

void RecordLocksTest::releaseLeavesAnotherWorkstationsLockAfterClearing() {
    TempDatabase data;
    addStock(*data.db(), QStringLiteral("K100"));
    addStock(*data.db(), QStringLiteral("K200"));
    RecordLocks mine(data.openAnother(), QStringLiteral("StockRef"), QStringLiteral("AB"));
    RecordLocks theirs(data.openAnother(), QStringLiteral("StockRef"), QStringLiteral("CD"));
    QCOMPARE(mine.take(QStringLiteral("K100")).outcome, Outcome::Taken);

    // With every lock wiped, CD can take K100 even though "mine" still believes it holds it.
    data.db()->exec(QStringLiteral("UPDATE \"Stock\" SET \"Lock\" = ''")); // all locks cleared
    QCOMPARE(theirs.take(QStringLiteral("K100")).outcome, Outcome::Taken);

    mine.release(); // would empty CD's lock if it cleared whatever it rests on
    QCOMPARE(lockOf(*data.db(), QStringLiteral("K100")), QStringLiteral("CD"));

    // Moving on releases the same way.
    QCOMPARE(mine.take(QStringLiteral("K200")).outcome, Outcome::Taken);
    // Another workstation takes over K200 after "mine" took it; the refused take of K100 must then
    // leave CD's lock on K200 in place.
    data.db()->exec(QStringLiteral("UPDATE \"Stock\" SET \"Lock\" = 'CD' WHERE \"StockRef\" = 'K200'"));
    QCOMPARE(mine.take(QStringLiteral("K100")).outcome, Outcome::Held);
    QCOMPARE(lockOf(*data.db(), QStringLiteral("K200")), QStringLiteral("CD"));
}

void RecordLocksTest::createAddsARecordAlreadyHeld() {
    TempDatabase data;
    addStock(*data.db(), QStringLiteral("K100"));
    RecordLocks locks(data.openAnother(), QStringLiteral("StockRef"), QStringLiteral("AB"));
    QCOMPARE(locks.take(QStringLiteral("K100")).outcome, Outcome::Taken);

    // Create inserts the row already locked with this instance's characters and releases the
    // record held before, as a take would.
    QCOMPARE(locks.create(QStringLiteral("N1")).outcome, Outcome::Created);
    QCOMPARE(lockOf(*data.db(), QStringLiteral("N1")), QStringLiteral("AB"));
    QCOMPARE(lockOf(*data.db(), QStringLiteral("K100")), QString());
    // The new row's other columns start empty or zero.
    QSqlQuery row = data.db()->exec(
        QStringLiteral(
            "SELECT \"Description\", \"StockQuantity\", \"Supplier\" FROM \"Stock\" WHERE \"StockRef\" = ?"),
        {QStringLiteral("N1")});
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), QString());
    QCOMPARE(row.value(1).toDouble(), 0.0);
    QCOMPARE(row.value(2).toString(), QString());
}

void RecordLocksTest::secondCreateOfOneKeyIsRefusedNotDuplicated() {
    TempDatabase data;
    RecordLocks first(data.openAnother(), QStringLiteral("StockRef"), QStringLiteral("AB"));
    RecordLocks second(data.openAnother(), QStringLiteral("StockRef"), QStringLiteral("CD"));
    QCOMPARE(first.create(QStringLiteral("N1")).outcome, Outcome::Created);

    // The second workstation did not see N1 when it looked and adds it too.
    const RecordLocks::Result result = second.create(QStringLiteral("n1"));
    // The key exists without regard to case, so the second create is refused with the holder
    // named, adds no row and leaves the second instance holding nothing.
    QCOMPARE(result.outcome, Outcome::Held);
    QCOMPARE(result.holder, QStringLiteral("AB"));
    QCOMPARE(rowsOf(*data.db(), QStringLiteral("N1")), 1);
    QVERIFY(!second.holding());

    first.release();
    // Once the record is free, create finds the existing row and takes it, reporting Taken instead
    // of Created.
    QCOMPARE(second.create(QStringLiteral("N1")).outcome, Outcome::Taken); // found after all
    QCOMPARE(rowsOf(*data.db(), QStringLiteral("N1")), 1);
}

void RecordLocksTest::firstFreeFollowsTheOrderAndCountsTheHeldRecordFree() {
    TempDatabase data;
    // Table order C, B, A; key order A, B, C.
    addStock(*data.db(), QStringLiteral("C"));
    addStock(*data.db(), QStringLiteral("b"), QStringLiteral("ZZ"));
    addStock(*data.db(), QStringLiteral("A"));
    RecordLocks locks(data.openAnother(), QStringLiteral("StockRef"), QStringLiteral("AB"));

    // Table order yields C, the first free row in insertion order; key order sorts A, b, C, and b
    // is skipped in both since ZZ holds it.
    QCOMPARE(locks.firstFree(Order::Table), QStringLiteral("C"));
    QCOMPARE(locks.firstFree(Order::Key), QStringLiteral("A"));

    QCOMPARE(locks.take(QStringLiteral("A")).outcome, Outcome::Taken);
    // A window leaving its record (Delete answered Cancel) may come back to it.
    QCOMPARE(locks.firstFree(Order::Key), QStringLiteral("A"));
    // With C and b held by ZZ, table order passes to A, which this instance holds but counts as
    // free.
    data.db()->exec(QStringLiteral("UPDATE \"Stock\" SET \"Lock\" = 'ZZ' WHERE \"StockRef\" = 'C'"));
    QCOMPARE(locks.firstFree(Order::Table), QStringLiteral("A"));

    locks.release();
    data.db()->exec(QStringLiteral("UPDATE \"Stock\" SET \"Lock\" = 'ZZ'"));
    // Every row is held elsewhere, so firstFree finds none, while hasRecords still counts rows
    // whatever their locks.
    QCOMPARE(locks.firstFree(Order::Key), std::nullopt);
    QVERIFY(locks.hasRecords());
    data.db()->exec(QStringLiteral("DELETE FROM \"Stock\""));
    QVERIFY(!locks.hasRecords());
}

void RecordLocksTest::servesTheSupplierTableToo() {
    TempDatabase data;
    data.db()->exec(
        QStringLiteral("INSERT INTO \"Supplier\" (\"SupplierID\", \"Lock\") VALUES ('V1', 'ZZ')"));
    // Asked for "VendorID", RecordLocks reports SupplierID as its key column and reads and writes
    // the Supplier table.
    RecordLocks locks(data.openAnother(), QStringLiteral("VendorID"), QStringLiteral("AB"));
    QCOMPARE(locks.keyColumn(), QStringLiteral("SupplierID"));
    QCOMPARE(locks.take(QStringLiteral("v1")).holder, QStringLiteral("ZZ"));
    QCOMPARE(locks.create(QStringLiteral("V2")).outcome, Outcome::Created);
    QSqlQuery query =
        data.db()->exec(QStringLiteral("SELECT \"Lock\" FROM \"Supplier\" WHERE \"SupplierID\" = 'V2'"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("AB"));
}

void RecordLocksTest::emptyLockCharactersAreRefused() {
    TempDatabase data;
    // Empty lock characters make the constructor throw std::invalid_argument.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             RecordLocks(data.db(), QStringLiteral("StockRef"), QString()));
}

// Two workstations ask for the same free records at the same moment, each on its own
// connection and thread: every record goes to exactly one of them.
void RecordLocksTest::simultaneousTakesGiveTheRecordToExactlyOne() {
    TempDatabase data;
    constexpr int records = 40;
    // All 40 rows are seeded in one transaction before either thread starts.
    data.db()->transaction([&] {
        for (int i = 0; i < records; ++i)
            addStock(*data.db(), QStringLiteral("K%1").arg(i));
    });

    // Both threads must arrive at the barrier before each take, so they ask for the same key at
    // the same moment.
    std::barrier start(2);
    // Each thread writes only its own slot of these arrays, so the threads share no written data.
    std::vector<Outcome> outcomes[2];
    QString failures[2];
    // The inner lambda copies side because the outer call returns before the thread runs; a
    // reference would dangle.
    const auto work = [&](int side) {
        return [&, side] {
            try {
                // The RecordLocks and its connection are created inside the thread that uses them.
                RecordLocks locks(data.openAnother(), QStringLiteral("StockRef"),
                                  side == 0 ? QStringLiteral("AA") : QStringLiteral("BB"));
                for (int i = 0; i < records; ++i) {
                    start.arrive_and_wait();
                    outcomes[side].push_back(locks.take(QStringLiteral("K%1").arg(i)).outcome);
                    locks.forget(); // keep every record taken: only the race matters
                }
            } catch (const StoreError& e) {
                failures[side] = e.message();
                // Dropping out of the barrier keeps the other thread from waiting forever on a
                // partner that has stopped.
                start.arrive_and_drop();
            }
        };
    };
    QThread* a = QThread::create(work(0));
    QThread* b = QThread::create(work(1));
    a->start();
    b->start();
    // Each thread gets up to two minutes to finish all 40 rounds.
    QVERIFY(a->wait(120000));
    QVERIFY(b->wait(120000));
    delete a;
    delete b;

    QCOMPARE(failures[0], QString());
    QCOMPARE(failures[1], QString());
    // For each key exactly one side saw Taken, the row carries the winner's characters, and the
    // loser saw Held.
    for (int i = 0; i < records; ++i) {
        const bool first = outcomes[0].at(i) == Outcome::Taken;
        const bool second = outcomes[1].at(i) == Outcome::Taken;
        QVERIFY2(first != second, qPrintable(QStringLiteral("K%1").arg(i)));
        const QString winner = first ? QStringLiteral("AA") : QStringLiteral("BB");
        QCOMPARE(lockOf(*data.db(), QStringLiteral("K%1").arg(i)), winner);
        QCOMPARE((first ? outcomes[1] : outcomes[0]).at(i), Outcome::Held);
    }
}

void RecordLocksTest::releaseTriesShareOneBusyLimit_data() {
    QTest::addColumn<int>("limitMs");
    QTest::addColumn<QString>("said");
    // The second column is the limit as the message writes it in seconds, such as 2500 ms giving
    // "2.5".
    QTest::newRow("the usual limit") << int(SqliteEngine::busyTimeoutMs) << QStringLiteral("10");
    QTest::newRow("a lowered limit") << 2500 << QStringLiteral("2.5");
}

// A release tried again on a busy file waits the busy limit in all, not once per try, and its
// message tells the time waited. The record stays held, so that the release can be tried again.
void RecordLocksTest::releaseTriesShareOneBusyLimit() {
    // The busy limit belongs to the file engine, so the test does not run against a server.
    SKIP_ON_SERVER("the busy limit is the file's");
    QFETCH(int, limitMs);
    QFETCH(QString, said);
    TempDatabase data;
    addStock(*data.db(), QStringLiteral("K100"));
    RecordLocks locks(data.openAnother(), QStringLiteral("StockRef"), QStringLiteral("AB"));
    QCOMPARE(locks.take(QStringLiteral("K100")).outcome, Outcome::Taken);

    // The limit is process-wide, so it is saved here and restored after the release.
    const int before = SqliteEngine::busyLimitMs();
    SqliteEngine::setBusyLimitMs(limitMs);
    const SteppingTimer timer;
    // BEGIN IMMEDIATE on the main connection takes the file's write lock, so the release's write
    // on the other connection finds the file busy.
    data.db()->exec(QStringLiteral("BEGIN IMMEDIATE")); // another workstation's work keeps the file
    QString message;
    // A release that does not throw leaves the message empty, which fails the contains check
    // below.
    try {
        locks.release();
    } catch (const StoreError& e) {
        QCOMPARE(e.kind(), StoreError::Kind::Busy);
        message = e.message();
    }
    const auto waited = timer.elapsed();
    // Rollback and restore come before the checks, since a failing QVERIFY returns at once and
    // would leave the file locked and the limit changed.
    data.db()->exec(QStringLiteral("ROLLBACK"));
    SqliteEngine::setBusyLimitMs(before);

    QVERIFY2(message.contains(QStringLiteral(" work for %1 seconds, so").arg(said)), qPrintable(message));
    // The total wait must fall between the limit and 100 ms more, such as 2500 to 2600 ms for the
    // lowered limit; a full limit per try would take at least twice as long.
    QVERIFY(waited >= std::chrono::milliseconds(limitMs));
    QVERIFY2(waited < std::chrono::milliseconds(limitMs + 100),
             qPrintable(QString::number(std::chrono::duration<double>(waited).count())));
    // The failed release kept the record and its lock, so trying the release again clears it.
    QVERIFY(locks.holding());
    QCOMPARE(lockOf(*data.db(), QStringLiteral("K100")), QStringLiteral("AB"));
    locks.release();
    QCOMPARE(lockOf(*data.db(), QStringLiteral("K100")), QString());
}

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(RecordLocksTest)
#include "tst_recordlocks.moc"
