/*
 * Tests the --check-database diagnostic in two ways. One starts the built program as a child
 * process without display variables and reads its exit code, stdout and stderr. The other calls
 * DatabaseCheck::run on a Workstation directly, with a scripted file system examination. Each
 * command-line row first puts a fresh temporary program folder in one of three states:
 * VUDavarUdo.ini written, VUDavarUdo.ini made as a folder, or nothing. It then passes that folder
 * with --folder. Expected texts write @ for the folder and have it replaced with the
 * native-separator path before matching.
 */
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "program/DatabaseCheck.h"
#include "shell/ScriptedPrompter.h"
#include "shell/SharingNotice.h"
#include "shell/TextFile.h"
#include "shell/Workstation.h"
#include "support/LoopbackSshfs.h"

using namespace Qt::StringLiterals;

namespace {

// exitCode stays -1 when the program did not finish within 30 seconds or did not exit normally, so
// every expected code in the tests then fails the comparison.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// The program itself, as a user starts it at a terminal without a display.
Run runProgram(const QStringList& arguments) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing all three variables leaves the child no display and no forced platform, so the
    // diagnostic must work headless.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(IC_PROGRAM), arguments);
    Run run;
    // On a timeout or a crash, run keeps its defaults; output is read only after a normal exit.
    if (!program.waitForFinished(30000) || program.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = program.exitCode();
    run.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

// A program folder whose VUDavarUdo.ini holds `stored` (none for a null text).
void writeSettings(const QString& folder, const QString& stored) {
    // A null text writes no file at all, which the row for the database not made yet needs; a
    // failed write shows up as a non-empty message in the comparison.
    if (!stored.isNull())
        QCOMPARE(TextFile::writeLine(QDir(folder).filePath(u"VUDavarUdo.ini"_s), stored).message(),
                 QString());
}

} // namespace

// --check-database: whether the workstation's database is on a file system that keeps
// workstations apart, told on the command line with its exit code, no display needed.
class DatabaseCheckTest : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data() {
        QTest::addColumn<QString>("stored"); // VUDavarUdo.ini; @ is the program folder; null: no file
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // a part of stdout; "" for nothing at all
        QTest::addColumn<QString>("err"); // a part of stderr; "" for nothing at all
        const QStringList check{u"--check-database"_s};
        QTest::newRow("the default database, not made yet")
            << QString() << check << 0 << u"DOZazor.mdb is on "_s << QString();
        QTest::newRow("a file by its full path")
            << u"@/shop.mdb"_s << check << 0 << u"shop.mdb is on "_s << QString();
        const QString server = u"postgresql://clerk@stockserver/inventory"_s;
        QTest::newRow("a PostgreSQL server")
            << server << check << 0
            << u"The database %1 is on a PostgreSQL server, which keeps workstations apart itself"_s.arg(
                   server)
            << QString();
        // In these rows, 0 is a finding that keeps workstations apart, 1 a check that failed or
        // found a doubtful file system, and 2 a usage error.
        QTest::newRow("a folder that is not there") << u"@/gone/DOZazor.mdb"_s << check << 1 << QString()
                                                    << u"The folder @/gone of the database does not exist."_s;
        QTest::newRow("settings that cannot be read")
            << u"<folder>"_s << check << 1 << QString() << u"VUDavarUdo.ini is a folder"_s;
        // Both diagnostics together are refused as a usage error with exit code 2 and nothing on
        // stdout.
        QTest::newRow("two diagnostics at once")
            << QString() << QStringList{u"--check-database"_s, u"--check-start"_s} << 2 << QString()
            << u"give one diagnostic: --check-start or --check-database."_s;
    }
    void commandLine() {
        QFETCH(QString, stored);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir folder;
        // at is the folder with native separators and is used only for the expected output, while
        // the settings file gets the path as QTemporaryDir gives it.
        const QString at = QDir::toNativeSeparators(folder.path());
        // The marker <folder> makes VUDavarUdo.ini a directory, so reading the settings fails.
        if (stored == u"<folder>")
            QVERIFY(QDir(folder.path()).mkdir(u"VUDavarUdo.ini"_s));
        else
            writeSettings(folder.path(),
                          stored.isNull() ? stored : QString(stored).replace(u'@', folder.path()));

        // --folder comes after the row's options, so every run reads this temporary folder.
        const Run run = runProgram(options + QStringList{u"--folder"_s, folder.path()});
        QCOMPARE(run.exitCode, exitCode);
        // An empty expectation demands empty output; otherwise the expected text need only appear
        // somewhere in it.
        QVERIFY2(out.isEmpty() ? run.out.isEmpty() : run.out.contains(QString(out).replace(u'@', at)),
                 qPrintable(run.out));
        QVERIFY2(err.isEmpty() ? run.err.isEmpty() : run.err.contains(QString(err).replace(u'@', at)),
                 qPrintable(run.err));
    }

    // A file system that may not keep workstations apart: the notice the windows show, why, and 1.
    void doubtfulFileSystem() {
        QTemporaryDir folder;
        ScriptedPrompter prompter;
        Workstation ws(folder.path(), prompter);
        // Replacing the examine function lets the check meet a 9p classification with no real
        // mount behind it.
        ws.sharingNotice().setExamine([](const QString&) {
            return FileSystems::Examined{FileSystems::classifyLinux(0x01021997, u"9p"), {}};
        });
        // Called directly, the check hands back its exit code and texts instead of printing them.
        const DatabaseCheck::Report report = DatabaseCheck::run(ws);
        QCOMPARE(report.exitCode, 1);
        const QStringList lines = report.out.split(u'\n');
        // The first of the three parts must equal findingText for the default database path and
        // the same classification.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), FileSystems::findingText(ws.filePath(u"DOZazor.mdb"_s),
                                                       FileSystems::classifyLinux(0x01021997, u"9p")));
        QVERIFY2(lines.at(1).startsWith(u"Why: a 9P share"), qPrintable(lines.at(1)));
        QCOMPARE(report.err, QString());
        // The check only reports; it shows no prompt.
        QCOMPARE(prompter.shown().size(), 0);
    }

    // The program over a loopback sshfs share: the share cannot keep workstations apart.
    void overSshfs() {
        LoopbackSshfs share;
        NEEDS_MOUNTED(share);
        QTemporaryDir folder;
        // The database lies inside the mounted share; as the row for the database not made yet
        // shows, the file itself need not exist.
        const QString database = QDir(share.mountPoint(0)).filePath(u"DOZazor.mdb"_s);
        writeSettings(folder.path(), database);
        const Run run = runProgram({u"--check-database"_s, u"--folder"_s, folder.path()});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.startsWith(u"The database %1 is on a FUSE (sshfs) file system, which may let two "
                                    "workstations change the same records at once"_s.arg(database)),
                 qPrintable(run.out));
    }
};

// QTEST_GUILESS_MAIN makes a core application, so these tests need no display either.
QTEST_GUILESS_MAIN(DatabaseCheckTest)
#include "tst_databasecheck.moc"
