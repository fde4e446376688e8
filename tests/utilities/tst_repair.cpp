#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUrl>
#include <QUuid>
#include <QtEndian>
#include <QtTest>

#include "UtilityFixture.h"
#include "shell/Settings.h"
#include "store/StoreError.h"
#include "store/engines/Databases.h"
#include "store/sqlite/SqliteRepair.h"
#include "support/TempDatabase.h"
#include "support/TestEngine.h"
#include "utilities/RepairWindow.h"

using namespace Qt::StringLiterals;

namespace {

// One fixed repair time for every test, so backup names are predictable and two repairs in a row
// fall in the same second.
const QDateTime repairTime(QDate(2024, 1, 31), QTime(14, 25, 1));

// The pages of a database file (numbered from 1), and the first child of an interior b-tree
// page: a full leaf page of that tree when the tree has two levels.
struct PageFile {
    // The whole file, read once; every offset below indexes into these bytes.
    QByteArray bytes;
    // Read from the big-endian 16-bit field at byte 16 of the SQLite header, where the value 1
    // stands for 65536 because 65536 cannot fit in 16 bits.
    int pageSize = 0;

    explicit PageFile(const QString& path) : bytes(fileBytes(path)) {
        pageSize = qFromBigEndian<quint16>(bytes.constData() + 16);
        if (pageSize == 1)
            pageSize = 65536;
    }
    // Pages are numbered from 1, so with 4096-byte pages, page 5 starts at 4 × 4096 = 16384.
    qsizetype offset(int page) const { return qsizetype(page - 1) * pageSize; }
    unsigned char type(int page) const { return static_cast<unsigned char>(bytes.at(offset(page))); }
    // An interior b-tree page has a 12-byte header followed by its cell pointer array; the first
    // pointer locates the first cell, whose leading four bytes hold its left child page number.
    int firstChild(int page) const {
        const quint16 cell = qFromBigEndian<quint16>(bytes.constData() + offset(page) + 12);
        return int(qFromBigEndian<quint32>(bytes.constData() + offset(page) + cell));
    }
};

int rootPageOf(Database& db, const QString& name) {
    QSqlQuery query = db.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {name});
    // Returns 0 when the name is not in sqlite_master.
    return query.next() ? query.value(0).toInt() : 0;
}

// Where a leaf page is overwritten: its header (no reader can make sense of the page at all) or
// a part of its cells.
enum class Damage { Header, Cells };

// Overwrites one leaf page of the b-tree `name` (a table or an index).
void damageLeafOf(const QString& location, const QString& name, unsigned char interiorType,
                  unsigned char leafType, Damage damage = Damage::Cells) {
    // The inner block closes the connection before the file's bytes are read and written back.
    int root = 0;
    {
        auto db = Databases::open(DatabaseLocation::file(location));
        root = rootPageOf(*db, name);
    }
    // Page 1 begins with the 100-byte file header, which PageFile's offsets do not allow for, so
    // the root must be a later page.
    QVERIFY(root > 1);
    PageFile file(location);
    QCOMPARE(file.type(root), interiorType); // the fixture is big enough for two levels
    const int leaf = file.firstChild(root);
    QCOMPARE(file.type(leaf), leafType);
    QByteArray bytes = file.bytes;
    // Header damage overwrites the 8-byte leaf header; Cells damage overwrites 300 bytes starting
    // 200 bytes into the page and leaves the header intact. With 4096-byte pages and leaf 5, that
    // is bytes 16584 to 16883.
    if (damage == Damage::Header)
        bytes.replace(file.offset(leaf), 8, QByteArray(8, '\x7f'));
    else
        bytes.replace(file.offset(leaf) + 200, 300, QByteArray(300, '\xff'));
    // The whole file is written back with only that one page changed.
    writeBytes(location, bytes);
}

QStringList integrityOf(const QString& location) {
    auto db = Databases::open(DatabaseLocation::file(location));
    QStringList lines;
    QSqlQuery query = db->exec(QStringLiteral("PRAGMA integrity_check"));
    while (query.next())
        lines << query.value(0).toString();
    return lines;
}

QStringList stockRefs(const QString& location) {
    auto db = Databases::open(DatabaseLocation::file(location));
    QStringList refs;
    QSqlQuery query = db->exec(QStringLiteral("SELECT \"StockRef\" FROM \"Stock\" ORDER BY \"RecordNo\""));
    while (query.next())
        refs << query.value(0).toString();
    return refs;
}

// "<table> <recovered> lost: <keys>" for each table of a rebuilt file.
QStringList rebuiltTables(const RepairResult& result) {
    QStringList tables;
    for (const RebuiltTable& table : result.rebuilt)
        tables << QStringLiteral("%1 %2 lost: %3%4")
                      .arg(table.table)
                      .arg(table.recovered)
                      .arg(table.lost.join(u','),
                           table.moreMayBeLost ? QStringLiteral(" and more") : QString());
    return tables;
}

int keyedCount(const QString& location, const QString& ref) {
    auto db = Databases::open(DatabaseLocation::file(location));
    QSqlQuery found =
        db->exec(QStringLiteral("SELECT count(*) FROM \"Stock\" WHERE \"StockRef\" = ?"), {ref});
    // Returns -1 when the query gives no row, so that case is told apart from a count of 0.
    return found.next() ? found.value(0).toInt() : -1;
}

// Files beside the database that a rebuild may have left.
QStringList leftoversIn(const QString& location) {
    const QFileInfo info(location);
    // Matches names such as table.mdb.new-<suffix> in the database's own folder.
    return info.dir().entryList({info.fileName() + QStringLiteral(".new-*")}, QDir::Files);
}

QStringList descriptions(const QList<RepairProblem>& problems) {
    QStringList texts;
    for (const RepairProblem& problem : problems)
        texts << QString::number(problem.number) + QLatin1Char(' ') + problem.description;
    return texts;
}

} // namespace

Q_DECLARE_METATYPE(Damage)

class RepairTest : public QObject {
    Q_OBJECT

private:
    // Every database these tests make lives here and is removed along with the test object.
    QTemporaryDir dir_;

    // Adds 200 suppliers and, by default, 3000 stock items, enough for the Stock table and the
    // StockRef index to grow interior pages.
    QString makeDatabase(const QString& name, int items = 3000) {
        const QString location = dir_.filePath(name);
        auto db = Databases::create(DatabaseLocation::file(location));
        addVendors(*db, 200, QString());
        addStock(*db, items, QString());
        return location;
    }

private slots:
    void backupName_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("backup");
        QTest::newRow("with extension") << "/data/DOZazor.mdb"
                                        << "/data/DOZazor.backup-20240131-142501.mdb";
        QTest::newRow("no extension") << "/data/stock"
                                      << "/data/stock.backup-20240131-142501";
        // Only the last dot starts the extension, so the stamp goes just before .mdb.
        QTest::newRow("two dots") << "/data/shop.2024.mdb"
                                  << "/data/shop.2024.backup-20240131-142501.mdb";
    }
    void backupName() {
        QFETCH(QString, location);
        QFETCH(QString, backup);
        QCOMPARE(repairBackupName(location, repairTime), backup);
        // With a counter, the name gets -3 right after the time stamp and before any extension:
        // stock.backup-<stamp> becomes stock.backup-<stamp>-3.
        QCOMPARE(repairBackupName(location, repairTime, 3),
                 QString(backup).insert(backup.indexOf(u"501") + 3, u"-3"));
    }

    void healthyFile() {
        const QString location = makeDatabase(QStringLiteral("healthy.mdb"));
        const QByteArray before = fileBytes(location);
        const QStringList refs = stockRefs(location);

        const RepairResult result = Databases::repair(DatabaseLocation::file(location), repairTime);
        QVERIFY2(result.problems.isEmpty(),
                 qPrintable(descriptions(result.problems).join(QLatin1Char('\n'))));
        QCOMPARE(result.backupPath, dir_.filePath(QStringLiteral("healthy.backup-20240131-142501.mdb")));
        // Even a healthy file is backed up byte for byte, and its records are left as they were.
        QCOMPARE(fileBytes(result.backupPath), before);
        QCOMPARE(stockRefs(location), refs);
        QCOMPARE(integrityOf(location), QStringList{QStringLiteral("ok")});
    }

    // A second repair in the same second keeps the first backup.
    void backupNeverOverwritten() {
        const QString location = makeDatabase(QStringLiteral("twice.mdb"), 10);
        const RepairResult first = Databases::repair(DatabaseLocation::file(location), repairTime);
        const QByteArray firstBackup = fileBytes(first.backupPath);
        // The file changes between the two repairs, so the second backup must differ from the
        // first.
        auto db = Databases::open(DatabaseLocation::file(location));
        db->exec(QStringLiteral("UPDATE \"Supplier\" SET \"Lock\" = ?"), {QStringLiteral("AB")});
        // The connection is closed before repairing again.
        db.reset();

        const RepairResult second = Databases::repair(DatabaseLocation::file(location), repairTime);
        QVERIFY(second.problems.isEmpty());
        // Both repairs fall in the same second, so the second backup takes the -2 suffix and the
        // first backup stays as it was.
        QCOMPARE(second.backupPath, dir_.filePath(QStringLiteral("twice.backup-20240131-142501-2.mdb")));
        QCOMPARE(fileBytes(first.backupPath), firstBackup);
        QVERIFY(fileBytes(second.backupPath) != firstBackup);
    }

    // Damage in an index is mended from the table: nothing is lost and nothing is left to report.
    void damagedIndexIsRebuilt() {
        const QString location = makeDatabase(QStringLiteral("index.mdb"));
        const QStringList refs = stockRefs(location);
        // Damages cells of a leaf of the StockRef index; the Stock table's own pages are
        // untouched.
        damageLeafOf(location, QStringLiteral("StockRef"), 0x02, 0x0a);
        QVERIFY(integrityOf(location) != QStringList{QStringLiteral("ok")});
        const QByteArray damaged = fileBytes(location);

        const RepairResult result = Databases::repair(DatabaseLocation::file(location), repairTime);
        QVERIFY2(result.problems.isEmpty(),
                 qPrintable(descriptions(result.problems).join(QLatin1Char('\n'))));
        // The backup holds the damaged bytes, not a mended copy.
        QCOMPARE(fileBytes(result.backupPath), damaged);
        QCOMPARE(integrityOf(location), QStringList{QStringLiteral("ok")});
        QCOMPARE(stockRefs(location), refs);
        auto db = Databases::open(DatabaseLocation::file(location));
        QSqlQuery found = db->exec(QStringLiteral("SELECT count(*) FROM \"Stock\" WHERE \"StockRef\" = ?"),
                                   {QStringLiteral("k2999")});
        QVERIFY(found.next());
        // A single matching row proves the mended index finds the key again.
        QCOMPARE(found.value(0).toInt(), 1);
    }

    // An index page no reader can make sense of: rebuilding the indexes fails, so the file is
    // rebuilt from its records, every one of which can still be read.
    void indexThatCannotBeRebuilt() {
        const QString location = makeDatabase(QStringLiteral("reindex.mdb"));
        const QStringList refs = stockRefs(location);
        damageLeafOf(location, QStringLiteral("StockRef"), 0x02, 0x0a, Damage::Header);
        {
            auto db = Databases::open(DatabaseLocation::file(location));
            // REINDEX throws here, which confirms the index cannot just be rebuilt in place before
            // repair is tried.
            QVERIFY_THROWS_EXCEPTION(StoreError, db->exec(QStringLiteral("REINDEX")));
        }
        const QByteArray damaged = fileBytes(location);

        const RepairResult result = Databases::repair(DatabaseLocation::file(location), repairTime);
        QVERIFY2(result.problems.isEmpty(), qPrintable(descriptions(result.problems).join(u'\n')));
        // All three tables are rebuilt, and none loses a record.
        QCOMPARE(rebuiltTables(result), (QStringList{u"Stock 3000 lost: "_s, u"Supplier 200 lost: "_s,
                                                     u"StockTransactions 0 lost: "_s}));
        QCOMPARE(fileBytes(result.backupPath), damaged);
        QCOMPARE(integrityOf(location), QStringList{QStringLiteral("ok")});
        QCOMPARE(stockRefs(location), refs);
        QCOMPARE(keyedCount(location, QStringLiteral("k2999")), 1);
        // No .new- file is left beside the database after the rebuild.
        QVERIFY(leftoversIn(location).isEmpty());
    }

    // Damage in the records themselves: the file is rebuilt from every record that can still
    // be read; the index names the ones lost, and the backup keeps the file as it was.
    void damagedTableIsRebuiltFromItsRecords_data() {
        QTest::addColumn<Damage>("damage");
        QTest::newRow("some records of a page") << Damage::Cells;
        QTest::newRow("a whole page") << Damage::Header;
    }
    void damagedTableIsRebuiltFromItsRecords() {
        QFETCH(Damage, damage);
        const QString location = makeDatabase(QStringLiteral("table.mdb"));
        const QStringList refs = stockRefs(location);
        // The damage hits a Stock table leaf this time: Header makes the whole page unreadable,
        // Cells only part of it.
        damageLeafOf(location, QStringLiteral("Stock"), 0x05, 0x0d, damage);
        QVERIFY(integrityOf(location) != QStringList{QStringLiteral("ok")});
        const QByteArray damaged = fileBytes(location);

        const RepairResult result = Databases::repair(DatabaseLocation::file(location), repairTime);
        QVERIFY2(result.problems.isEmpty(), qPrintable(descriptions(result.problems).join(u'\n')));
        QCOMPARE(fileBytes(result.backupPath), damaged);
        QCOMPARE(integrityOf(location), QStringList{QStringLiteral("ok")});
        QCOMPARE(result.rebuilt.size(), 3);
        const RebuiltTable& stock = result.rebuilt[0];
        QCOMPARE(stock.table, QStringLiteral("Stock"));
        QVERIFY(!stock.lost.isEmpty());
        // Every unread record is named, so moreMayBeLost stays false.
        QVERIFY(!stock.moreMayBeLost);
        // Recovered plus lost accounts for every record that was there before the damage.
        QCOMPARE(stock.recovered + stock.lost.size(), qint64(refs.size()));
        // What was recovered is what was there, in its order; what was lost is named.
        const QStringList kept = stockRefs(location);
        QCOMPARE(kept.size(), stock.recovered);
        QStringList expected = refs;
        // Each lost key must match an original and is removed once, so a key named twice fails the
        // check.
        for (const QString& ref : stock.lost)
            QVERIFY2(expected.removeOne(ref), qPrintable(ref));
        QCOMPARE(kept, expected);
        QCOMPARE(rebuiltTables(result).mid(1),
                 (QStringList{u"Supplier 200 lost: "_s, u"StockTransactions 0 lost: "_s}));
        QVERIFY(leftoversIn(location).isEmpty());
        // Both files are removed at the end of each data row, since the next row reuses the same
        // names.
        QFile::remove(location);
        QFile::remove(result.backupPath);
    }

    void missingFile() {
        const QString location = dir_.filePath(QStringLiteral("nothing-here.mdb"));
        const RepairResult result = Databases::repair(DatabaseLocation::file(location), repairTime);
        QCOMPARE(result.problems.size(), 1);
        // A missing file yields one problem, number 14, naming the path; neither the file nor a
        // backup is created.
        QCOMPARE(result.problems[0].number, 14);
        QVERIFY(result.problems[0].description.contains(QStringLiteral("nothing-here.mdb")));
        QVERIFY(result.backupPath.isEmpty());
        QVERIFY(!QFile::exists(location));
        QVERIFY(!QFile::exists(repairBackupName(location, repairTime)));
    }

    void notADatabase_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text file") << QByteArray("Title=\"Inventory Control\"\r\n");
        QTest::newRow("empty file") << QByteArray();
        // Starts like a database header, but the rest is filler.
        QTest::newRow("damaged header")
            << QByteArray("SQLite format 3").append('\0').append(QByteArray(4000, 'x'));
    }
    void notADatabase() {
        QFETCH(QByteArray, content);
        const QString location = dir_.filePath(QStringLiteral("notadb.mdb"));
        writeBytes(location, content);

        const RepairResult result = Databases::repair(DatabaseLocation::file(location), repairTime);
        QCOMPARE(result.problems.size(), 1);
        // Each kind of non-database gives problem 26, takes no backup and leaves the content
        // exactly as it was.
        QCOMPARE(result.problems[0].number, 26);
        QVERIFY(result.backupPath.isEmpty());
        QCOMPARE(fileBytes(location), content);
        QFile::remove(location);
    }

    // Another workstation writing for longer than the engine waits: nothing is changed.
    void busyFile() {
        const QString location = makeDatabase(QStringLiteral("busy.mdb"), 10);
        const QByteArray before = fileBytes(location);
        {
            QSqlDatabase other =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(location);
            QVERIFY(other.open());
            QSqlQuery hold(other);
            // The exclusive transaction on a second connection holds the file's lock throughout
            // the repair.
            QVERIFY2(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")), qPrintable(hold.lastError().text()));

            const RepairResult result = Databases::repair(DatabaseLocation::file(location), repairTime);
            QCOMPARE(result.problems.size(), 1);
            // The repair gives up with problem 5 and takes no backup.
            QCOMPARE(result.problems[0].number, 5);
            QVERIFY(result.backupPath.isEmpty());
            // Rolled back and closed inside the block so hold and other are destroyed before
            // removeDatabase, which Qt expects for a connection no longer in use.
            QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        // Neither the held transaction nor the repair changed the file.
        QCOMPARE(fileBytes(location), before);
    }

    void windowShowsEndMessageOnly() {
        Station station;
        // An empty database at the location Settings gives, so the repair has a file to check.
        Databases::create(*Settings::databaseLocation(station.ws()));
        RepairWindow window(station.ws());
        window.load();
        QCOMPARE(window.objectName(), QStringLiteral("DEVadovEduzudazAreriv"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Repair DataBases"));
        const QString location = Settings::databaseLocation(station.ws())->text();
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("txtDatabase"))->text(), location);

        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdActionRepair")), Qt::LeftButton);
        QCOMPARE(station.prompter().messages(),
                 QStringList{location + QStringLiteral(" End of repair procedure!")});
        QCOMPARE(station.prompter().shown()[0].buttons, int(Prompter::Ok));
        QCOMPARE(station.prompter().shown()[0].title, QString());
        QCOMPARE(QDir(station.folder()).entryList({QStringLiteral("DOZazor.backup-*.mdb")}).size(), 1);
    }

    void windowReportsEachProblemAfterTheEndMessage_data() {
        QTest::addColumn<QString>("stored"); // VUDavarUdo.ini
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("said");
        QTest::newRow("no file") << u"DOZazor.mdb"_s << 14 << u"does not exist"_s;
        QTest::newRow("a database server that cannot be reached")
            << u"postgresql://127.0.0.1:1/inventory"_s << 1
            << u"The database server 127.0.0.1:1/inventory cannot be reached"_s;
#ifndef Q_OS_WIN
        // This row is compiled only when not building for Windows.
        QTest::newRow("a Windows share") << u"\\\\server\\share\\DOZazor.mdb"_s << 1 << u"Mount the share"_s;
#endif
    }
    void windowReportsEachProblemAfterTheEndMessage() {
        QFETCH(QString, stored);
        QFETCH(int, number);
        QFETCH(QString, said);
        Station station;
        QVERIFY(Settings::writeDatabaseText(station.ws(), stored).ok());
        // A listing taken before the repair; a failed repair must leave the folder exactly like
        // this.
        const QStringList before = QDir(station.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        RepairWindow window(station.ws());
        window.load(); // nothing is opened or created at load
        const QString location = Settings::databaseLocation(station.ws())->shown();

        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdActionRepair")), Qt::LeftButton);
        const QStringList messages = station.prompter().messages();
        QCOMPARE(messages.size(), 2);
        // The end message comes first even when the repair fails; the problem follows, its parts
        // separated by \r.
        QCOMPARE(messages[0], location + QStringLiteral(" End of repair procedure!"));
        QVERIFY2(
            messages[1].startsWith(QStringLiteral("Repair unsuccessful!\rError number: %1\r").arg(number)),
            qPrintable(messages[1]));
        QVERIFY2(messages[1].contains(said), qPrintable(messages[1]));
        QCOMPARE(station.prompter().shown()[1].buttons, int(Prompter::Ok));
        QCOMPARE(station.prompter().shown()[1].title, QString());
        QCOMPARE(QDir(station.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    // The end message tells what the rebuild recovered and which records it could not read.
    void windowReportsTheRebuild() {
        Station station;
        const QString location = Settings::databaseLocation(station.ws())->text();
        {
            auto db = Databases::create(DatabaseLocation::file(location));
            addVendors(*db, 200, QString());
            addStock(*db, 3000, QString());
        }
        // The whole header of a Stock leaf page is overwritten, so that page's records cannot be
        // read.
        damageLeafOf(location, QStringLiteral("Stock"), 0x05, 0x0d, Damage::Header);
        RepairWindow window(station.ws());
        window.load();
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdActionRepair")), Qt::LeftButton);

        const QStringList messages = station.prompter().messages();
        QCOMPARE(messages.size(), 1);
        const QStringList lines = messages[0].split(u'\n');
        // Five lines: the end message, the backup sentence, then one line for each of the three
        // tables.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], location + QStringLiteral(" End of repair procedure!"));
        const QString backup =
            QDir(station.folder()).entryList({QStringLiteral("DOZazor.backup-*.mdb")}).value(0);
        QVERIFY2(lines[1].endsWith(QStringLiteral("A copy of the file as it was is kept in %1.")
                                       .arg(QDir(station.folder()).filePath(backup))),
                 qPrintable(lines[1]));
        // The line lists ten keys and then "and N more", so N is the lost count minus 10; for
        // example, 137 lost shows ten keys and 127 more.
        const QRegularExpression stock(
            QStringLiteral("^Stock: (\\d+) records recovered; (\\d+) could not be read: "
                           "(K\\d+, ){9}K\\d+ and (\\d+) more\\.$"));
        const QRegularExpressionMatch counts = stock.match(lines[2]);
        QVERIFY2(counts.hasMatch(), qPrintable(lines[2]));
        // Recovered plus unreadable covers all 3000 stock items.
        QCOMPARE(counts.captured(1).toInt() + counts.captured(2).toInt(), 3000);
        QCOMPARE(counts.captured(4).toInt(), counts.captured(2).toInt() - 10);
        QCOMPARE(lines[3], QStringLiteral("Supplier: 200 records recovered."));
        QCOMPARE(lines[4], QStringLiteral("StockTransactions: 0 records recovered."));
        QCOMPARE(integrityOf(location), QStringList{QStringLiteral("ok")});
    }

    // On a server: nothing is copied; the server rebuilds and checks the three tables, and each
    // step it refuses is one message with its own code (SQLSTATE) and text.
    void windowRepairsOnTheServerWithItsOwnChecks() {
        NEEDS_SERVER();
        TempDatabase data;
        addStock(*data.db(), 20, QString());
        Station station;
        QVERIFY(Settings::writeDatabaseText(station.ws(), data.path()).ok());
        RepairWindow window(station.ws());
        window.load();
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdActionRepair")), Qt::LeftButton);
        QCOMPARE(station.prompter().messages(),
                 QStringList{data.location().shown() + u" End of repair procedure!"_s});
        // No backup file is written for a server database.
        QCOMPARE(QDir(station.folder()).entryList(QDir::Files).filter(u"backup"_s), QStringList());

        // A workstation whose role may read the tables but does not own them.
        const QString role = u"ictest_clerk_"_s + QUuid::createUuid().toString(QUuid::Id128).left(8);
        QVERIFY(TestEngine::runOnServer(u"CREATE ROLE %1 LOGIN"_s.arg(role)));
        // The guard drops what the role owns, and then the role itself, when the test returns,
        // including an early return from a failed check.
        const auto dropRole = qScopeGuard([&] {
            data.db()->exec(u"DROP OWNED BY %1"_s.arg(role));
            TestEngine::runOnServer(u"DROP ROLE %1"_s.arg(role));
        });
        // The role may read and update the tables but owns none of them, so rebuild steps that
        // need ownership are refused.
        data.db()->exec(u"GRANT SELECT, UPDATE ON ALL TABLES IN SCHEMA public TO %1"_s.arg(role));
        QUrl asRole(data.path());
        asRole.setUserName(role);
        Station clerk;
        QVERIFY(Settings::writeDatabaseText(clerk.ws(), asRole.toString()).ok());
        RepairWindow refused(clerk.ws());
        refused.load();
        QTest::mouseClick(refused.findChild<QPushButton*>(QStringLiteral("cmdActionRepair")), Qt::LeftButton);
        const QStringList messages = clerk.prompter().messages();
        // At least the end message plus one refusal for each of the three tables.
        QVERIFY2(messages.size() >= 4, qPrintable(messages.join(u'\n')));
        QCOMPARE(messages[0], asRole.toString() + u" End of repair procedure!"_s);
        for (const QString& message : messages.mid(1))
            QVERIFY2(message.startsWith(u"Repair unsuccessful!\rError number: 42501\r"_s),
                     qPrintable(message));
        QVERIFY2(messages[1].contains(u"must be owner of table Stock"_s), qPrintable(messages[1]));
    }
};

QTEST_MAIN(RepairTest)
#include "tst_repair.moc"
