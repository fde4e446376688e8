#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include "UtilityFixture.h"
#include "shell/Settings.h"
#include "store/LockClearing.h"
#include "store/RecordLocks.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/engines/Databases.h"
#include "support/TestEngine.h"
#include "utilities/ClearLocksWindow.h"
#include "utilities/UtilitiesRegistration.h"

class ClearLocksTest : public QObject {
    Q_OBJECT

private:
    // The databases made on a server for the test running, dropped after it.
    std::vector<std::unique_ptr<TestEngine::ServerDatabase>> servers_;

    // A workstation whose settings name a new database: in its program folder, or on the server
    // when the suite runs on one.
    std::shared_ptr<Database> makeDatabase(Station& station) {
        if (TestEngine::onServer()) {
            servers_.push_back(std::make_unique<TestEngine::ServerDatabase>());
            if (!Settings::writeDatabaseText(station.ws(), servers_.back()->uri()).ok())
                qFatal("the database location cannot be written");
        }
        return Databases::create(*Settings::databaseLocation(station.ws()));
    }

    static QWidget* openWindow(Station& station) {
        registerUtilityWindows(station.ws().windows());
        return station.ws().windows().show(QStringLiteral("ZEDovurUvezuZadov"));
    }

    static void clickClear(QWidget* window) {
        auto* button = window->findChild<QPushButton*>(QStringLiteral("Command1"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Clear Locks"));
        QTest::mouseClick(button, Qt::LeftButton);
    }

private slots:
    void cleanup() { servers_.clear(); }

    void clearsOnlyTheLocksOfOneTable() {
        Station station;
        auto db = makeDatabase(station);
        addVendors(*db, 3, QStringLiteral("AB"));
        addStock(*db, 2, QStringLiteral("XY"));
        db->exec(QStringLiteral("UPDATE \"Supplier\" SET \"Lock\" = '' WHERE \"SupplierID\" = 'V2'"));

        QCOMPARE(clearLocks(*db, Schema::supplier()), 2);
        QCOMPARE(locksOf(*db, QStringLiteral("Supplier")), QStringList(3, QString()));
        QCOMPARE(locksOf(*db, QStringLiteral("Stock")), QStringList(2, QStringLiteral("XY")));
        // Nothing but the lock changes.
        QSqlQuery vendor =
            db->exec(QStringLiteral("SELECT \"AddressLine1\" FROM \"Supplier\" WHERE \"SupplierID\" = 'V3'"));
        QVERIFY(vendor.next());
        QCOMPARE(vendor.value(0).toString(), QStringLiteral("Vendor number 3"));
    }

    void emptyTableIsSkipped() {
        Station station;
        auto db = makeDatabase(station);
        addStock(*db, 4, QStringLiteral("AB"));

        QCOMPARE(clearLocks(*db, Schema::supplier()), 0);
        QCOMPARE(clearLocks(*db, Schema::stock()), 4);
        QCOMPARE(locksOf(*db, QStringLiteral("Stock")), QStringList(4, QString()));
    }

    void windowClearsBothTablesAndCloses() {
        Station station;
        auto db = makeDatabase(station);
        addVendors(*db, 5, QStringLiteral("AB"));
        addStock(*db, 7, QStringLiteral("  Z"));

        QPointer<QWidget> window = openWindow(station);
        QVERIFY(window);
        QCOMPARE(window->objectName(), QStringLiteral("ZEDovurUvezuZadov"));
        QCOMPARE(window->windowTitle(), QStringLiteral("DOZazor Clear All Locks"));
        clickClear(window);

        QCOMPARE(locksOf(*db, QStringLiteral("Supplier")), QStringList(5, QString()));
        QCOMPARE(locksOf(*db, QStringLiteral("Stock")), QStringList(7, QString()));
        QVERIFY(station.prompter().shown().isEmpty());
        QTRY_VERIFY(window.isNull());
    }

    void windowClearsWithAnEmptyTable() {
        Station station;
        auto db = makeDatabase(station);
        addVendors(*db, 2, QStringLiteral("AB"));

        QPointer<QWidget> window = openWindow(station);
        QVERIFY(window);
        clickClear(window);
        QCOMPARE(locksOf(*db, QStringLiteral("Supplier")), QStringList(2, QString()));
        QVERIFY(station.prompter().shown().isEmpty());
        QTRY_VERIFY(window.isNull());
    }

    // A record window of this workstation and one of another workstation hold records: both
    // locks are cleared, and neither window is told.
    void clearsLocksOfOpenWindows() {
        Station station;
        auto db = makeDatabase(station);
        addVendors(*db, 3, QString());
        addStock(*db, 3, QString());
        RecordLocks ownVendors(Databases::open(db->location()), QStringLiteral("VendorID"),
                               QStringLiteral("AB"));
        RecordLocks otherStock(Databases::open(db->location()), QStringLiteral("StockRef"),
                               QStringLiteral("CD"));
        QCOMPARE(ownVendors.take(QStringLiteral("V2")).outcome, RecordLocks::Outcome::Taken);
        QCOMPARE(otherStock.take(QStringLiteral("K3")).outcome, RecordLocks::Outcome::Taken);

        QPointer<QWidget> window = openWindow(station);
        QVERIFY(window);
        clickClear(window);
        QCOMPARE(locksOf(*db, QStringLiteral("Supplier")), QStringList(3, QString()));
        QCOMPARE(locksOf(*db, QStringLiteral("Stock")), QStringList(3, QString()));
        QTRY_VERIFY(window.isNull());

        // The Vendors window's later release leaves the vendor free.
        ownVendors.release();
        QCOMPARE(locksOf(*db, QStringLiteral("Supplier")), QStringList(3, QString()));
    }

    // Vendors are cleared first: when the stock items cannot be cleared, the vendors already
    // are, and the message says so; the window stays open.
    void stockFailureAfterVendorsWereCleared() {
        Station station;
        auto db = makeDatabase(station);
        addVendors(*db, 2, QStringLiteral("AB"));
        addStock(*db, 2, QStringLiteral("AB"));

        QPointer<QWidget> window = openWindow(station);
        QVERIFY(window);
        db->exec(QStringLiteral("DROP TABLE \"Stock\""));
        clickClear(window);

        QCOMPARE(locksOf(*db, QStringLiteral("Supplier")), QStringList(2, QString()));
        const QStringList messages = station.prompter().messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(QStringLiteral("The locks of the stock items were not cleared")),
                 qPrintable(messages[0]));
        QVERIFY(messages[0].contains(QStringLiteral("The locks of the vendors were cleared.")));
        QVERIFY(messages[0].contains(QStringLiteral("Stock"))); // the engine's own text
        QVERIFY(window && window->isVisible());
        window->close();
    }

    void vendorFailureLeavesStockAlone() {
        Station station;
        auto db = makeDatabase(station);
        addVendors(*db, 2, QStringLiteral("AB"));
        addStock(*db, 2, QStringLiteral("AB"));

        QPointer<QWidget> window = openWindow(station);
        QVERIFY(window);
        db->exec(QStringLiteral("DROP TABLE \"Supplier\""));
        clickClear(window);

        QCOMPARE(locksOf(*db, QStringLiteral("Stock")), QStringList(2, QStringLiteral("AB")));
        const QStringList messages = station.prompter().messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(QStringLiteral("The locks of the vendors were not cleared")),
                 qPrintable(messages[0]));
        QVERIFY(!messages[0].contains(QStringLiteral("were cleared.")));
        QVERIFY(window && window->isVisible());
        window->close();
    }

    // A table is cleared whole or not at all.
    void failedTableKeepsEveryLock() {
        SKIP_ON_SERVER("the failure half-way is made with an SQLite trigger");
        Station station;
        auto db = makeDatabase(station);
        addStock(*db, 50, QStringLiteral("AB"));
        // A trigger that fails on the 30th record makes the engine stop half-way.
        db->exec(QStringLiteral(
            "CREATE TRIGGER Stop BEFORE UPDATE OF \"Lock\" ON \"Stock\" WHEN OLD.\"StockRef\" = 'K30' "
            "BEGIN SELECT RAISE(ABORT, 'stopped by the test'); END"));

        QVERIFY_THROWS_EXCEPTION(StoreError, clearLocks(*db, Schema::stock()));
        QCOMPARE(locksOf(*db, QStringLiteral("Stock")), QStringList(50, QStringLiteral("AB")));
    }

    void windowDoesNotOpenWithoutDatabase() {
        Station station;
        registerUtilityWindows(station.ws().windows());
        station.prompter().answerMessage(Prompter::NoPressed); // do not create one

        QVERIFY(!station.ws().windows().show(QStringLiteral("ZEDovurUvezuZadov")));
        QCOMPARE(station.prompter().messages().size(), 1);
        QVERIFY(!QFile::exists(Settings::databaseLocation(station.ws())->text()));
    }
};

QTEST_MAIN(ClearLocksTest)
#include "tst_clearlocks.moc"
