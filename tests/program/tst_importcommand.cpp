// `--import FILE [--update] [--dry-run] [--create]`: the options, the report and the exit codes.

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

#include "program/ImportCommand.h"
#include "program/StartOptions.h"
#include "support/Station.h"
#include "support/TempDatabase.h"

using namespace Qt::StringLiterals;

namespace {

// Raw bytes keep the CSV's CRLF line ends; a file that cannot be opened fails the test.
void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct Ran {
    int code = -1;
    QString out;
    QString err;
};

// Parses the options and runs the import in process, as the program would, collecting both streams
// into strings.
Ran runIn(const QString& folder, const QStringList& options) {
    const StartOptions::Start start = StartOptions::decide(
        QStringList{u"inventory-control"_s, u"--folder"_s, folder} + options, {folder, {}});
    Ran ran;
    // Anything other than an import, such as a usage error, ends here with the exit code and text
    // that StartOptions decided, put in err.
    if (start.action != StartOptions::Action::Import) {
        ran.code = start.exitCode();
        ran.err = start.text;
        return ran;
    }
    QTextStream out(&ran.out);
    QTextStream err(&ran.err);
    ran.code = ImportCommand::run(start, out, err);
    return ran;
}

int stockCount(Database& db) {
    QSqlQuery query = db.exec(u"SELECT count(*) FROM \"Stock\""_s);
    // -1 marks a query that returned no row, distinct from any real count.
    return query.next() ? query.value(0).toInt() : -1;
}

// The header and every data line end in a comma, giving eight fields; for example K1,Bolt,1,,0,0,,
// splits into K1, Bolt, 1, an empty Location, 0, 0 and two empty fields.
const QByteArray header = "Stock ID,Description,Quantity,Location,Retail Value,Cost Value,Supplier,\r\n";

} // namespace

class ImportCommandTest : public QObject {
    Q_OBJECT
private slots:
    void usage_data() {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("--update alone") << QStringList{u"--update"_s};
        QTest::newRow("--dry-run alone") << QStringList{u"--dry-run"_s};
        QTest::newRow("two files") << QStringList{u"--import"_s, u"a"_s, u"--import"_s, u"b"_s};
        QTest::newRow("no file") << QStringList{u"--import"_s};
        // A dry run writes nothing, so asking it to create the database as well is a usage error
        // with exit code 2, like the other rows.
        QTest::newRow("dry run that creates")
            << QStringList{u"--import"_s, u"a"_s, u"--dry-run"_s, u"--create"_s};
    }
    void usage() {
        QFETCH(QStringList, options);
        Station station;
        QCOMPARE(runIn(station.folder(), options).code, 2);
    }

    void importsAndReports() {
        TempDatabase data;
        Station station(data.path(), u"AB"_s);
        const QString good = station.file(u"good.csv"_s);
        put(good, header + "K1,Bolt,1,,0,0,,\r\nK2,Nut,2,,0,0,,\r\n");
        const QString bad = station.file(u"bad.csv"_s);
        put(bad, header + "K3,Washer,3,,0,0,,\r\nK4,Pin,many,,0,0,,\r\n");

        // A dry run writes nothing; 0 when nothing was rejected.
        Ran ran = runIn(station.folder(), {u"--import"_s, good, u"--dry-run"_s});
        QCOMPARE(ran.code, 0);
        QVERIFY2(ran.out.contains(u"2 lines checked: 2 new, 0 changed, 0 same, 0 rejected."_s),
                 qPrintable(ran.out));
        QCOMPARE(stockCount(*data.db()), 0);

        ran = runIn(station.folder(), {u"--import"_s, good});
        QCOMPARE(ran.code, 0);
        QVERIFY(ran.out.contains(u"Written: 2 added, 0 updated, 0 held and not updated."_s));
        QCOMPARE(stockCount(*data.db()), 2);

        // Rejected lines are printed, one each; the others are written; the exit code says so.
        ran = runIn(station.folder(), {u"--import"_s, bad, u"--update"_s});
        // With --update, K3 is written and K4 rejected: the count goes from 2 to 3, and the
        // rejection gives exit code 1.
        QCOMPARE(ran.code, 1);
        QVERIFY(ran.out.contains(u"Line 3, Quantity \"many\": it is not a number."_s));
        QCOMPARE(stockCount(*data.db()), 3);

        ran = runIn(station.folder(), {u"--import"_s, bad, u"--dry-run"_s});
        QCOMPARE(ran.code, 1);

        // A missing input file gives 1 and names the file on err.
        ran = runIn(station.folder(), {u"--import"_s, station.file(u"missing.csv"_s)});
        QCOMPARE(ran.code, 1);
        QVERIFY(ran.err.contains(u"missing.csv"_s));
    }

    // A database that does not exist is created only with --create.
    void missingDatabase() {
        SKIP_ON_SERVER("a server database is made by its administrator");
        Station station;
        const QString path = station.file(u"stock.csv"_s);
        put(path, header + "K1,Bolt,1,,0,0,,\r\n");
        Ran ran = runIn(station.folder(), {u"--import"_s, path});
        QCOMPARE(ran.code, 1);
        QVERIFY(ran.err.contains(u"DOZazor.mdb does not exist"_s));
        // The refused import must leave no database file behind.
        QVERIFY(!QFile::exists(station.file(u"DOZazor.mdb"_s)));
        ran = runIn(station.folder(), {u"--import"_s, path, u"--create"_s});
        QCOMPARE(ran.code, 0);
        QVERIFY(QFile::exists(station.file(u"DOZazor.mdb"_s)));
    }
};

QTEST_GUILESS_MAIN(ImportCommandTest)
#include "tst_importcommand.moc"
