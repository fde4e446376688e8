/*
 * Checks how the store opens, creates, upgrades and queries a database, on a file and, where the
 * checks do not need files, on a server. Tests that are refused take a snapshot of the folder
 * before and after, so that equal snapshots prove the refusal wrote nothing. dropRecordCounts
 * takes a current database back to an older schema so that opening it must run the upgrade steps.
 * runRaw reaches the file through a bare SQLite handle, outside the store, as another program
 * would. Each test opens its own temporary folder or TempDatabase, so no state is carried from one
 * test to the next.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <sqlite3.h>
#include <thread>

#include "store/Database.h"
#include "store/Engine.h"
#include "store/RecordCursor.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/Suggestions.h"
#include "store/WorkstationRegister.h"
#include "store/engines/Databases.h"
#include "store/sqlite/SqliteEngine.h"
#include "support/SteppingTimer.h"
#include "support/TempDatabase.h"
#include "support/TestEngine.h"

using namespace Qt::StringLiterals;

// Registering StoreError::Kind lets it be a column type in addColumn and a type in QFETCH.
Q_DECLARE_METATYPE(StoreError::Kind)

namespace {

// Takes a database back to before the record counts (schema version 3): no triggers, no table;
// nor the word indexes that came after them.
void dropRecordCounts(Database& db) {
    // The word indexes came after the counts, so a database from before the counts must lack them
    // too; they are dropped before the count triggers and the table.
    dropWordIndexes(db);
    for (const char* name :
         {"StockAdded", "StockRemoved", "StockVendorChanged", "SupplierAdded", "SupplierRemoved"}) {
        // On a server each count trigger runs a function of the same name, and CASCADE removes the
        // trigger with that function; SQLite drops the trigger itself by name.
        if (TestEngine::onServer())
            db.exec(QStringLiteral("DROP FUNCTION \"%1\"() CASCADE").arg(QLatin1String(name)));
        else
            db.exec(QStringLiteral("DROP TRIGGER \"%1\"").arg(QLatin1String(name)));
    }
    // Dropped only after the triggers.
    db.exec(QStringLiteral("DROP TABLE \"RecordCounts\""));
}

// Everything about a folder that a write could change: names, sizes, times and contents.
QStringList snapshot(const QString& folder) {
    QStringList entries;
    // Hidden entries are included so that journals and other side files count as changes; name
    // order lets two snapshots be compared as lists.
    const QFileInfoList infos =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo& info : infos) {
        // Size and the millisecond modification time catch a write even when the bytes end up the
        // same; the hex contents catch a rewrite of the same size.
        QString entry = info.fileName() + QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ') +
                        info.lastModified().toString(Qt::ISODateWithMs);
        QFile file(info.filePath());
        // Folders get no contents. A file that cannot be opened keeps only its name, size and
        // time.
        if (info.isFile() && file.open(QIODevice::ReadOnly))
            entry += QLatin1Char(' ') + QString::fromLatin1(file.readAll().toHex());
        entries.append(entry);
    }
    return entries;
}

// A plain SQLite connection, as another program would open the file.
void runRaw(const QString& path, const char* sql) {
    sqlite3* handle = nullptr;
    // If a check fails, the helper returns early and the calling test is already marked failed.
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &handle), SQLITE_OK);
    char* error = nullptr;
    const int result = sqlite3_exec(handle, sql, nullptr, nullptr, &error);
    // error stays null on success, so the text is empty. It is copied before sqlite3_free releases
    // the engine's buffer.
    const QString text = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(handle);
    // Checked only after the handle is closed, so a failing statement does not leave the file
    // open.
    QVERIFY2(result == SQLITE_OK, qPrintable(text));
}

} // namespace

// Each private slot is one test; every slot ending in _data feeds rows to the test of the same
// name.
class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void init();
    void openRefusesWhatIsNotOurDatabase_data();
    void openRefusesWhatIsNotOurDatabase();
    void openRefusesNewerRelease();
    void createMakesEveryTableAndIndex();
    void openUpgradesAnOlderVersionOneStepAtATime();
    void openUpgradesVersion2ToTheRecordCounts();
    void createRefusesExistingFileOrMissingFolder_data();
    void createRefusesExistingFileOrMissingFolder();
    void pathBeginningWithAColonIsAFile_data();
    void pathBeginningWithAColonIsAFile();
    void leftoversOfAnInterruptedCreationAreRemoved_data();
    void leftoversOfAnInterruptedCreationAreRemoved();
    void openSwitchesBackToRollbackJournal();
    void execBindsValuesAndReportsEngineText();
    void transactionCommitsOrRollsBack();
    void busyFileWaitsThenReportsBusy();
    void oneUserActionWaitsNoLongerThanOneLimit();
};

// QTest calls this before each test function and each data row, so the warning check covers every
// row.
void TestDatabase::init() {
    // No warning of any kind: every connection is removed after its last handle is gone.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
}

// kind chooses what is put at the database path, expected is the StoreError kind that open must
// throw, and says is a fragment its message must contain.
void TestDatabase::openRefusesWhatIsNotOurDatabase_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<StoreError::Kind>("expected");
    QTest::addColumn<QString>("says");

    QTest::newRow("no file") << "missing" << StoreError::Kind::Missing << "does not exist";
    QTest::newRow("folder") << "folder" << StoreError::Kind::NotADatabase << "is a folder";
    QTest::newRow("empty file") << "empty" << StoreError::Kind::NotADatabase << "is empty";
    QTest::newRow("garbage") << "garbage" << StoreError::Kind::NotADatabase << "is not a database";
    QTest::newRow("Jet file") << "jet" << StoreError::Kind::NotADatabase << "Access (Jet)";
    QTest::newRow("SQLite file of another program")
        << "foreign" << StoreError::Kind::NotADatabase
        << "none of the tables Stock, Supplier, StockTransactions";
    QTest::newRow("our tables without version") << "noversion" << StoreError::Kind::NotADatabase << "version";
    QTest::newRow("table lacking a column")
        << "nocolumn" << StoreError::Kind::NotADatabase << "Supplier lacks the column(s) Fax";
    QTest::newRow("SQLite header, nothing after it")
        << "truncated" << StoreError::Kind::NotADatabase << "is not a database";
}

void TestDatabase::openRefusesWhatIsNotOurDatabase() {
    SKIP_ON_SERVER("files and folders of other kinds at the database path");
    QFETCH(QString, kind);
    QFETCH(StoreError::Kind, expected);
    QFETCH(QString, says);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DOZazor.mdb"));
    QFile file(path);
    if (kind == QLatin1String("folder")) {
        // A folder at the database path, with the database's own name.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("DOZazor.mdb")));
    } else if (kind == QLatin1String("empty")) {
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("garbage")) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("Stock list, not a database\r\n").repeated(50));
    } else if (kind == QLatin1String("jet")) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A 2048-byte page of zeros with four leading bytes and the text "Standard Jet DB" from
        // offset 4 on.
        QByteArray page(2048, '\0');
        page.replace(0, 4, QByteArray("\x00\x01\x00\x00", 4));
        page.replace(4, 15, "Standard Jet DB");
        file.write(page);
    } else if (kind == QLatin1String("truncated")) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The 16-byte SQLite header text with its terminating zero, plus 84 filler bytes: 100
        // bytes, a header with no pages behind it.
        file.write(QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\x7f'));
    } else if (kind == QLatin1String("foreign")) {
        // A real SQLite file holding only a table of its own, none of ours.
        runRaw(path, "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)");
    } else if (kind == QLatin1String("noversion")) {
        // Our table names, but no Meta table and so no version.
        runRaw(path, "CREATE TABLE Stock (RecordNo INTEGER PRIMARY KEY, StockRef TEXT);"
                     "CREATE TABLE Supplier (RecordNo INTEGER PRIMARY KEY, SupplierID TEXT);");
    } else if (kind == QLatin1String("nocolumn")) {
        {
            // Kept in its own block so the connection is closed before the snapshot and the open
            // below.
            const auto db = Databases::create(DatabaseLocation::file(path));
            // The word index of the vendors names the column.
            dropWordIndexes(*db);
            // Removes a column that the open check expects Supplier to have.
            db->exec(QStringLiteral("ALTER TABLE Supplier DROP COLUMN Fax"));
        }
    }
    // Closing here makes the written bytes reach the file before the snapshot. In the cases where
    // the file was never opened, it does nothing.
    file.close();
    // Taken after the setup, so the comparison at the end checks only what open did: no journal,
    // no repair, no new file.
    const QStringList before = snapshot(dir.path());

    try {
        Databases::open(DatabaseLocation::file(path));
        QFAIL("the file was opened");
    } catch (const StoreError& e) {
        QCOMPARE(e.kind(), expected);
        QVERIFY2(e.message().contains(says), qPrintable(e.message()));
        // The message must name the path as a user sees it, with native separators.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
    }
    QCOMPARE(snapshot(dir.path()), before);
}

void TestDatabase::openRefusesNewerRelease() {
    TempDatabase made;
    // The version is bound as text, one past what this build knows.
    made.db()->exec(QStringLiteral("UPDATE \"Meta\" SET \"Value\" = ? WHERE \"Name\" = 'SchemaVersion'"),
                    {QString::number(Schema::version + 1)});
    const QString path = made.path();
    // The snapshot shows that refusing a newer version neither writes to the file nor downgrades
    // it.
    const QStringList before = snapshot(made.folder());
    try {
        Databases::open(made.location());
        QFAIL("a database of a newer release was opened");
    } catch (const StoreError& e) {
        QCOMPARE(e.kind(), StoreError::Kind::TooNew);
        QVERIFY2(e.message().contains(QStringLiteral("newer release")), qPrintable(e.message()));
    }
    QCOMPARE(snapshot(made.folder()), before);
}

void TestDatabase::createMakesEveryTableAndIndex() {
    SKIP_ON_SERVER("the file, its journal and its schema in sqlite_master");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.mdb"));
    {
        const auto db = Databases::create(DatabaseLocation::file(path));
        // The location keeps the path exactly as it was given.
        QCOMPARE(db->location().text(), path);
    }
    // Only the database itself is left: no journal, no half-made file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("new.mdb")});

    const auto db = Databases::open(DatabaseLocation::file(path));
    QStringList tables =
        column(db->exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")));
    // The word indexes' full-text tables and the tables the engine keeps them in.
    tables.removeIf([](const QString& name) { return name.contains(u"Words_"_s); });
    QCOMPARE(tables, (QStringList{u"Meta"_s, u"RecordCounts"_s, u"Stock"_s, u"StockTransactions"_s,
                                  u"StockWords"_s, u"Supplier"_s, u"SupplierWords"_s, u"Workstations"_s}));
    QCOMPARE(
        column(
            db->exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name"))),
        (QStringList{u"StockAdded"_s, u"StockRemoved"_s, u"StockVendorChanged"_s, u"StockWordsAdded"_s,
                     u"StockWordsChanged"_s, u"StockWordsRemoved"_s, u"SupplierAdded"_s, u"SupplierRemoved"_s,
                     u"SupplierWordsAdded"_s, u"SupplierWordsChanged"_s, u"SupplierWordsRemoved"_s}));
    QStringList indexes =
        column(db->exec(QStringLiteral("SELECT name || ' ' || tbl_name FROM sqlite_master WHERE type = "
                                       "'index' AND sql IS NOT NULL ORDER BY name")));
    QCOMPARE(indexes,
             (QStringList{u"StockDateID StockTransactions"_s, u"StockHeld Stock"_s,
                          u"StockID StockTransactions"_s, u"StockRef Stock"_s, u"StockSupplier Stock"_s,
                          u"SupplierHeld Supplier"_s, u"VendorID Supplier"_s, u"VendorName Supplier"_s}));
    QCOMPARE(column(db->exec(QStringLiteral("SELECT \"Value\" FROM \"Meta\" WHERE \"Name\" = ?"),
                             {u"SchemaVersion"_s})),
             QStringList{QString::number(Schema::version)});
    // The journal mode is set by the store on open; openSwitchesBackToRollbackJournal checks the
    // same value after WAL.
    QCOMPARE(column(db->exec(QStringLiteral("PRAGMA journal_mode"))), QStringList{u"persist"_s});

    // Key columns compare without regard to letter case, also beyond A-Z.
    db->exec(QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\") VALUES (?)"), {QStringLiteral("ÄÖ100")});
    // Stored as "ÄÖ100" and looked up as "äö100": the match shows the key comparison folds case
    // beyond ASCII.
    QCOMPARE(column(db->exec(QStringLiteral("SELECT \"StockRef\" FROM \"Stock\" WHERE \"StockRef\" = ?"),
                             {u"äö100"_s})),
             QStringList{u"ÄÖ100"_s});
    // Columns have their defaults.
    QCOMPARE(column(db->exec(QStringLiteral(
                 "SELECT quote(\"Description\") || quote(\"StockQuantity\") || quote(\"Lock\") "
                 "FROM \"Stock\""))),
             QStringList{u"''0.0''"_s});
}

void TestDatabase::openUpgradesAnOlderVersionOneStepAtATime() {
    SKIP_ON_SERVER("the indexes are listed from sqlite_master");
    // A file as the first release made it: the tables and the key indexes, version 1.
    TempDatabase made;
    // A record made before the downgrade must come through the upgrade unchanged.
    made.db()->exec(
        QStringLiteral("INSERT INTO \"Supplier\" (\"SupplierID\", \"AddressLine1\") VALUES ('V1', 'North')"));
    // The read indexes go, and the key indexes stay, as in the first release.
    for (const ReadIndex& index : Schema::readIndexes())
        made.db()->exec(QStringLiteral("DROP INDEX \"%1\"").arg(index.name));
    dropRecordCounts(*made.db());
    made.db()->exec(QStringLiteral("UPDATE \"Meta\" SET \"Value\" = '1' WHERE \"Name\" = 'SchemaVersion'"));

    // A second connection runs the upgrade on open, from version 1 up to Schema::version.
    const auto db = made.openAnother();
    QCOMPARE(
        column(db->exec(QStringLiteral("SELECT \"Value\" FROM \"Meta\" WHERE \"Name\" = 'SchemaVersion'"))),
        QStringList{QString::number(Schema::version)});
    QStringList expected;
    for (const ReadIndex& index : Schema::readIndexes())
        expected << index.name;
    expected.sort();
    // The names listed here must be exactly those of Schema::readIndexes, or the two sorted lists
    // differ.
    QCOMPARE(column(db->exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name IN "
                                            "('VendorName', 'StockSupplier', 'StockHeld', 'SupplierHeld') "
                                            "ORDER BY name"))),
             expected);
    // The records are untouched, and the next workstation finds nothing left to do.
    QCOMPARE(column(db->exec(QStringLiteral("SELECT \"AddressLine1\" FROM \"Supplier\""))),
             QStringList{u"North"_s});
    // A third open finds the current version and must not throw.
    made.openAnother();
}

// A database as version 2 made it, with records: the counts are made from them when it is opened,
// and kept from then on.
void TestDatabase::openUpgradesVersion2ToTheRecordCounts() {
    TempDatabase made;
    Database& old = *made.db();
    // The whole downgrade runs in one transaction. K1 and K2 get vendor V1, and K3 gets V2.
    old.transaction([&] {
        for (const char* ref : {"K1", "K2", "K3"})
            old.exec(QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\", \"Supplier\") VALUES (?, ?)"),
                     {QString::fromLatin1(ref), ref[1] == '3' ? u"V2"_s : u"V1"_s});
        old.exec(QStringLiteral("INSERT INTO \"Supplier\" (\"SupplierID\") VALUES ('V1')"));
        dropRecordCounts(old);
        // The workstation register comes from version 5, so a version 2 file lacks it.
        old.exec(QStringLiteral("DROP TABLE \"Workstations\""));
        old.exec(QStringLiteral("UPDATE \"Meta\" SET \"Value\" = '2' WHERE \"Name\" = 'SchemaVersion'"));
    });

    const auto db = made.openAnother();
    // Rows with zero records are left out. Total rows have an empty Vendor, which gives two
    // spaces: "Stock  3" is the Stock list's total of K1, K2 and K3.
    const auto counts = [&db] {
        return column(
            db->exec(QStringLiteral("SELECT \"List\" || ' ' || \"Vendor\" || ' ' || \"Records\" FROM "
                                    "\"RecordCounts\" WHERE \"Records\" <> 0 ORDER BY 1")));
    };
    QCOMPARE(
        column(db->exec(QStringLiteral("SELECT \"Value\" FROM \"Meta\" WHERE \"Name\" = 'SchemaVersion'"))),
        QStringList{QString::number(Schema::version)});
    // V1 has K1 and K2, V2 has K3 only, and the single supplier V1 gives "Supplier  1".
    QCOMPARE(counts(), (QStringList{u"Stock  3"_s, u"StockSupplier V1 2"_s, u"StockSupplier V2 1"_s,
                                    u"Supplier  1"_s}));
    // The word index, made in the step after the counts: K3 is found by its vendor's ID.
    const QList<Suggestion> byVendor = Suggestions::find(*db, Schema::stockWords(), u"v2"_s);
    QCOMPARE(byVendor.size(), 1);
    QCOMPARE(byVendor.first().key, u"K3"_s);
    // The register of workstations (version 5) is there, empty, and takes rows.
    QCOMPARE(column(db->exec(QStringLiteral("SELECT count(*) FROM \"Workstations\""))), QStringList{u"0"_s});
    WorkstationRegister workstations(*db, Clock());
    workstations.add(WorkstationRow{u"s1"_s, u"AB"_s, u"alpha"_s, u"ann"_s, 12, u"1.0"_s, 0, 0});
    QCOMPARE(workstations.rows().size(), 1);
    // lastSeen is filled in by the register from the given Clock, not from the row passed to add.
    QVERIFY(workstations.rows().first().lastSeen > 0);
    // Kept from now on, also by the workstation that opened it before the upgrade.
    old.exec(QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\", \"Supplier\") VALUES ('K4', 'V2')"));
    db->exec(QStringLiteral("DELETE FROM \"Supplier\""));
    QCOMPARE(counts(), (QStringList{u"Stock  4"_s, u"StockSupplier V1 2"_s, u"StockSupplier V2 2"_s}));
    made.openAnother(); // nothing left to do
}

void TestDatabase::createRefusesExistingFileOrMissingFolder_data() {
    QTest::addColumn<QString>("kind");
    // "existing" puts a file at the path that must survive; "nofolder" points into a folder that
    // does not exist, which create must not make.
    QTest::newRow("file there") << "existing";
    QTest::newRow("folder missing") << "nofolder";
}

void TestDatabase::createRefusesExistingFileOrMissingFolder() {
    SKIP_ON_SERVER("files and folders at the database path");
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("DOZazor.mdb"));
    if (kind == QLatin1String("existing")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    } else {
        path = dir.filePath(QStringLiteral("no such folder/DOZazor.mdb"));
    }
    // The snapshot covers only the top level of the folder, so a folder made by create would show
    // up as a new entry.
    const QStringList before = snapshot(dir.path());
    try {
        Databases::create(DatabaseLocation::file(path));
        QFAIL("a database was created");
    } catch (const StoreError& e) {
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
    }
    QCOMPARE(snapshot(dir.path()), before);
}

void TestDatabase::pathBeginningWithAColonIsAFile_data() {
    QTest::addColumn<QString>("stored");
    // Both stored values begin with a colon, which Qt treats as the root of its built-in
    // resources.
    QTest::newRow("colon alone") << ":";
    QTest::newRow("two colons") << "::data.mdb";
}

// A stored location that begins with ":" is a file of the current folder: it is created, found
// and opened there, and never taken for Qt's built-in resources (":" is their root folder).
void TestDatabase::pathBeginningWithAColonIsAFile() {
    SKIP_ON_SERVER("file paths");
    QFETCH(QString, stored);
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    // Relative files go into the temporary folder. The guard restores the old folder on every
    // exit, including a failed check.
    QVERIFY(QDir::setCurrent(dir.path()));
    const auto restore = qScopeGuard([&] { QDir::setCurrent(before); });

    // The base folder "/elsewhere" is not where the file ends up: the entry list below finds it in
    // the current folder under the stored name itself.
    const DatabaseLocation location = DatabaseLocation::resolve(QStringLiteral("/elsewhere"), stored);
    QVERIFY(!Databases::exists(location));
    Databases::create(location);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{stored});
    QVERIFY(Databases::exists(location));
    const auto db = Databases::open(location);
    db->exec(QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\") VALUES (?)"), {u"K1"_s});
    QCOMPARE(column(db->exec(QStringLiteral("SELECT \"StockRef\" FROM \"Stock\""))), QStringList{u"K1"_s});
}

void TestDatabase::leftoversOfAnInterruptedCreationAreRemoved_data() {
    // false creates the database before the leftovers are put in place and then opens it; true
    // lets create itself meet the leftovers.
    QTest::addColumn<bool>("creating");
    QTest::newRow("next open") << false;
    QTest::newRow("next creation") << true;
}

// What a creation cut short left beside the database is removed by the next open or creation;
// a creation still at work, and whatever is not a creation's, stays.
void TestDatabase::leftoversOfAnInterruptedCreationAreRemoved() {
    SKIP_ON_SERVER("files left beside the database file");
    QFETCH(bool, creating);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DOZazor.mdb"));
    if (!creating)
        Databases::create(DatabaseLocation::file(path));
    // Going by the expected list below, the three entries for the 8-hex-digit suffixes 1234abcd
    // and 0badf00d, including their journals, are removed. The ".old" ending, the short suffix
    // "1234" and the name of another database are all kept.
    for (const char* name :
         {"DOZazor.mdb.new-1234abcd", "DOZazor.mdb.new-1234abcd-journal", "DOZazor.mdb.new-0badf00d-journal",
          "DOZazor.mdb.new-1234abcd.old", "DOZazor.mdb.new-1234", "Other.mdb.new-1234abcd"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("left by someone");
    }
    sqlite3* building = nullptr;
    // A live creation: BEGIN IMMEDIATE holds the write lock, and CREATE TABLE writes, which makes
    // the file's journal appear.
    QCOMPARE(sqlite3_open(QFile::encodeName(path + u".new-feedbeef"_s).constData(), &building), SQLITE_OK);
    const auto close = qScopeGuard([&] { sqlite3_close(building); });
    QCOMPARE(sqlite3_exec(building, "BEGIN IMMEDIATE; CREATE TABLE t (x)", nullptr, nullptr, nullptr),
             SQLITE_OK);

    if (creating)
        Databases::create(DatabaseLocation::file(path));
    else
        Databases::open(DatabaseLocation::file(path));
    // Both the feedbeef file and its journal stay, since their connection still holds the lock.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{u"DOZazor.mdb"_s, u"DOZazor.mdb.new-1234"_s, u"DOZazor.mdb.new-1234abcd.old"_s,
                          u"DOZazor.mdb.new-feedbeef"_s, u"DOZazor.mdb.new-feedbeef-journal"_s,
                          u"Other.mdb.new-1234abcd"_s}));
    // The commit succeeds, so the cleanup did not take the file out from under its open
    // connection.
    QCOMPARE(sqlite3_exec(building, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
}

void TestDatabase::openSwitchesBackToRollbackJournal() {
    SKIP_ON_SERVER("the journal of the database file");
    TempDatabase made;
    const QString path = made.path();
    // WAL is stored in the file itself, so it would still be set when the store opens it.
    runRaw(path, "PRAGMA journal_mode=WAL");
    const auto db = made.openAnother();
    QCOMPARE(column(db->exec(QStringLiteral("PRAGMA journal_mode"))), QStringList{u"persist"_s});
}

void TestDatabase::execBindsValuesAndReportsEngineText() {
    SKIP_ON_SERVER("SQLite's own error text and its quote()");
    TempDatabase made;
    Database& db = *made.db();
    // A value with quotes stays a value; a null text is stored as an empty text.
    db.exec(QStringLiteral("INSERT INTO \"Supplier\" (\"SupplierID\", \"AddressLine1\") VALUES (?, ?)"),
            {QStringLiteral("V1'); DROP TABLE Stock; --"), QString()});
    QCOMPARE(column(db.exec(QStringLiteral(
                 "SELECT \"SupplierID\" || '|' || quote(\"AddressLine1\") FROM \"Supplier\""))),
             QStringList{u"V1'); DROP TABLE Stock; --|''"_s});

    try {
        // An engine failure keeps SQLite's own text, and where() names the database path.
        db.exec(QStringLiteral("SELECT * FROM NoSuchTable"));
        QFAIL("no error");
    } catch (const StoreError& e) {
        QCOMPARE(e.kind(), StoreError::Kind::Engine);
        QVERIFY2(e.message().contains(QStringLiteral("no such table")), qPrintable(e.message()));
        QCOMPARE(e.where(), made.path());
    }
    try {
        // This differs from the stored "V1'); ..." only in letter case, so the case-folding key
        // makes it a Duplicate.
        db.exec(QStringLiteral("INSERT INTO \"Supplier\" (\"SupplierID\") VALUES (?)"),
                {QStringLiteral("v1'); drop table stock; --")});
        QFAIL("no error");
    } catch (const StoreError& e) {
        QCOMPARE(e.kind(), StoreError::Kind::Duplicate);
    }
}

void TestDatabase::transactionCommitsOrRollsBack() {
    TempDatabase made;
    Database& db = *made.db();
    // The second connection sees only committed rows, so count() tells what was committed.
    const auto other = made.openAnother();
    const auto count = [&other] {
        return column(other->exec(QStringLiteral("SELECT count(*) FROM \"Stock\""))).value(0).toInt();
    };

    db.transaction([&] {
        db.exec(QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\") VALUES ('A')"));
        // The inner transaction joins the outer one: A and B commit together, giving 2.
        db.transaction([&] { db.exec(QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\") VALUES ('B')")); });
    });
    QCOMPARE(count(), 2);

    QVERIFY_THROWS_EXCEPTION(StoreError, db.transaction([&] {
        db.exec(QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\") VALUES ('C')"));
        // Because 'a' collides with 'A', the whole transaction, C included, is rolled back.
        db.exec(QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\") VALUES ('a')")); // duplicate of A
    }));
    QCOMPARE(count(), 2);

    // Any exception, not only StoreError, rolls back, and it leaves transaction with its own type.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, db.transaction([&] {
        db.exec(QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\") VALUES ('D')"));
        throw std::runtime_error("window gave up");
    }));
    QCOMPARE(count(), 2);
    // The connection is usable after a rollback.
    db.transaction([&] { db.exec(QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\") VALUES ('E')")); });
    QCOMPARE(count(), 3);
}

void TestDatabase::busyFileWaitsThenReportsBusy() {
    SKIP_ON_SERVER("the file's write lock (a server's lock wait: tst_server)");
    TempDatabase made;
    const QString path = made.path();
    made.db()->exec(QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\") VALUES ('K100')"));
    // The cursor reads the stock table through made.db(), whose file the writers below lock.
    RecordCursor cursor(made.db(), Schema::stock());

    // Another workstation writes for a moment: the cursor waits for it instead of failing.
    std::atomic<bool> locked = false;
    // A bare connection holds an exclusive lock for 300 ms, which is shorter than the busy limit.
    std::thread writer([&] {
        sqlite3* handle = nullptr;
        sqlite3_open(path.toUtf8().constData(), &handle);
        sqlite3_exec(handle, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(handle);
    });
    // Spins until the lock is held, so the refresh below surely meets it.
    while (!locked)
        std::this_thread::yield();
    // The refresh waits out the 300 ms and then reads K100, without throwing.
    cursor.refresh();
    writer.join();
    QCOMPARE(cursor.value(QStringLiteral("StockRef")), QStringLiteral("K100"));

    // A lock kept longer than the connection waits: Busy, with a message that says so.
    const int limit = SqliteEngine::busyLimitMs();
    // 100 ms appears as "0.1 seconds" in the message checked below.
    SqliteEngine::setBusyLimitMs(100);
    sqlite3* holder = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
    QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        cursor.refresh();
        QFAIL("no error while the file was locked");
    } catch (const StoreError& e) {
        QCOMPARE(e.kind(), StoreError::Kind::Busy);
        QVERIFY2(
            e.message().contains(QStringLiteral("was busy with other workstations' work for 0.1 seconds")),
            qPrintable(e.message()));
    }
    // A failed refresh leaves the cursor with no record.
    QVERIFY(cursor.eof());

    // An edit that cannot be saved while the file is kept locked stays pending on the record.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    // Run with the lock released, it loads K100 again, so setValue has a record to edit.
    cursor.refresh();
    cursor.setValue(QStringLiteral("Description"), QStringLiteral("typed"));
    QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The move must save the pending edit first. The save is Busy, so the cursor stays on the
    // record and keeps the edit.
    QVERIFY_THROWS_EXCEPTION(StoreError, cursor.moveNext());
    QVERIFY(!cursor.eof());
    QVERIFY(cursor.hasPending());
    QCOMPARE(cursor.value(QStringLiteral("Description")), QStringLiteral("typed"));
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // The limit is restored before the edit is saved. flush writes the pending value, and the
    // refresh reads it back from the file.
    SqliteEngine::setBusyLimitMs(limit);
    cursor.flush();
    cursor.refresh();
    QCOMPARE(cursor.value(QStringLiteral("Description")), QStringLiteral("typed"));
}

namespace {

// Records when the wait of a user action was shown and taken back, on the time of `timer`.
class NoticeLog : public BusyWait::Notice {
public:
    // Registers itself as the process-wide notice and unregisters on destruction; copying is
    // deleted because the registration points at this object.
    explicit NoticeLog(const SteppingTimer& timer) : timer_(timer) { BusyWait::setNotice(this); }
    ~NoticeLog() override { BusyWait::setNotice(nullptr); }
    NoticeLog(const NoticeLog&) = delete;
    NoticeLog& operator=(const NoticeLog&) = delete;

    // Each call adds one time, read from timer, so the test can check when and how often the wait
    // was shown.
    void show() override { shownAt.push_back(timer_.elapsed()); }
    void hide() override { hiddenAt.push_back(timer_.elapsed()); }

    std::vector<BusyWait::Clock::duration> shownAt;
    std::vector<BusyWait::Clock::duration> hiddenAt;

private:
    const SteppingTimer& timer_;
};

} // namespace

// Every step of one user action waits on the busy file against one limit: the first step waits
// it out, the later ones fail at once, and their messages tell the time the action waited. The
// wait shows after a second and is taken back when the window responds; the next action has
// the whole limit again. Without user actions (a command), each step has the limit to itself.
void TestDatabase::oneUserActionWaitsNoLongerThanOneLimit() {
    SKIP_ON_SERVER("the file's write lock (a server's answers: tst_server)");
    using namespace std::chrono_literals;
    TempDatabase made;
    // station is a second connection. made.db() takes the write lock with BEGIN IMMEDIATE, so
    // every insert through station meets a busy file.
    const std::shared_ptr<Database> station = made.openAnother();
    made.db()->exec(QStringLiteral("BEGIN IMMEDIATE")); // another workstation's work keeps the file
    // The guard rolls back on every exit, so the lock never outlives the test.
    const auto restore = qScopeGuard([&] { made.db()->exec(QStringLiteral("ROLLBACK")); });
    const SteppingTimer timer;
    // Returns the Busy message, an empty text on success, or the message prefixed "not busy: ", so
    // that a wrong kind fails the contains check.
    const auto step = [&] {
        try {
            station->exec(QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\") VALUES ('K100')"));
        } catch (const StoreError& e) {
            return e.kind() == StoreError::Kind::Busy ? e.message()
                                                      : QStringLiteral("not busy: ") + e.message();
        }
        return QString();
    };
    // The limit of one user action, as the message states it: 10 seconds.
    const QString saying = QStringLiteral("was busy with other workstations' work for 10 seconds");

    {
        NoticeLog notice(timer);
        // Three steps of one action. The first waits the full 10 s and the next two fail at once,
        // so the total is 10 s plus under 5 ms.
        for (int i = 0; i < 3; ++i)
            QVERIFY2(step().contains(saying), qPrintable(step()));
        QVERIFY2(timer.elapsed() >= 10s && timer.elapsed() < 10s + 5ms,
                 qPrintable(QString::number(std::chrono::duration<double>(timer.elapsed()).count())));
        QCOMPARE(notice.shownAt.size(), size_t(1));
        // The wait is shown once, 1 s into the first step.
        QVERIFY(notice.shownAt.front() >= 1s && notice.shownAt.front() < 1s + 5ms);
        QVERIFY(notice.hiddenAt.empty());

        // The window responds: the notice is hidden at the current time, and the next step waits a
        // full 10 s again, reaching 20 s, with a second show.
        BusyWait::responded();
        QCOMPARE(notice.hiddenAt, std::vector<BusyWait::Clock::duration>{timer.elapsed()});
        QVERIFY(step().contains(saying));
        QVERIFY(timer.elapsed() >= 20s && timer.elapsed() < 20s + 10ms);
        QCOMPARE(notice.shownAt.size(), size_t(2));
    }
    // Once the notice is destroyed, each step has the whole limit to itself: two more waits of 10
    // s bring the total to at least 40 s.
    QVERIFY(step().contains(saying));
    QVERIFY(step().contains(saying));
    QVERIFY(timer.elapsed() >= 40s);
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this file.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
