/*
 * Tests the lock-holder side of the store: how a register row is judged at work or stopped, how
 * holders are gathered from the Lock columns of Stock and Supplier together with the register, and
 * how one holder's locks are released or read a page at a time. It also covers how a register beat
 * behaves on a busy file and how RecordLocks takes back its own leftovers. Each test fills a fresh
 * TempDatabase through the helpers below, and held() reads the Lock columns back directly so each
 * check sees stored state. Checks that differ between a SQLite file and a server follow
 * TestEngine::onServer().
 */
#include <QSqlQuery>
#include <QtTest>

#include "store/BusyWait.h"
#include "store/Database.h"
#include "store/LockHolders.h"
#include "store/RecordLocks.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/WorkstationRegister.h"
#include "support/SteppingTimer.h"
#include "support/TempDatabase.h"
#include "support/TestEngine.h"

using namespace Qt::StringLiterals;

namespace {

// A minute in milliseconds, the unit of lastSeen and of the seenAgo column.
constexpr qint64 minute = 60 * 1000;
// Fixed instant returned by the test clocks so that register times are repeatable.
const QDateTime noon = QDateTime(QDate(2026, 3, 2), QTime(12, 0), QTimeZone::utc());

// Builds a register row with the given session, lock characters and host; the user is derived from
// the session so rows stay distinct, and the pid defaults to 100.
WorkstationRow rowOf(const QString& session, const QString& characters, const QString& host,
                     qint64 pid = 100) {
    WorkstationRow row;
    row.session = session;
    row.characters = characters;
    row.host = host;
    row.user = u"user-"_s + session;
    row.processId = pid;
    row.version = u"1.0"_s;
    return row;
}

// Inserts a stock item whose Lock holds the given characters; an empty lock counts as not held for
// held() and for the holder counts.
void addStock(Database& db, const QString& ref, const QString& lock) {
    db.exec(u"INSERT INTO \"Stock\" (\"StockRef\", \"Description\", \"Lock\") VALUES (?, ?, ?)"_s,
            {ref, QString(u"Item "_s + ref), lock});
}

void addVendor(Database& db, const QString& id, const QString& lock) {
    db.exec(u"INSERT INTO \"Supplier\" (\"SupplierID\", \"AddressLine1\", \"Lock\") VALUES (?, ?, ?)"_s,
            {id, QString(u"Vendor "_s + id), lock});
}

// Lists key=Lock for every record of the table whose Lock is not empty, sorted by that text, so a
// check sees exactly which locks survive; table and key are spliced into the SQL, so only fixed
// names are passed.
QStringList held(Database& db, const QString& table, const QString& key) {
    QStringList found;
    QSqlQuery query = db.exec(
        u"SELECT \"%1\" || '=' || \"Lock\" FROM \"%2\" WHERE \"Lock\" <> '' ORDER BY 1"_s.arg(key, table));
    while (query.next())
        found << query.value(0).toString();
    return found;
}

} // namespace

class LockHoldersTest : public QObject {
    Q_OBJECT

private slots:
    // The states a row of the register is judged to be in.
    void states_data() {
        // A negative value puts lastSeen in the future, as when the other workstation's clock runs
        // ahead.
        QTest::addColumn<qint64>("seenAgo"); // milliseconds before now
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("processRuns");
        QTest::addColumn<bool>("sessionListed"); // on a server's list of sessions
        QTest::addColumn<int>("state");
        const int atWork = int(WorkstationState::AtWork);
        const int stopped = int(WorkstationState::Stopped);
        // The rows bracket the limits: under 2 minutes since the last beat is at work and 3
        // minutes is stopped; a LastSeen 5 minutes ahead still counts as at work, 11 minutes ahead
        // does not.
        QTest::newRow("seen now") << qint64(0) << u"other"_s << false << true << atWork;
        QTest::newRow("seen 1 min 59 s ago") << (2 * minute - 1000) << u"other"_s << false << true << atWork;
        QTest::newRow("seen 3 min ago") << 3 * minute << u"other"_s << false << true << stopped;
        QTest::newRow("its clock 5 min ahead") << -5 * minute << u"other"_s << false << true << atWork;
        QTest::newRow("its clock 11 min ahead") << -11 * minute << u"other"_s << false << true << stopped;
        // "HERE" differs from thisHost "here" only in case yet is taken as this host: with no
        // process running it is stopped, where another host seen now would be at work.
        QTest::newRow("this host, its process gone") << qint64(0) << u"HERE"_s << false << true << stopped;
        QTest::newRow("this host, its process runs") << qint64(0) << u"here"_s << true << true << atWork;
        QTest::newRow("gone from the server's sessions")
            << qint64(0) << u"other"_s << false << false << stopped;
    }
    void states() {
        QFETCH(qint64, seenAgo);
        QFETCH(QString, host);
        QFETCH(bool, processRuns);
        QFETCH(bool, sessionListed);
        QFETCH(int, state);

        WorkstationRow row = rowOf(u"s1"_s, u"AB"_s, host, 4242);
        const qint64 now = noon.toMSecsSinceEpoch();
        row.lastSeen = now - seenAgo;
        StateJudge judge;
        judge.now = now;
        judge.thisHost = u"here"_s;
        // Only pid 4242, the one this row gets, can report running, and only when the data row
        // says so.
        judge.running = [processRuns](qint64 pid) { return pid == 4242 && processRuns; };
        // Another session is always listed, so the set is never empty; the row's own session name
        // is added only when it should count as listed, and its absence marks the row stopped.
        judge.sessions = QSet<QString>{u"ic 1 elsewhere"_s};
        if (sessionListed)
            judge.sessions->insert(row.sessionName());
        QCOMPARE(int(judge.of(row)), state);
    }

    // Holders are read from the held records of both tables and the register: lock characters
    // without a row are unknown, a row without records is listed.
    void readsHoldersOfBothTables() {
        TempDatabase data;
        Database& db = *data.db();
        int clockCalls = 0;
        // Counts the calls so the end of the test can check that a file reads this clock.
        WorkstationRegister reg(db, Clock([&clockCalls] {
                                    ++clockCalls;
                                    return noon;
                                }));
        reg.add(rowOf(u"s1"_s, u"AB"_s, u"alpha"_s));
        reg.add(rowOf(u"s2"_s, u"CD"_s, u"beta"_s));
        addStock(db, u"K1"_s, u"AB"_s);
        addStock(db, u"K2"_s, u"AB"_s);
        // "ab" differs from "AB" only in case and must come out as a separate holder.
        addStock(db, u"K3"_s, u"ab"_s);
        addStock(db, u"K4"_s, QString());
        addVendor(db, u"V1"_s, u"AB"_s);
        // "ZZ " carries a trailing blank and has no register row.
        addVendor(db, u"V2"_s, u"ZZ "_s);

        StateJudge judge;
        judge.now = reg.now();
        const QList<LockHolders::Holder> holders = LockHolders::read(db, reg.rows(), judge);
        QStringList shown;
        for (const LockHolders::Holder& h : holders)
            shown << u"%1|%2|%3|%4|%5"_s.arg(h.characters, h.registered ? h.row.host : u"-"_s)
                         .arg(int(h.state))
                         .arg(h.stockHeld)
                         .arg(h.vendorsHeld);
        const int atWork = int(WorkstationState::AtWork);
        const int unknown = int(WorkstationState::Unknown);
        // AB holds K1, K2 and V1; CD is registered, holds nothing and is still listed; "ZZ " and
        // "ab" have no row and are Unknown. Lock characters match exactly, so "ab" is not counted
        // with "AB", and "ZZ " sorts before "ab" as in code-point order.
        QCOMPARE(shown, (QStringList{u"AB|alpha|%1|2|1"_s.arg(atWork), u"CD|beta|%1|0|0"_s.arg(atWork),
                                     u"ZZ |-|%1|0|1"_s.arg(unknown), u"ab|-|%1|1|0"_s.arg(unknown)}));
        // On a server now() comes from the server, so the given clock is not called.
        if (!TestEngine::onServer())
            QVERIFY(clockCalls > 0); // a file tells the time by the workstation's clock
    }

    // Release empties exactly the Locks equal to the characters, in both tables, and removes the
    // row of that workstation only.
    void releaseIsExact() {
        TempDatabase data;
        Database& db = *data.db();
        WorkstationRegister reg(db, Clock([] { return noon; }));
        reg.add(rowOf(u"s1"_s, u"AB"_s, u"alpha"_s));
        reg.add(rowOf(u"s2"_s, u"ab"_s, u"beta"_s));
        for (const auto& [ref, lock] : {std::pair{u"K1"_s, u"AB"_s},
                                        {u"K2"_s, u"ab"_s},
                                        {u"K3"_s, u"AB "_s},
                                        {u"K4"_s, u" AB"_s},
                                        {u"K5"_s, u"AB"_s},
                                        {u"K6"_s, QString()}})
            addStock(db, ref, lock);
        addVendor(db, u"V1"_s, u"AB"_s);
        addVendor(db, u"V2"_s, u"Ab"_s);

        // An exact match means K1, K5 and V1, three records; "ab", "AB ", " AB" and "Ab" all stay
        // held.
        QCOMPARE(LockHolders::release(db, u"AB"_s, u"s1"_s), qint64(3));
        QCOMPARE(held(db, u"Stock"_s, u"StockRef"_s), (QStringList{u"K2=ab"_s, u"K3=AB "_s, u"K4= AB"_s}));
        QCOMPARE(held(db, u"Supplier"_s, u"SupplierID"_s), QStringList{u"V2=Ab"_s});
        // Only s1's row goes, although s2's characters "ab" differ from "AB" only in case.
        const QList<WorkstationRow> rows = reg.rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().session, u"s2"_s);
        // An unknown holder (no row) is released the same way.
        QCOMPARE(LockHolders::release(db, u"AB "_s, QString()), qint64(1));
        QCOMPARE(held(db, u"Stock"_s, u"StockRef"_s), (QStringList{u"K2=ab"_s, u"K4= AB"_s}));
        // Empty lock characters are refused with invalid_argument.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, LockHolders::release(db, QString(), QString()));
    }

    // The held records of one holder come a page at a time: stock items, then vendors.
    void heldRecordsInPages() {
        TempDatabase data;
        Database& db = *data.db();
        // K3 is held by XY, so AB holds K1, K2, K4 and V1 to V3: six records.
        for (int i = 1; i <= 4; ++i)
            addStock(db, u"K%1"_s.arg(i), i == 3 ? u"XY"_s : u"AB"_s);
        for (int i = 1; i <= 3; ++i)
            addVendor(db, u"V%1"_s.arg(i), u"AB"_s);
        QStringList keys;
        std::optional<LockHolders::HeldRecord> after;
        int pages = 0;
        for (;;) {
            // The last record of the previous page is the point to continue after; with none,
            // reading starts at the first stock item.
            const QList<LockHolders::HeldRecord> page = LockHolders::heldPage(db, u"AB"_s, after, 2);
            for (const LockHolders::HeldRecord& record : page)
                keys << record.table + u' ' + record.key + u' ' + record.description;
            ++pages;
            // A short page ends the walk: six records in pages of 2 give three full pages and an
            // empty fourth, hence four pages.
            if (page.size() < 2)
                break;
            after = page.back();
        }
        QCOMPARE(keys, (QStringList{u"Stock K1 Item K1"_s, u"Stock K2 Item K2"_s, u"Stock K4 Item K4"_s,
                                    u"Supplier V1 Vendor V1"_s, u"Supplier V2 Vendor V2"_s,
                                    u"Supplier V3 Vendor V3"_s}));
        QCOMPARE(pages, 4);
    }

    // A beat sets LastSeen; a row released meanwhile comes back with it; on a busy file the
    // beat is skipped at once, writing nothing.
    void beatKeepsTheRowAndSkipsABusyFile() {
        TempDatabase data;
        QDateTime now = noon;
        // The register works on a second connection so that data.db() can hold an exclusive lock
        // against it below.
        const auto db = data.openAnother();
        WorkstationRegister reg(*db, Clock([&now] { return now; }));
        WorkstationRow row = rowOf(u"s1"_s, u"AB"_s, u"alpha"_s);
        reg.add(row);
        // Re-reads the row so it carries what add() stored, which beat() writes back.
        row = *reg.row(u"s1"_s);

        now = now.addSecs(30);
        QVERIFY(reg.beat(row));
        if (!TestEngine::onServer())
            QCOMPARE(reg.row(u"s1"_s)->lastSeen, now.toMSecsSinceEpoch());
        reg.remove(u"s1"_s);
        // A beat after the row was removed writes it back, lock characters included.
        QVERIFY(reg.beat(row));
        QCOMPARE(reg.row(u"s1"_s)->characters, u"AB"_s);

        if (TestEngine::onServer())
            return; // a busy server: see the server's test
        const qint64 before = reg.row(u"s1"_s)->lastSeen;
        SteppingTimer timer;
        Database& other = *data.db();
        // BEGIN EXCLUSIVE on the other connection makes the file busy for the register's
        // connection.
        other.exec(u"BEGIN EXCLUSIVE"_s);
        now = now.addSecs(30);
        QVERIFY(!reg.beat(row));
        // The beat must give up within 5 ms, without waiting for the lock; the failure message
        // shows the time taken in microseconds.
        QVERIFY2(timer.elapsed() <= std::chrono::milliseconds(5),
                 qPrintable(QString::number(
                     std::chrono::duration_cast<std::chrono::microseconds>(timer.elapsed()).count())));
        other.exec(u"ROLLBACK"_s);
        // The failed beat wrote nothing; after ROLLBACK the next beat succeeds and stores the new
        // time.
        QCOMPARE(reg.row(u"s1"_s)->lastSeen, before);
        QVERIFY(reg.beat(row));
        QCOMPARE(reg.row(u"s1"_s)->lastSeen, now.toMSecsSinceEpoch());
    }

    // A record left locked by a stopped run of this workstation is taken as free when the register
    // said so; otherwise it stays refused.
    void ownLeftoversAreTakenOnlyWhenSaid() {
        TempDatabase data;
        Database& db = *data.db();
        addStock(db, u"K1"_s, u"AB"_s);
        addStock(db, u"K2"_s, u"CD"_s);
        // Locks on Stock keyed by StockRef, taken under the characters AB, the same characters K1
        // already carries.
        RecordLocks locks(data.db(), u"StockRef"_s, u"AB"_s);
        // Before takeOwnLeftovers, a record carrying this workstation's own characters is refused
        // like any other held record.
        QCOMPARE(locks.take(u"K1"_s).outcome, RecordLocks::Outcome::Held);
        QCOMPARE(locks.firstFree(RecordLocks::Order::Key), std::nullopt);
        locks.takeOwnLeftovers(true);
        // K1 now counts as free; K2, held by CD, still does not.
        QCOMPARE(locks.firstFree(RecordLocks::Order::Key), std::optional(u"K1"_s));
        QCOMPARE(locks.take(u"K1"_s).outcome, RecordLocks::Outcome::Taken);
        QCOMPARE(locks.take(u"K2"_s).outcome, RecordLocks::Outcome::Held);
        // Taking K1 leaves its Lock at AB; release() then empties K1 and leaves CD's K2.
        QCOMPARE(held(db, u"Stock"_s, u"StockRef"_s), (QStringList{u"K1=AB"_s, u"K2=CD"_s}));
        locks.release();
        QCOMPARE(held(db, u"Stock"_s, u"StockRef"_s), QStringList{u"K2=CD"_s});
    }

    // On a server each run names its connection; the names of the sessions connected are read
    // only when this connection finds its own among them, and the time is the server's.
    void serverListsNamedSessions() {
        if (!TestEngine::onServer())
            QSKIP("a file keeps no list of sessions");
        TempDatabase data;
        const auto other = data.openAnother();
        WorkstationRegister mine(*data.db(), Clock([] { return noon; }));
        // The default Clock is given here; on a server both registers take the time from the
        // server.
        WorkstationRegister theirs(*other, Clock());
        mine.nameSession(u"ic 1 here"_s);
        theirs.nameSession(u"ic 2 there"_s);
        // sessions() returns the set only when the name passed is among the connected sessions;
        // for a name never set it returns nullopt.
        const std::optional<QSet<QString>> seen = mine.sessions(u"ic 1 here"_s);
        QVERIFY(seen);
        QVERIFY(seen->contains(u"ic 2 there"_s));
        QVERIFY(!seen->contains(u"ic 3 gone"_s));
        QCOMPARE(mine.sessions(u"ic 9 not named"_s), std::nullopt);
        // Within a minute of the real time, far from the fixed noon of the given clock.
        QVERIFY(qAbs(mine.now() - QDateTime::currentMSecsSinceEpoch()) < 60 * 1000); // not the clock given
    }

    // A session name fits what a server keeps of it, never cut inside a character.
    void sessionNameFits() {
        // A host of 40 'é', each two bytes in UTF-8, makes the name too long, so it must be
        // shortened.
        WorkstationRow row = rowOf(u"s"_s, u"AB"_s, QString(40, QChar(0x00E9)), 123456);
        const QByteArray name = row.sessionName().toUtf8();
        // At most 63 bytes, beginning with "ic" and the pid; decoding and re-encoding gives the
        // same bytes only when no multi-byte character was split.
        QVERIFY(name.size() <= 63);
        QVERIFY(name.startsWith("ic 123456 "));
        QCOMPARE(QString::fromUtf8(name).toUtf8(), name);
    }
};

QTEST_MAIN(LockHoldersTest)
#include "tst_lockholders.moc"
