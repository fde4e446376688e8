#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QtEndian>
#include <QtTest>

#include "UtilityFixture.h"
#include "shell/Settings.h"
#include "store/engines/Databases.h"
#include "store/sqlite/SqliteRepair.h"
#include "utilities/RepairWindow.h"

namespace {

const QDateTime repairTime(QDate(2024, 1, 31), QTime(14, 25, 1));

// The pages of a database file (numbered from 1), and the first child of an interior b-tree
// page: a full leaf page of that tree when the tree has two levels.
struct PageFile {
    QByteArray bytes;
    int pageSize = 0;

    explicit PageFile(const QString& path) : bytes(fileBytes(path)) {
        pageSize = qFromBigEndian<quint16>(bytes.constData() + 16);
        if (pageSize == 1)
            pageSize = 65536;
    }
    qsizetype offset(int page) const { return qsizetype(page - 1) * pageSize; }
    unsigned char type(int page) const { return static_cast<unsigned char>(bytes.at(offset(page))); }
    int firstChild(int page) const {
        const quint16 cell = qFromBigEndian<quint16>(bytes.constData() + offset(page) + 12);
        return int(qFromBigEndian<quint32>(bytes.constData() + offset(page) + cell));
    }
};

int rootPageOf(Database& db, const QString& name) {
    QSqlQuery query = db.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {name});
    return query.next() ? query.value(0).toInt() : 0;
}

// Overwrites the cell area of one leaf page of the b-tree `name` (a table or an index).
void damageLeafOf(const QString& location, const QString& name, unsigned char interiorType,
                  unsigned char leafType) {
    int root = 0;
    {
        auto db = Databases::open(DatabaseLocation::file(location));
        root = rootPageOf(*db, name);
    }
    QVERIFY(root > 1);
    PageFile file(location);
    QCOMPARE(file.type(root), interiorType); // the fixture is big enough for two levels
    const int leaf = file.firstChild(root);
    QCOMPARE(file.type(leaf), leafType);
    QByteArray bytes = file.bytes;
    bytes.replace(file.offset(leaf) + 200, 300, QByteArray(300, '\xff'));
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
    QSqlQuery query = db->exec(QStringLiteral("SELECT StockRef FROM Stock ORDER BY RecordNo"));
    while (query.next())
        refs << query.value(0).toString();
    return refs;
}

QStringList descriptions(const QList<RepairProblem>& problems) {
    QStringList texts;
    for (const RepairProblem& problem : problems)
        texts << QString::number(problem.number) + QLatin1Char(' ') + problem.description;
    return texts;
}

} // namespace

class RepairTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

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
        QTest::newRow("two dots") << "/data/shop.2024.mdb"
                                  << "/data/shop.2024.backup-20240131-142501.mdb";
    }
    void backupName() {
        QFETCH(QString, location);
        QFETCH(QString, backup);
        QCOMPARE(repairBackupName(location, repairTime), backup);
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
        QCOMPARE(fileBytes(result.backupPath), before);
        QCOMPARE(stockRefs(location), refs);
        QCOMPARE(integrityOf(location), QStringList{QStringLiteral("ok")});
    }

    // A second repair in the same second keeps the first backup.
    void backupNeverOverwritten() {
        const QString location = makeDatabase(QStringLiteral("twice.mdb"), 10);
        const RepairResult first = Databases::repair(DatabaseLocation::file(location), repairTime);
        const QByteArray firstBackup = fileBytes(first.backupPath);
        auto db = Databases::open(DatabaseLocation::file(location));
        db->exec(QStringLiteral("UPDATE Supplier SET Lock = ?"), {QStringLiteral("AB")});
        db.reset();

        const RepairResult second = Databases::repair(DatabaseLocation::file(location), repairTime);
        QVERIFY(second.problems.isEmpty());
        QCOMPARE(second.backupPath, dir_.filePath(QStringLiteral("twice.backup-20240131-142501-2.mdb")));
        QCOMPARE(fileBytes(first.backupPath), firstBackup);
        QVERIFY(fileBytes(second.backupPath) != firstBackup);
    }

    // Damage in an index is mended from the table: nothing is lost and nothing is left to report.
    void damagedIndexIsRebuilt() {
        const QString location = makeDatabase(QStringLiteral("index.mdb"));
        const QStringList refs = stockRefs(location);
        damageLeafOf(location, QStringLiteral("StockRef"), 0x02, 0x0a);
        QVERIFY(integrityOf(location) != QStringList{QStringLiteral("ok")});
        const QByteArray damaged = fileBytes(location);

        const RepairResult result = Databases::repair(DatabaseLocation::file(location), repairTime);
        QVERIFY2(result.problems.isEmpty(),
                 qPrintable(descriptions(result.problems).join(QLatin1Char('\n'))));
        QCOMPARE(fileBytes(result.backupPath), damaged);
        QCOMPARE(integrityOf(location), QStringList{QStringLiteral("ok")});
        QCOMPARE(stockRefs(location), refs);
        auto db = Databases::open(DatabaseLocation::file(location));
        QSqlQuery found = db->exec(QStringLiteral("SELECT count(*) FROM Stock WHERE StockRef = ?"),
                                   {QStringLiteral("k2999")});
        QVERIFY(found.next());
        QCOMPARE(found.value(0).toInt(), 1);
    }

    // Damage in the records themselves cannot be mended: it is reported, and the file is left
    // exactly as it was, its backup beside it.
    void damagedTableIsReported() {
        const QString location = makeDatabase(QStringLiteral("table.mdb"));
        damageLeafOf(location, QStringLiteral("Stock"), 0x05, 0x0d);
        QVERIFY(integrityOf(location) != QStringList{QStringLiteral("ok")});
        const QByteArray damaged = fileBytes(location);

        const RepairResult result = Databases::repair(DatabaseLocation::file(location), repairTime);
        // The damage found (at most five lines and a note that there is more), then why the file
        // was left alone and where its copy is.
        QVERIFY(result.problems.size() >= 2);
        QVERIFY(result.problems.size() <= 8);
        const QStringList texts = descriptions(result.problems);
        for (const RepairProblem& problem : result.problems)
            QCOMPARE(problem.number, 11);
        QVERIFY2(texts[texts.size() - 2].contains(QStringLiteral("The database is damaged: ")),
                 qPrintable(texts.join(u'\n')));
        QVERIFY2(texts.last().contains(QDir::toNativeSeparators(result.backupPath)),
                 qPrintable(texts.last()));
        QCOMPARE(fileBytes(location), damaged);
        QCOMPARE(fileBytes(result.backupPath), damaged);
    }

    void missingFile() {
        const QString location = dir_.filePath(QStringLiteral("nothing-here.mdb"));
        const RepairResult result = Databases::repair(DatabaseLocation::file(location), repairTime);
        QCOMPARE(result.problems.size(), 1);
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
        QTest::newRow("damaged header")
            << QByteArray("SQLite format 3").append('\0').append(QByteArray(4000, 'x'));
    }
    void notADatabase() {
        QFETCH(QByteArray, content);
        const QString location = dir_.filePath(QStringLiteral("notadb.mdb"));
        writeBytes(location, content);

        const RepairResult result = Databases::repair(DatabaseLocation::file(location), repairTime);
        QCOMPARE(result.problems.size(), 1);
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
            QVERIFY2(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")), qPrintable(hold.lastError().text()));

            const RepairResult result = Databases::repair(DatabaseLocation::file(location), repairTime);
            QCOMPARE(result.problems.size(), 1);
            QCOMPARE(result.problems[0].number, 5);
            QVERIFY(result.backupPath.isEmpty());
            QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        QCOMPARE(fileBytes(location), before);
    }

    void windowShowsEndMessageOnly() {
        Station station;
        Databases::create(Settings::databaseLocation(station.ws()));
        RepairWindow window(station.ws());
        window.load();
        QCOMPARE(window.objectName(), QStringLiteral("DEVadovEduzudazAreriv"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Repair DataBases"));
        const QString location = Settings::databaseLocation(station.ws()).text();
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("txtDatabase"))->text(), location);

        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdActionRepair")), Qt::LeftButton);
        QCOMPARE(station.prompter().messages(),
                 QStringList{location + QStringLiteral(" End of repair procedure!")});
        QCOMPARE(station.prompter().shown()[0].buttons, int(Prompter::Ok));
        QCOMPARE(station.prompter().shown()[0].title, QString());
        QCOMPARE(QDir(station.folder()).entryList({QStringLiteral("DOZazor.backup-*.mdb")}).size(), 1);
    }

    void windowReportsEachProblemAfterTheEndMessage() {
        Station station;
        RepairWindow window(station.ws());
        window.load(); // the database does not exist: nothing is opened or created at load
        const QString location = Settings::databaseLocation(station.ws()).text();
        QVERIFY(!QFile::exists(location));

        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdActionRepair")), Qt::LeftButton);
        const QStringList messages = station.prompter().messages();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0], location + QStringLiteral(" End of repair procedure!"));
        QVERIFY2(messages[1].startsWith(QStringLiteral("Repair unsuccessful!\rError number: 14\r")),
                 qPrintable(messages[1]));
        QCOMPARE(station.prompter().shown()[1].buttons, int(Prompter::Ok));
        QCOMPARE(station.prompter().shown()[1].title, QString());
        QVERIFY(!QFile::exists(location));
    }
};

QTEST_MAIN(RepairTest)
#include "tst_repair.moc"
