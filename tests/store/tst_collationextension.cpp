/*
 * Runs the sqlite3 tool as a child process on a temporary database file and compares what it
 * prints with what the program reads. Each test fills the database through the program, then calls
 * the tool with or without the collation extension and checks its exit code and output lines. One
 * test expects lookups, ordering and a record the tool adds to agree both ways; the other expects
 * the tool to fail on key comparison when the extension is not loaded.
 */
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

#include "support/TempDatabase.h"
#include "support/TestEngine.h"

using namespace Qt::StringLiterals;

// The key collation as an extension of the sqlite3 tool: with it loaded, an administrator can
// check, query and change a database of this program, in the program's own key order.
class CollationExtensionTest : public QObject {
    Q_OBJECT

    // Runs the sqlite3 tool on `database` with `sql`, the extension loaded first when asked.
    static QProcess* sqlite3(QObject* owner, const QString& database, const QString& sql, bool load) {
        auto* process = new QProcess(owner);
        QStringList arguments;
        // "-cmd" runs the load before the SQL argument, so every statement already has the
        // collation; "-bail" makes the first error end the run with a nonzero exit code, which the
        // tests check.
        if (load)
            arguments << u"-cmd"_s << u".load "_s + QStringLiteral(IC_ICASE_EXTENSION);
        arguments << u"-bail"_s << database << sql;
        process->start(QStandardPaths::findExecutable(u"sqlite3"_s), arguments);
        // Waits at most 30 seconds; the process has owner as its parent, so it goes when the test
        // object does.
        process->waitForFinished(30000);
        return process;
    }

    static QStringList lines(QProcess* process) {
        // Empty parts are dropped, so the trailing newline adds no entry.
        return QString::fromUtf8(process->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    static QStringList refsInKeyOrder(Database& db) {
        QStringList refs;
        QSqlQuery query = db.exec(u"SELECT StockRef FROM Stock ORDER BY StockRef"_s);
        while (query.next())
            refs << query.value(0).toString();
        return refs;
    }

private slots:
    void initTestCase() {
        SKIP_ON_SERVER("the collation extension is for the sqlite3 tool on a database file");
        QVERIFY2(!QStandardPaths::findExecutable(u"sqlite3"_s).isEmpty(),
                 "the sqlite3 tool is missing (scripts/install-packages.sh installs it)");
    }

    void checksQueriesAndWritesInTheProgramsOrder() {
        TempDatabase made;
        for (const QString& ref : {u"k200"_s, u"Ä100"_s, u"K100"_s, u"zeta"_s, u"ärger"_s, u"a9"_s})
            made.db()->exec(u"INSERT INTO Stock (StockRef, Description) VALUES (?, ?)"_s, {ref, ref});

        QProcess* read =
            sqlite3(this, made.path(),
                    u"PRAGMA integrity_check; SELECT Description FROM Stock WHERE StockRef = 'ä100'; "
                    "SELECT StockRef FROM Stock ORDER BY StockRef;"_s,
                    true);
        QCOMPARE(read->exitCode(), 0);
        // The output comes in three parts: "ok" from the integrity check, the Description found
        // with a key differing in case from the stored 'Ä100', then every ref in the program's own
        // order.
        const QStringList expected = QStringList{u"ok"_s, u"Ä100"_s} + refsInKeyOrder(*made.db());
        QCOMPARE(lines(read), expected);

        // A record the tool adds goes where the program looks for it.
        QProcess* write = sqlite3(this, made.path(), u"INSERT INTO Stock (StockRef) VALUES ('Ö1');"_s, true);
        QCOMPARE(write->exitCode(), 0);
        QSqlQuery found = made.db()->exec(u"SELECT count(*) FROM Stock WHERE StockRef = ?"_s, {u"ö1"_s});
        QVERIFY(found.next());
        QCOMPARE(found.value(0).toInt(), 1);
        found.finish();
        // A clean check after the tool's write shows its index entry sorts as the program's do.
        QSqlQuery check = made.db()->exec(u"PRAGMA integrity_check"_s);
        QVERIFY(check.next());
        QCOMPARE(check.value(0).toString(), u"ok"_s);
    }

    void withoutItTheToolCannotReadTheKeys() {
        TempDatabase made;
        QProcess* read =
            sqlite3(this, made.path(), u"SELECT count(*) FROM Stock WHERE StockRef = 'K1';"_s, false);
        QVERIFY(read->exitCode() != 0);
        QVERIFY(
            QString::fromUtf8(read->readAllStandardError()).contains(u"no such collation sequence: ICASE"_s));
    }
};

QTEST_GUILESS_MAIN(CollationExtensionTest)
#include "tst_collationextension.moc"
