// `--copy-database TARGET`: the options, the report and the exit codes.

#include <QDir>
#include <QSqlQuery>
#include <QtTest>

#include "program/CopyCommand.h"
#include "program/StartOptions.h"
#include "store/engines/Databases.h"
#include "support/Station.h"
#include "support/TempDatabase.h"

using namespace Qt::StringLiterals;

namespace {

// The outcome of one simulated run: the exit code (-1 until set) and the text written to standard
// output and standard error.
struct Ran {
    int code = -1;
    QString out;
    QString err;
};

// Runs the command line in `current` (the current folder), the program folder being `folder`.
Ran runIn(const QString& folder, const QStringList& options, const QString& current = {}) {
    // The program name and --folder come first, as on a real command line; when no current folder
    // is given, the program folder serves, so relative targets resolve there.
    const StartOptions::Start start =
        StartOptions::decide(QStringList{u"inventory-control"_s, u"--folder"_s, folder} + options,
                             {current.isEmpty() ? folder : current, {}});
    Ran ran;
    // When parsing settles on anything but a copy, as the usage errors do, its exit code and text
    // stand for the whole run.
    if (start.action != StartOptions::Action::CopyDatabase) {
        ran.code = start.exitCode();
        ran.err = start.text;
        return ran;
    }
    QTextStream out(&ran.out);
    QTextStream err(&ran.err);
    // CopyCommand writes its report to out and its reasons to err; both land in the Ran strings.
    ran.code = CopyCommand::run(start, out, err);
    return ran;
}

} // namespace

class CopyCommandTest : public QObject {
    Q_OBJECT
private slots:
    void usage_data() {
        QTest::addColumn<QStringList>("options");
        // Each row is a usage error, answered with code 2 and text on stderr: a missing or empty
        // target, two targets, or a copy combined with another action.
        QTest::newRow("no target") << QStringList{u"--copy-database"_s};
        QTest::newRow("empty target") << QStringList{u"--copy-database"_s, u""_s};
        QTest::newRow("two targets") << QStringList{u"--copy-database"_s, u"a"_s, u"--copy-database"_s,
                                                    u"b"_s};
        QTest::newRow("with --import") << QStringList{u"--copy-database"_s, u"a"_s, u"--import"_s, u"f"_s};
        QTest::newRow("with --check-start") << QStringList{u"--copy-database"_s, u"a"_s, u"--check-start"_s};
        QTest::newRow("with --check-database")
            << QStringList{u"--copy-database"_s, u"a"_s, u"--check-database"_s};
    }
    void usage() {
        QFETCH(QStringList, options);
        Station station;
        const Ran ran = runIn(station.folder(), options);
        QCOMPARE(ran.code, 2);
        QVERIFY(!ran.err.isEmpty());
    }

    // A file target is named from the current folder; the report counts every table; a second
    // copy into the filled target is refused with 1 and changes nothing.
    void copiesAndReports() {
        TempDatabase data;
        data.db()->exec(u"INSERT INTO \"Stock\" (\"StockRef\") VALUES ('K1'), ('K2')"_s);
        data.db()->exec(u"INSERT INTO \"Supplier\" (\"SupplierID\") VALUES ('V1')"_s);
        Station station(data.path(), u"AB"_s);
        QTemporaryDir current;

        // The relative name copy.db resolves against current, not against the program folder.
        Ran ran = runIn(station.folder(), {u"--copy-database"_s, u"copy.db"_s}, current.path());
        QCOMPARE(ran.code, 0);
        const QString target = current.filePath(u"copy.db"_s);
        QVERIFY2(ran.out.contains(u"To: %1\n"_s.arg(QDir::toNativeSeparators(target))), qPrintable(ran.out));
        // The report counts each table, says vendor in the singular for 1, and still lists tables
        // holding 0 rows.
        QVERIFY(ran.out.contains(u"2 stock items copied and checked\n"_s));
        QVERIFY(ran.out.contains(u"1 vendor copied and checked\n"_s));
        QVERIFY(ran.out.contains(u"0 goods-received lines copied and checked\n"_s));
        QVERIFY(ran.err.isEmpty());
        const std::shared_ptr<Database> copy = Databases::open(DatabaseLocation::file(target));
        QSqlQuery query = copy->exec(u"SELECT count(*) FROM \"Stock\""_s);
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 2);
        query.finish();

        // The second copy names the same target by its full path and finds it filled.
        ran = runIn(station.folder(), {u"--copy-database"_s, target});
        QCOMPARE(ran.code, 1);
        QVERIFY2(ran.err.contains(u"already holds records (2 stock items, 1 vendor)"_s), qPrintable(ran.err));
    }

    // A source that cannot be opened, a held record: 1, with the reason on stderr.
    void refusals() {
        // A station whose database does not exist; the reason on stderr names the file.
        Station missing(u"nowhere.db"_s, u"A"_s);
        QTemporaryDir dir;
        Ran ran = runIn(missing.folder(), {u"--copy-database"_s, dir.filePath(u"copy.db"_s)});
        QCOMPARE(ran.code, 1);
        QVERIFY2(ran.err.contains(u"nowhere.db"_s), qPrintable(ran.err));

        TempDatabase data;
        // The record K1 is held under the lock characters XY, which blocks the copy.
        data.db()->exec(u"INSERT INTO \"Stock\" (\"StockRef\", \"Lock\") VALUES ('K1', 'XY')"_s);
        Station station(data.path(), u"A"_s);
        ran = runIn(station.folder(), {u"--copy-database"_s, dir.filePath(u"copy.db"_s)});
        QCOMPARE(ran.code, 1);
        QVERIFY2(ran.err.contains(u"\"XY\" holds 1 stock item"_s), qPrintable(ran.err));
        // A refused copy leaves no target file behind.
        QVERIFY(!QFile::exists(dir.filePath(u"copy.db"_s)));
    }
};

// These tests need no GUI, so the application is GUI-less.
QTEST_GUILESS_MAIN(CopyCommandTest)
#include "tst_copycommand.moc"
