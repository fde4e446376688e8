#include <QSqlQuery>
#include <QtTest>

#include "store/Database.h"
#include "store/LockClearing.h"
#include "store/RecordCursor.h"
#include "store/RecordLookup.h"
#include "store/sqlite/SqliteEngine.h"
#include "support/TempDatabase.h"

using Outcome = RecordLookup::Outcome;
Q_DECLARE_METATYPE(RecordLookup::Outcome)
using Scan = RecordLookup::Scan;

namespace {

// Two workstations over one database: A and B, each with a connection of its own.
struct TwoStations {
    TempDatabase data;
    std::shared_ptr<Database> a = data.openAnother();
    std::shared_ptr<Database> b = data.openAnother();

    void addStock(const QString& ref, const QString& lock = {}) {
        data.db()->exec(QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\", \"Lock\") VALUES (?, ?)"),
                        {ref, lock});
    }
    QStringList locks() const { return data.heldLocks("Stock", "StockRef"); }
    QString column(const QString& ref, const char* column) const {
        QSqlQuery query = data.db()->exec(
            QStringLiteral("SELECT \"%1\" FROM \"Stock\" WHERE \"StockRef\" = ?").arg(QLatin1String(column)),
            {ref});
        return query.next() ? query.value(0).toString() : QStringLiteral("<none>");
    }
    RecordLookup lookup(const std::shared_ptr<Database>& db, const char* characters,
                        RecordLookup::Missing missing = RecordLookup::Missing::Create) {
        return RecordLookup(db, QStringLiteral("StockRef"), QString::fromLatin1(characters), missing);
    }
};

} // namespace

class RecordLookupTest : public QObject {
    Q_OBJECT
private slots:
    void scanGoesInTableOrderFirstThenInKeyOrder() {
        TwoStations s;
        for (const char* ref : {"K300", "K200", "K100"})
            s.addStock(QLatin1String(ref));
        RecordLookup a = s.lookup(s.a, "AA");
        QCOMPARE(a.openFirstFree(), Scan::Opened);
        QCOMPARE(a.keyOnView(), QStringLiteral("K300"));
        QCOMPARE(s.locks(), QStringList{QStringLiteral("K300=AA")});

        // Once a record was brought on view, the scan goes in key order; the record on view
        // counts as free, so the scan leaves it for the first free one and releases it.
        QCOMPARE(a.openFirstFree(), Scan::Opened);
        QCOMPARE(a.keyOnView(), QStringLiteral("K100"));
        QCOMPARE(s.locks(), QStringList{QStringLiteral("K100=AA")});
    }

    void scanOnAnEmptyTableAndWhenAllAreHeld() {
        TwoStations s;
        RecordLookup a = s.lookup(s.a, "AA");
        QCOMPARE(a.openFirstFree(), Scan::Empty);
        QVERIFY(!a.hasRecordOnView());

        s.addStock(QStringLiteral("K1"), QStringLiteral("ZZ"));
        s.addStock(QStringLiteral("K2"), QStringLiteral("AA")); // left behind: not this window's
        QCOMPARE(a.openFirstFree(), Scan::AllInUse);
        QVERIFY(!a.hasRecordOnView());
        QCOMPARE(s.locks(), (QStringList{QStringLiteral("K1=ZZ"), QStringLiteral("K2=AA")}));
    }

    void lookupTakesTheNewRecordAndReleasesTheOneLeft() {
        TwoStations s;
        s.addStock(QStringLiteral("K1"));
        s.addStock(QStringLiteral("K2"));
        RecordLookup a = s.lookup(s.a, "AA");
        QCOMPARE(a.open(QStringLiteral("k1")).outcome, Outcome::Taken); // keys ignore letter case
        QCOMPARE(a.keyOnView(), QStringLiteral("K1"));
        a.cursor().setValue(QStringLiteral("Description"), QStringLiteral("typed on K1"));

        QCOMPARE(a.open(QStringLiteral("K2")).outcome, Outcome::Taken);
        QCOMPARE(s.locks(), QStringList{QStringLiteral("K2=AA")});
        QCOMPARE(s.column(QStringLiteral("K1"), "Description"), QStringLiteral("typed on K1"));

        // The record on view asked for again stays held.
        QCOMPARE(a.open(QStringLiteral("K2")).outcome, Outcome::Taken);
        QCOMPARE(s.locks(), QStringList{QStringLiteral("K2=AA")});
    }

    void recordHeldElsewhereIsRefusedAndTheRecordOnViewStays() {
        TwoStations s;
        s.addStock(QStringLiteral("K1"));
        s.addStock(QStringLiteral("K2"));
        RecordLookup a = s.lookup(s.a, "AA");
        RecordLookup b = s.lookup(s.b, "BB");
        QCOMPARE(a.open(QStringLiteral("K1")).outcome, Outcome::Taken);
        QCOMPARE(b.open(QStringLiteral("K2")).outcome, Outcome::Taken);

        const RecordLookup::Result refused = b.open(QStringLiteral("K1"));
        QCOMPARE(refused.outcome, Outcome::Held);
        QCOMPARE(refused.holder, QStringLiteral("AA"));
        QCOMPARE(b.keyOnView(), QStringLiteral("K2"));
        QCOMPARE(s.locks(), (QStringList{QStringLiteral("K1=AA"), QStringLiteral("K2=BB")}));
    }

    void missingKeyIsCreatedOrRefused() {
        TwoStations s;
        s.addStock(QStringLiteral("K1"));
        RecordLookup creating = s.lookup(s.a, "AA");
        QCOMPARE(creating.open(QStringLiteral("K1")).outcome, Outcome::Taken);
        QCOMPARE(creating.open(QStringLiteral("NEW")).outcome, Outcome::Created);
        QCOMPARE(creating.keyOnView(), QStringLiteral("NEW"));
        QCOMPARE(s.locks(), QStringList{QStringLiteral("NEW=AA")});

        RecordLookup refusing = s.lookup(s.b, "BB", RecordLookup::Missing::Refuse);
        QCOMPARE(refusing.open(QStringLiteral("K1")).outcome, Outcome::Taken);
        QCOMPARE(refusing.open(QStringLiteral("NONE")).outcome, Outcome::Missing);
        QCOMPARE(refusing.keyOnView(), QStringLiteral("K1"));
        QCOMPARE(s.column(QStringLiteral("NONE"), "Lock"), QStringLiteral("<none>"));
        QCOMPARE(s.locks(), (QStringList{QStringLiteral("K1=BB"), QStringLiteral("NEW=AA")}));
    }

    void leavingSavesAndReleasesAndHoldsNothing() {
        TwoStations s;
        s.addStock(QStringLiteral("K1"));
        s.addStock(QStringLiteral("K2"), QStringLiteral("ZZ"));
        RecordLookup a = s.lookup(s.a, "AA", RecordLookup::Missing::Refuse);
        QCOMPARE(a.open(QStringLiteral("K1")).outcome, Outcome::Taken);
        a.cursor().setValue(QStringLiteral("Location"), QStringLiteral("Aisle 3"));

        a.leave();
        QVERIFY(!a.hasRecordOnView());
        QCOMPARE(s.column(QStringLiteral("K1"), "Location"), QStringLiteral("Aisle 3"));
        QCOMPARE(s.locks(), QStringList{QStringLiteral("K2=ZZ")});
        // Nothing typed now reaches a record.
        a.cursor().setValue(QStringLiteral("Location"), QStringLiteral("lost"));
        QVERIFY(!a.cursor().hasPending());

        // Refused while nothing is on view: still nothing on view, no lock written anywhere.
        QCOMPARE(a.open(QStringLiteral("K2")).outcome, Outcome::Held);
        QCOMPARE(a.open(QStringLiteral("NONE")).outcome, Outcome::Missing);
        QVERIFY(!a.hasRecordOnView());
        QCOMPARE(s.locks(), QStringList{QStringLiteral("K2=ZZ")});
        QCOMPARE(a.open(QStringLiteral("K1")).outcome, Outcome::Taken);
        QCOMPARE(s.locks(), (QStringList{QStringLiteral("K1=AA"), QStringLiteral("K2=ZZ")}));
    }

    // All locks cleared, another workstation deletes the record on view; reading the lists afresh,
    // the window reopens it.
    void recordOnViewDeletedElsewhere_data() {
        QTest::addColumn<bool>("restore");    // RecordLookup::Deleted::Restore, else Leave
        QTest::addColumn<bool>("addedAgain"); // the other workstation added the key again, held
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("left gone") << false << false << Outcome::Gone;
        QTest::newRow("restored as shown") << true << false << Outcome::Restored;
        QTest::newRow("added again elsewhere: refused") << true << true << Outcome::Held;
    }
    void recordOnViewDeletedElsewhere() {
        QFETCH(bool, restore);
        QFETCH(bool, addedAgain);
        QFETCH(Outcome, outcome);
        TwoStations s;
        s.addStock(QStringLiteral("K1"));
        s.data.db()->exec(
            QStringLiteral("UPDATE \"Stock\" SET \"Location\" = ?, \"StockQuantity\" = ?, \"Supplier\" = ?"),
            {QStringLiteral("Bay 4"), 12.5, QStringLiteral("V1")});
        RecordLookup a = s.lookup(s.a, "AA");
        QCOMPARE(a.open(QStringLiteral("K1")).outcome, Outcome::Taken);
        a.cursor().setValue(QStringLiteral("Description"), QStringLiteral("typed on K1"));
        clearLocks(*s.data.db(), Schema::stock());
        s.b->exec(QStringLiteral("DELETE FROM \"Stock\" WHERE \"StockRef\" = ?"), {QStringLiteral("K1")});
        if (addedAgain)
            s.addStock(QStringLiteral("k1"), QStringLiteral("BB"));

        const auto deleted = restore ? RecordLookup::Deleted::Restore : RecordLookup::Deleted::Leave;
        if (addedAgain && !TestEngine::onServer()) {
            // The file gave B's new record the old one's number (a server never gives a number
            // twice): A's edits must not land in it.
            QVERIFY_THROWS_EXCEPTION(SaveRefused, a.reopen(QStringLiteral("K1"), deleted));
            QCOMPARE(s.column(QStringLiteral("K1"), "Description"), QString());
        }
        const RecordLookup::Result result = a.reopen(QStringLiteral("K1"), deleted);
        QCOMPARE(result.outcome, outcome);
        if (outcome == Outcome::Gone) {
            QVERIFY(!a.hasRecordOnView());
            QCOMPARE(s.column(QStringLiteral("K1"), "Lock"), QStringLiteral("<none>"));
        } else if (outcome == Outcome::Held) {
            // B's record is not added a second time, nor taken from B.
            QCOMPARE(result.holder, QStringLiteral("BB"));
            QCOMPARE(s.locks(), QStringList{QStringLiteral("k1=BB")});
            QCOMPARE(s.column(QStringLiteral("K1"), "Description"), QString());
        } else {
            // Back with every value the window showed, the typed one included, and held.
            QCOMPARE(a.keyOnView(), QStringLiteral("K1"));
            QCOMPARE(s.locks(), QStringList{QStringLiteral("K1=AA")});
            QCOMPARE(s.column(QStringLiteral("K1"), "Description"), QStringLiteral("typed on K1"));
            QCOMPARE(s.column(QStringLiteral("K1"), "Location"), QStringLiteral("Bay 4"));
            QCOMPARE(s.column(QStringLiteral("K1"), "StockQuantity").toDouble(), 12.5);
            QCOMPARE(s.column(QStringLiteral("K1"), "Supplier"), QStringLiteral("V1"));
            RecordLookup b = s.lookup(s.b, "BB");
            QCOMPARE(b.open(QStringLiteral("K1")).outcome, Outcome::Held);
        }
        a.close(); // nothing is left held by A
        QVERIFY(!s.locks().contains(QStringLiteral("K1=AA")));
    }

    void closeSavesAndReleasesOnlyThisWorkstationsLock() {
        TwoStations s;
        s.addStock(QStringLiteral("K1"));
        s.addStock(QStringLiteral("K2"));
        RecordLookup a = s.lookup(s.a, "AA");
        QCOMPARE(a.open(QStringLiteral("K1")).outcome, Outcome::Taken);
        a.cursor().setValue(QStringLiteral("Description"), QStringLiteral("saved on close"));
        a.close();
        QCOMPARE(s.column(QStringLiteral("K1"), "Description"), QStringLiteral("saved on close"));
        QVERIFY(s.locks().isEmpty());

        // All locks cleared while A shows K2; B takes it; A's release leaves B's lock.
        RecordLookup again = s.lookup(s.a, "AA");
        QCOMPARE(again.open(QStringLiteral("K2")).outcome, Outcome::Taken);
        clearLocks(*s.data.db(), Schema::stock());
        RecordLookup b = s.lookup(s.b, "BB");
        QCOMPARE(b.open(QStringLiteral("K2")).outcome, Outcome::Taken);
        again.close();
        QCOMPARE(s.locks(), QStringList{QStringLiteral("K2=BB")});
    }

    // All locks cleared while A edits K1; what another workstation did with K1 meanwhile decides
    // whether A's save may write.
    void saveAfterLocksWereCleared_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("holder"); // the refusal names it; "-": the save is written
        QTest::newRow("nobody touched it: saved and held again") << QString() << QStringLiteral("-");
        QTest::newRow("taken elsewhere and still held") << QStringLiteral("hold") << QStringLiteral("BB");
        QTest::newRow("taken, changed and let go elsewhere") << QStringLiteral("change") << QString();
        QTest::newRow("taken and let go unchanged: saved") << QStringLiteral("look") << QStringLiteral("-");
    }
    void saveAfterLocksWereCleared() {
        QFETCH(QString, meanwhile);
        QFETCH(QString, holder);
        TwoStations s;
        s.addStock(QStringLiteral("K1"));
        s.addStock(QStringLiteral("K2"));
        s.data.db()->exec(QStringLiteral("UPDATE \"Stock\" SET \"StockQuantity\" = 5"));
        RecordLookup a = s.lookup(s.a, "AA");
        RecordLookup b = s.lookup(s.b, "BB");
        QCOMPARE(a.open(QStringLiteral("K1")).outcome, Outcome::Taken);
        a.cursor().setValue(QStringLiteral("StockQuantity"), QStringLiteral("6"));
        a.cursor().setValue(QStringLiteral("Description"), QStringLiteral("typed on A"));
        clearLocks(*s.data.db(), Schema::stock());
        if (!meanwhile.isEmpty()) {
            QCOMPARE(b.open(QStringLiteral("K1")).outcome, Outcome::Taken);
            if (meanwhile == QLatin1String("change"))
                b.cursor().setValue(QStringLiteral("StockQuantity"), QStringLiteral("7"));
            if (meanwhile != QLatin1String("hold"))
                b.leave();
        }
        const QString before = s.column(QStringLiteral("K1"), "StockQuantity");

        if (holder == QLatin1String("-")) {
            a.cursor().flush();
            QCOMPARE(s.column(QStringLiteral("K1"), "StockQuantity"), QStringLiteral("6"));
            QCOMPARE(s.locks(), QStringList{QStringLiteral("K1=AA")}); // held by A again
            QCOMPARE(b.open(QStringLiteral("K1")).outcome, Outcome::Held);
            return;
        }
        try {
            a.open(QStringLiteral("K2"));
            QFAIL("the save was not refused");
        } catch (const SaveRefused& e) {
            QCOMPARE(e.key(), QStringLiteral("K1"));
            QCOMPARE(e.holder(), holder);
        }
        // Nothing written; A still shows K1 with what was typed, and takes nothing.
        QCOMPARE(s.column(QStringLiteral("K1"), "StockQuantity"), before);
        QCOMPARE(s.column(QStringLiteral("K1"), "Description"), QString());
        QCOMPARE(a.keyOnView(), QStringLiteral("K1"));
        QCOMPARE(a.cursor().value(QStringLiteral("Description")), QStringLiteral("typed on A"));
        QCOMPARE(s.column(QStringLiteral("K2"), "Lock"), QString());

        // Asked again with the same edits, A gives them up and goes on; B's lock stays.
        QCOMPARE(a.open(QStringLiteral("K2")).outcome, Outcome::Taken);
        QCOMPARE(s.column(QStringLiteral("K1"), "StockQuantity"), before);
        QCOMPARE(s.column(QStringLiteral("K1"), "Lock"), holder);
        QCOMPARE(s.column(QStringLiteral("K2"), "Lock"), QStringLiteral("AA"));
    }

    // A refused save is given up only on the record it was refused on: the same edits typed on
    // the next record are saved.
    void refusalGoesWithItsRecord() {
        TwoStations s;
        s.addStock(QStringLiteral("K1"));
        s.addStock(QStringLiteral("K2"));
        RecordLookup a = s.lookup(s.a, "AA");
        RecordLookup b = s.lookup(s.b, "BB");
        QCOMPARE(a.open(QStringLiteral("K1")).outcome, Outcome::Taken);
        a.cursor().setValue(QStringLiteral("Description"), QStringLiteral("typed"));
        clearLocks(*s.data.db(), Schema::stock());
        QCOMPARE(b.open(QStringLiteral("K1")).outcome, Outcome::Taken);
        QVERIFY_THROWS_EXCEPTION(SaveRefused, a.open(QStringLiteral("K2")));

        a.removeOnView(); // Delete, after the refusal was shown
        QCOMPARE(a.openFirstFree(), Scan::Opened);
        QCOMPARE(a.keyOnView(), QStringLiteral("K2"));
        a.cursor().setValue(QStringLiteral("Description"), QStringLiteral("typed"));
        a.close();
        QCOMPARE(s.column(QStringLiteral("K2"), "Description"), QStringLiteral("typed"));
    }

    // Another connection holds the file's write lock while A closes: the release fails after
    // its tries, and A still holds K1 (the window stays open), until the file comes free.
    void closeThatCannotReleaseKeepsTheRecordHeld() {
        SKIP_ON_SERVER("the file's write lock and busy limit keep the release from being written");
        TwoStations s;
        s.addStock(QStringLiteral("K1"));
        RecordLookup a = s.lookup(s.a, "AA");
        QCOMPARE(a.open(QStringLiteral("K1")).outcome, Outcome::Taken);
        const int limit = SqliteEngine::busyLimitMs();
        SqliteEngine::setBusyLimitMs(50);
        s.b->exec(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            a.close();
            QFAIL("the release did not fail");
        } catch (const StoreError& e) {
            QCOMPARE(e.kind(), StoreError::Kind::Busy);
            QVERIFY2(e.message().contains(QLatin1String("busy with other workstations' work")),
                     qPrintable(e.message()));
        }
        QVERIFY(a.locks().holding());
        QCOMPARE(a.keyOnView(), QStringLiteral("K1"));
        s.b->exec(QStringLiteral("ROLLBACK"));
        SqliteEngine::setBusyLimitMs(limit);
        a.close();
        QVERIFY(s.locks().isEmpty());
    }

    void removingTheRecordOnViewTakesItsLockWithIt() {
        TwoStations s;
        s.addStock(QStringLiteral("K1"));
        s.addStock(QStringLiteral("K2"));
        RecordLookup a = s.lookup(s.a, "AA");
        QCOMPARE(a.openFirstFree(), Scan::Opened);
        a.removeOnView();
        QVERIFY(!a.hasRecordOnView());
        QCOMPARE(s.column(QStringLiteral("K1"), "Lock"), QStringLiteral("<none>"));
        QCOMPARE(a.openFirstFree(), Scan::Opened);
        QCOMPARE(s.locks(), QStringList{QStringLiteral("K2=AA")});
    }
};

QTEST_GUILESS_MAIN(RecordLookupTest)
#include "tst_recordlookup.moc"
