// Copying a whole database between a file and a server (either way, or file to file): every
// record equal with its record number, numbering going on after it, the copy checked before it
// is kept, and a target that is refused, fails or is stopped left as it was.

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <memory>

#include "store/Database.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/engines/DatabaseCopy.h"
#include "store/engines/Databases.h"
#include "support/TestEngine.h"

using namespace Qt::StringLiterals;
using Outcome = DatabaseCopy::Result::Outcome;

namespace {

// A place for a database of either kind, gone with the object: a file name in a folder of its
// own (nothing there yet), or a new database on the test server without any table.
class Place {
public:
    explicit Place(bool onServer) {
        if (onServer) {
            server_ = std::make_unique<TestEngine::ServerDatabase>();
            location_ = DatabaseLocation::server(server_->uri());
        } else {
            location_ = DatabaseLocation::file(dir_.filePath(u"copy.db"_s));
        }
    }
    const DatabaseLocation& location() const { return location_; }
    QString folder() const { return dir_.path(); }
    const TestEngine::ServerDatabase* server() const { return server_.get(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<TestEngine::ServerDatabase> server_;
    DatabaseLocation location_;
};

const QString longComment = QString(70, u'é') + u" and more"_s.repeated(200);

// Records of every kind of value, with a gap in the record numbers of each table (a record
// deleted) and a record number far after the others.
void fillSource(Database& db) {
    db.transaction([&] {
        const QList<QVariantList> stock{
            {u"K100"_s, u"Bolt"_s, 12, u"A1"_s, 1.5, 0.75, u"V1"_s},
            {u"ÄÖÜ-straße"_s, u""_s, 0, u""_s, 0, 0, u""_s},
            {u"日本-7"_s, u"Ünïcödé ✓"_s, -3.25, u"Shelf, \"top\""_s, 1e9, 0.1, u"V2"_s},
            {u"GONE"_s, u"deleted"_s, 1, u""_s, 1, 1, u""_s},
            {u"k200"_s, QString(75, u'x'), 99999999, u"B2"_s, 12345678, 0.001, u"V1"_s}};
        for (const QVariantList& s : stock)
            db.exec(u"INSERT INTO \"Stock\" (\"StockRef\", \"Description\", \"StockQuantity\", \"Location\", "
                    u"\"RetailValueEach\", \"CostValueEach\", \"Supplier\") VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                    s);
        db.exec(u"DELETE FROM \"Stock\" WHERE \"StockRef\" = 'GONE'"_s);
        db.exec(u"INSERT INTO \"Stock\" (\"RecordNo\", \"StockRef\") VALUES (5000, 'FAR')"_s);
        db.exec(
            u"INSERT INTO \"Supplier\" (\"SupplierID\", \"AddressLine1\", \"AddressLine5\", \"Telephone\") "
            u"VALUES ('V1', 'Nörth Road Depot', 'Übersee', '+49 30 1234')"_s);
        // Tabs, line ends, backslashes and what reads like a NULL marker, as they are.
        db.exec(u"INSERT INTO \"Supplier\" (\"SupplierID\", \"Telephone\", \"Fax\") VALUES ('V2', ?, ?)"_s,
                {u"01\t23\r\n45\\n"_s, u"\\N"_s});
        for (int i = 1; i <= 1200; ++i) {
            const QString date = QDate(2020, 1, 1).addDays(i).toString(u"yyyy/MM/dd"_s);
            const QString id = i % 2 ? u"K100"_s : u"日本-7"_s;
            db.exec(u"INSERT INTO \"StockTransactions\" (\"StockId\", \"Date\", \"QuantityReceived\", "
                    u"\"Comment\", \"StockDateID\") VALUES (?, ?, ?, ?, ?)"_s,
                    {id, date, i * 0.5, i % 7 ? u""_s : longComment, QString(id + date)});
        }
        db.exec(u"DELETE FROM \"StockTransactions\" WHERE \"RecordNo\" = 3"_s);
    });
}

// Every record of every table, numbers by value: what a copy must give back exactly.
QStringList contents(Database& db) {
    QStringList rows;
    for (const TableInfo* table : Schema::tables()) {
        QSqlQuery query = db.exec(u"SELECT * FROM \"%1\" ORDER BY \"RecordNo\""_s.arg(table->name));
        while (query.next()) {
            QStringList values{table->name, query.value(u"RecordNo"_s).toString()};
            for (const ColumnInfo& column : table->columns) {
                const QVariant value = query.value(column.name);
                values.append(column.type == ColumnType::Number ? QString::number(value.toDouble(), 'g', 17)
                                                                : value.toString());
            }
            rows.append(values.join(u'|'));
        }
    }
    return rows;
}

// The record counts the database keeps (those not 0), and the same counted from the records: a
// copy leaves them equal, whether the target's triggers counted record by record (a file) or
// statement by statement (a server).
QStringList keptCounts(Database& db) {
    QStringList counts;
    QSqlQuery query =
        db.exec(u"SELECT \"List\", \"Vendor\", \"Records\" FROM \"RecordCounts\" WHERE \"Records\" <> 0"_s);
    while (query.next())
        counts.append(u"%1|%2|%3"_s.arg(query.value(0).toString(), query.value(1).toString(),
                                        query.value(2).toString()));
    counts.sort();
    return counts;
}
QStringList countedCounts(Database& db) {
    QStringList counts;
    for (const char* list : {"Stock", "Supplier"}) {
        QSqlQuery query = db.exec(u"SELECT count(*) FROM \"%1\""_s.arg(QLatin1String(list)));
        if (query.next() && query.value(0).toLongLong() != 0)
            counts.append(u"%1||%2"_s.arg(QLatin1String(list), query.value(0).toString()));
    }
    QSqlQuery query = db.exec(u"SELECT \"Supplier\", count(*) FROM \"Stock\" GROUP BY \"Supplier\""_s);
    while (query.next())
        counts.append(u"StockSupplier|%1|%2"_s.arg(query.value(0).toString(), query.value(1).toString()));
    counts.sort();
    return counts;
}

qint64 nextStockNumber(Database& db) {
    db.exec(u"INSERT INTO \"Stock\" (\"StockRef\") VALUES ('NEW')"_s);
    QSqlQuery query = db.exec(u"SELECT \"RecordNo\" FROM \"Stock\" WHERE \"StockRef\" = 'NEW'"_s);
    return query.next() ? query.value(0).toLongLong() : -1;
}

// True when nothing of the program is at the place: no file (nor a file being built beside
// it), or no table on the server.
bool leftNothing(const Place& place) {
    if (place.location().isFile())
        return QDir(place.folder()).entryList(QDir::Files | QDir::Hidden).isEmpty();
    return !Databases::exists(place.location());
}

DatabaseCopy::Result copyTo(Database& source, const DatabaseLocation& target,
                            const DatabaseCopy::Progress& progress = {}) {
    return DatabaseCopy::copy(source, target, progress);
}

} // namespace

class DatabaseCopyTest : public QObject {
    Q_OBJECT
private slots:
    void copiesEveryRecord_data() {
        QTest::addColumn<bool>("sourceOnServer");
        QTest::addColumn<bool>("targetOnServer");
        QTest::newRow("file to file") << false << false;
        QTest::newRow("file to server") << false << true;
        QTest::newRow("server to file") << true << false;
        QTest::newRow("server to server") << true << true;
    }
    // Every record arrives equal, with its record number; the target's numbering goes on after
    // the highest; a second copy into the filled target is refused and changes nothing.
    void copiesEveryRecord() {
        QFETCH(bool, sourceOnServer);
        QFETCH(bool, targetOnServer);
        if (sourceOnServer || targetOnServer)
            NEEDS_SERVER();
        Place from(sourceOnServer);
        Place to(targetOnServer);
        const std::shared_ptr<Database> source = Databases::create(from.location());
        fillSource(*source);
        const QStringList before = contents(*source);

        // Told of every record: a progress window looks at its clock once every so many calls.
        qint64 lastDone = 0;
        qint64 widestStep = 0;
        const DatabaseCopy::Result result = copyTo(*source, to.location(), [&](qint64 done, qint64 total) {
            widestStep = std::max(widestStep, done - lastDone);
            lastDone = done;
            return done <= total;
        });
        QVERIFY2(result.copied(), qPrintable(result.message));
        QVERIFY(result.created);
        QCOMPARE(result.tables.size(), 3);
        QCOMPARE(result.tables.at(0).records, 5);
        QCOMPARE(result.tables.at(1).records, 2);
        QCOMPARE(result.tables.at(2).records, 1199);
        QCOMPARE(lastDone, 1206);
        QCOMPARE(widestStep, 1);

        const std::shared_ptr<Database> target = Databases::open(to.location());
        QCOMPARE(contents(*target), before);
        QCOMPARE(keptCounts(*target), countedCounts(*source));
        QCOMPARE(nextStockNumber(*target), 5001);
        QCOMPARE(keptCounts(*target), countedCounts(*target));
        QCOMPARE(contents(*source), before);

        const QStringList filled = contents(*target);
        const DatabaseCopy::Result again = copyTo(*source, to.location());
        QCOMPARE(again.outcome, Outcome::Refused);
        QVERIFY2(again.message.contains(u"already holds records (6 stock items, 2 vendors, 1199 "
                                        u"goods-received lines)"_s),
                 qPrintable(again.message));
        QCOMPARE(contents(*target), filled);
    }

    // A database with the tables but without records is used as it is.
    void emptyTablesAreUsed() {
        Place from(TestEngine::onServer());
        Place to(TestEngine::onServer());
        const std::shared_ptr<Database> source = Databases::create(from.location());
        fillSource(*source);
        Databases::create(to.location()).reset();
        const DatabaseCopy::Result result = copyTo(*source, to.location());
        QVERIFY2(result.copied(), qPrintable(result.message));
        QVERIFY(!result.created);
        const std::shared_ptr<Database> target = Databases::open(to.location());
        QCOMPARE(contents(*target), contents(*source));
        QCOMPARE(keptCounts(*target), countedCounts(*source));
    }

    void sourceItselfIsRefused_data() {
        QTest::addColumn<QString>("form");
        QTest::newRow("same path") << u"same"_s;
        if (TestEngine::onServer()) {
            QTest::newRow("another URI form") << u"uri"_s;
        } else {
            QTest::newRow("through ./") << u"dot"_s;
            QTest::newRow("through a link") << u"link"_s;
        }
    }
    void sourceItselfIsRefused() {
        QFETCH(QString, form);
        Place from(TestEngine::onServer());
        const std::shared_ptr<Database> source = Databases::create(from.location());
        fillSource(*source);
        const QStringList before = contents(*source);
        DatabaseLocation target = from.location();
        if (form == u"dot")
            target = DatabaseLocation::file(from.folder() + u"/./copy.db"_s);
        if (form == u"link") {
            const QString link = from.folder() + u"/link.db"_s;
            QVERIFY(QFile::link(from.location().text(), link));
            target = DatabaseLocation::file(link);
        }
        if (form == u"uri") {
            const QUrl base(TestEngine::serverBase());
            target = DatabaseLocation::server(u"postgresql:///%1?host=%2&port=%3&user=%4"_s.arg(
                from.server()->name(), base.host(), QString::number(base.port(5432)), base.userName()));
        }
        const DatabaseCopy::Result result = copyTo(*source, target);
        QCOMPARE(result.outcome, Outcome::Refused);
        QVERIFY2(result.message.contains(u"cannot be copied into itself"_s), qPrintable(result.message));
        QCOMPARE(contents(*source), before);
    }

    // Held records would stay held on the target: refused, naming each holder and how many.
    void heldRecordsAreRefused() {
        Place from(TestEngine::onServer());
        Place to(TestEngine::onServer());
        const std::shared_ptr<Database> source = Databases::create(from.location());
        fillSource(*source);
        source->exec(u"UPDATE \"Stock\" SET \"Lock\" = 'AB' WHERE \"StockRef\" IN ('K100', 'k200')"_s);
        source->exec(u"UPDATE \"Supplier\" SET \"Lock\" = 'C' WHERE \"SupplierID\" = 'V2'"_s);
        const DatabaseCopy::Result result = copyTo(*source, to.location());
        QCOMPARE(result.outcome, Outcome::Refused);
        QVERIFY2(result.message.contains(u"\"AB\" holds 2 stock items; \"C\" holds 1 vendor"_s),
                 qPrintable(result.message));
        QVERIFY(leftNothing(to));
    }

    void failureOrStopLeavesNoTarget_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("stopped, new target") << u"stop"_s << false;
        QTest::newRow("stopped, empty target") << u"stop"_s << true;
        QTest::newRow("failure mid-way, new target") << u"throw"_s << false;
        QTest::newRow("engine error on an insert, empty target") << u"trigger"_s << true;
        QTest::newRow("list counts wrong at the target, empty target") << u"counts"_s << true;
    }
    // A new file is removed, tables the copy made are dropped, tables that were there empty are
    // empty again (a stale count kept there stays as it was: the copy is refused because of it).
    void failureOrStopLeavesNoTarget() {
        QFETCH(QString, how);
        QFETCH(bool, targetExists);
        Place from(TestEngine::onServer());
        Place to(TestEngine::onServer());
        const std::shared_ptr<Database> source = Databases::create(from.location());
        fillSource(*source);
        if (targetExists) {
            const std::shared_ptr<Database> empty = Databases::create(to.location());
            if (how == u"trigger") {
                if (to.location().isServer()) {
                    empty->exec(
                        u"CREATE FUNCTION ic_fail() RETURNS trigger AS $$ BEGIN IF NEW.\"RecordNo\" = "
                        u"900 THEN RAISE EXCEPTION 'injected failure'; END IF; RETURN NEW; END $$ "
                        u"LANGUAGE plpgsql"_s);
                    empty->exec(u"CREATE TRIGGER ic_fail BEFORE INSERT ON \"StockTransactions\" FOR EACH ROW "
                                u"EXECUTE FUNCTION ic_fail()"_s);
                } else {
                    empty->exec(
                        u"CREATE TRIGGER ic_fail BEFORE INSERT ON \"StockTransactions\" WHEN "
                        u"NEW.\"RecordNo\" = 900 BEGIN SELECT RAISE(ABORT, 'injected failure'); END"_s);
                }
            }
            if (how == u"counts")
                empty->exec(u"INSERT INTO \"RecordCounts\" (\"List\", \"Vendor\", \"Records\") "
                            u"VALUES ('StockSupplier', 'V9', 5)"_s);
        }
        const DatabaseCopy::Result result = copyTo(*source, to.location(), [&](qint64 done, qint64) {
            if (how == u"throw" && done >= 1024)
                throw StoreError(StoreError::Kind::Engine, u"injected failure"_s);
            return !(how == u"stop" && done >= 1024);
        });
        QCOMPARE(result.outcome, how == u"stop" ? Outcome::Stopped : Outcome::Failed);
        QVERIFY(result.message.contains(to.location().shown()));
        if (how == u"throw" || how == u"trigger")
            QVERIFY2(result.message.contains(u"injected failure"_s), qPrintable(result.message));
        if (how == u"counts")
            QVERIFY2(result.message.contains(u"record counts"_s), qPrintable(result.message));
        if (targetExists) {
            const std::shared_ptr<Database> target = Databases::open(to.location());
            QCOMPARE(contents(*target), QStringList());
            QCOMPARE(keptCounts(*target),
                     how == u"counts" ? QStringList{u"StockSupplier|V9|5"_s} : QStringList());
            // The counts are checked after the numbering was moved on, which a server does not
            // take back: only a target whose counts were wrong before the copy meets this.
            const bool movedOn = how == u"counts" && to.location().isServer();
            QCOMPARE(nextStockNumber(*target), movedOn ? 5001 : 1);
        } else {
            QVERIFY(leftNothing(to));
        }
    }

    void stoppedWhileATableIsWritten_data() {
        QTest::addColumn<bool>("throws");
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("stopped, new target") << false << false;
        QTest::newRow("failure, new target") << true << false;
        QTest::newRow("stopped, empty target") << false << true;
        QTest::newRow("failure, empty target") << true << true;
    }
    // The goods lines are the most records: a stop or a failure while they are written (told
    // again and again with the records of the tables before them) ends the copy there, and
    // nothing is left.
    void stoppedWhileATableIsWritten() {
        QFETCH(bool, throws);
        QFETCH(bool, targetExists);
        Place from(TestEngine::onServer());
        Place to(TestEngine::onServer());
        const std::shared_ptr<Database> source = Databases::create(from.location());
        fillSource(*source);
        if (targetExists)
            Databases::create(to.location()).reset();
        constexpr qint64 beforeLines = 7; // 5 stock items, 2 vendors
        int toldBeforeLines = 0;
        qint64 lastDone = 0;
        const DatabaseCopy::Result result = copyTo(*source, to.location(), [&](qint64 done, qint64) {
            lastDone = done;
            if (done == beforeLines)
                ++toldBeforeLines;
            const bool stop = done > beforeLines || toldBeforeLines > 2;
            if (stop && throws)
                throw StoreError(StoreError::Kind::Engine, u"injected failure"_s);
            return !stop;
        });
        QCOMPARE(result.outcome, throws ? Outcome::Failed : Outcome::Stopped);
        if (throws)
            QVERIFY2(result.message.contains(u"injected failure"_s), qPrintable(result.message));
        // A file into a file is written table by table inside the SQLite library, and told of
        // its records afterwards: the stop came while the lines were written.
        if (from.location().isFile() && to.location().isFile())
            QCOMPARE(lastDone, beforeLines);
        if (!targetExists) {
            QVERIFY(leftNothing(to));
            return;
        }
        // Empty as it was, and keeping its counts as records are added.
        const std::shared_ptr<Database> target = Databases::open(to.location());
        QCOMPARE(contents(*target), QStringList());
        QCOMPARE(keptCounts(*target), QStringList());
        QCOMPARE(nextStockNumber(*target), 1);
        QCOMPARE(keptCounts(*target), countedCounts(*target));
    }

    // A source whose table keeps its columns in another order (a file made by an earlier tool):
    // every value lands in the column of its name.
    void columnsInAnotherOrderAreCopiedByName() {
        if (TestEngine::onServer())
            QSKIP("a file made by hand");
        Place from(false);
        Place to(false);
        {
            const std::shared_ptr<Database> made = Databases::create(from.location());
            fillSource(*made);
            made->transaction([&] {
                made->exec(u"CREATE TABLE \"Reordered\" AS SELECT \"Comment\", \"StockDateID\", "
                           u"\"QuantityReceived\", \"RecordNo\", \"Date\", \"StockId\" FROM "
                           u"\"StockTransactions\""_s);
                made->exec(u"DROP TABLE \"StockTransactions\""_s);
                made->exec(u"ALTER TABLE \"Reordered\" RENAME TO \"StockTransactions\""_s);
            });
        }
        const std::shared_ptr<Database> source = Databases::open(from.location());
        const DatabaseCopy::Result result = copyTo(*source, to.location());
        QVERIFY2(result.copied(), qPrintable(result.message));
        const std::shared_ptr<Database> target = Databases::open(to.location());
        QCOMPARE(contents(*target), contents(*source));
    }

    // A target that cannot be reached or opened: one message naming it, nothing written.
    void unusableTargetIsOneClearMessage() {
        Place from(TestEngine::onServer());
        const std::shared_ptr<Database> source = Databases::create(from.location());
        fillSource(*source);
        QTemporaryDir dir;
        const QString text = dir.filePath(u"notes.txt"_s);
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a database\n");
        file.close();
        const QList<DatabaseLocation> targets{
            DatabaseLocation::file(dir.filePath(u"no/such/folder/copy.db"_s)), DatabaseLocation::file(text),
            DatabaseLocation::server(u"postgresql://127.0.0.1:1/none"_s)};
        for (const DatabaseLocation& target : targets) {
            const DatabaseCopy::Result result = copyTo(*source, target);
            QVERIFY(!result.copied());
            QVERIFY2(result.message.contains(target.shown()), qPrintable(result.message));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"notes.txt"_s});
    }
};

QTEST_GUILESS_MAIN(DatabaseCopyTest)
#include "tst_databasecopy.moc"
