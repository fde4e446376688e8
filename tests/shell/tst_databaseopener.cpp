/*
 * Tests openDatabase, which finds the database named by a workstation's settings and opens it. It
 * asks before creating a missing file, or missing tables on a server, and reports a failure in one
 * message. Each test builds a Workstation or Station on a temporary folder whose ScriptedPrompter
 * supplies Yes or No answers and records every box shown. Further tests cover file systems that
 * may not keep workstations apart, whose examine function is replaced to fake one. Others cover
 * settings that name a folder, an over-long line, a named pipe or a network share path, and
 * failures that must name the file.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "shell/DatabaseOpener.h"
#include "shell/ScriptedPrompter.h"
#include "shell/Settings.h"
#include "shell/SharingNotice.h"
#include "shell/Workstation.h"
#include "store/Database.h"
#include "store/engines/Databases.h"
#include "support/Station.h"
#include "support/TempDatabase.h"
#include "support/TestEngine.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// One prompter serves the tests that build a Workstation directly. Station-based tests use the
// station's own prompter.
class DatabaseOpenerTest : public QObject {
    Q_OBJECT

    ScriptedPrompter prompter_;

private slots:
    // Cleared so answers and messages left by one test do not reach the next.
    void init() { prompter_.clear(); }

    void missingDatabaseIsCreatedOnlyWhenTheUserSaysYes() {
        QTemporaryDir dir;
        Workstation ws(dir.path(), prompter_);
        // The database file expected when the settings name none.
        const QString location = ws.filePath(QStringLiteral("DOZazor.mdb"));

        prompter_.answerMessage(Prompter::NoPressed);
        // With No, nothing is opened and no file is made; the one box shown names the place.
        QCOMPARE(openDatabase(ws), nullptr);
        QCOMPARE(prompter_.shown().size(), 1);
        QVERIFY(prompter_.shown().first().prompt.contains(location));
        QCOMPARE(prompter_.shown().first().buttons & 0xF, 4); // Yes and No
        QVERIFY(!QFile::exists(location));

        prompter_.clear();
        prompter_.answerMessage(Prompter::YesPressed);
        std::shared_ptr<Database> created = openDatabase(ws);
        QVERIFY(created);
        QCOMPARE(created->location().text(), location);
        QVERIFY(QFile::exists(location));
        // The only message is the question: creating the file shows nothing further.
        QCOMPARE(prompter_.messages().size(), 1);

        // From now on it is simply opened.
        prompter_.clear();
        std::shared_ptr<Database> opened = openDatabase(ws);
        QVERIFY(opened);
        QCOMPARE(prompter_.messages(), QStringList());
    }

    // A database file on a file system that may not keep workstations apart: the first window that
    // opens it in a run says so once, with OK, and the database opens all the same; each workstation
    // has a run of its own. A database on a server has no file system of ours and is never reported.
    void doubtfulFileSystemIsReportedOncePerRun() {
        const TempDatabase database;
        Station first(database.path(), QStringLiteral("A"));
        Station second(database.path(), QStringLiteral("B"));
        // Replaces the real check of the disk, so both stations see an sshfs file system wherever
        // the temporary file really is.
        const auto sshfs = [](const QString&) {
            return FileSystems::Examined{FileSystems::classifyLinux(0x65735546, u"fuse.sshfs"), {}};
        };
        first.ws().sharingNotice().setExamine(sshfs);
        second.ws().sharingNotice().setExamine(sshfs);

        // Three windows of the first workstation in one run: the notice is still expected only
        // once.
        for (int window = 0; window < 3; ++window)
            QVERIFY(openDatabase(first.ws()));
        QVERIFY(openDatabase(second.ws()));

        const QStringList notice{
            QStringLiteral(
                "The database %1 is on a FUSE (sshfs) file system, which may let two workstations "
                "change the same records at once and damage the file. Put it on a share that passes "
                "on file locks (a Windows or Samba share, NFS with locking) or move the data to a "
                "PostgreSQL server (Utilities, Copy Database).")
                .arg(database.location().shown())};
        // A database on a server is never examined, so no notice at all is expected there.
        const QStringList expected = TestEngine::onServer() ? QStringList() : notice;
        for (Station* station : {&first, &second}) {
            QCOMPARE(station->prompter().messages(), expected);
            if (!expected.isEmpty())
                QCOMPARE(station->prompter().shown().first().buttons, int(Prompter::OkExclamation));
        }
    }

    // A database file on this computer's own disk is opened without a word about it.
    void localFileSystemIsNotReported() {
        SKIP_ON_SERVER("about the file system of a database file");
        const TempDatabase database;
        // The real examine is used here, so the temporary file must be on a local disk.
        QCOMPARE(FileSystems::examine(database.path()).finding.sharing, FileSystems::Sharing::Local);
        Station station(database.path(), QStringLiteral("A"));
        QVERIFY(openDatabase(station.ws()));
        QCOMPARE(station.prompter().messages(), QStringList());
    }

    // A database on a server without this program's tables: the tables are made there when the
    // user says yes, never the database itself.
    void serverDatabaseGetsItsTablesOnlyWhenTheUserSaysYes() {
        NEEDS_SERVER();
        const TestEngine::ServerDatabase empty;
        QTemporaryDir dir;
        Workstation ws(dir.path(), prompter_);
        // The settings point at a server database that has none of the program's tables.
        QVERIFY(Settings::writeDatabaseText(ws, empty.uri()).ok());

        prompter_.answerMessage(Prompter::NoPressed);
        QCOMPARE(openDatabase(ws), nullptr);
        QCOMPARE(prompter_.messages(),
                 QStringList{
                     QStringLiteral("The database %1 has none of this program's tables.\nCreate them there?")
                         .arg(empty.uri())});
        // With No, the server database still has no tables of the program.
        QVERIFY(!Databases::exists(DatabaseLocation::server(empty.uri())));

        prompter_.clear();
        prompter_.answerMessage(Prompter::YesPressed);
        QVERIFY(openDatabase(ws));
        prompter_.clear();
        // With the tables made, the next open asks nothing.
        QVERIFY(openDatabase(ws));
        QCOMPARE(prompter_.messages(), QStringList());
    }

    // Settings that name no usable file open nothing: not the default database (although it
    // is there), not a file of the literal name, and no question about creating one.
    void settingsThatNameNoUsableFile_data() {
        QTest::addColumn<QString>("kind"); // what VUDavarUdo.ini is
        QTest::addColumn<QString>("said"); // in the one message shown
        QTest::newRow("a folder") << "folder"
                                  << "VUDavarUdo.ini is a folder";
        QTest::newRow("a line beyond 64 KB") << "long"
                                             << "VUDavarUdo.ini is longer than 65536 bytes";
#ifdef Q_OS_UNIX
        QTest::newRow("a named pipe") << "fifo"
                                      << "VUDavarUdo.ini is a named pipe";
#endif
#ifndef Q_OS_WIN
        QTest::newRow("a Windows network share")
            << "share"
            << "Mount the share on this computer and set the database path to the file in the mounted "
               "folder (for example /mnt/server/share/stock/DOZazor.mdb)";
#endif
    }
    void settingsThatNameNoUsableFile() {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        QTemporaryDir dir;
        Workstation ws(dir.path(), prompter_);
        // The default file exists, so a fallback to it would open a database; each case must still
        // return null.
        Databases::create(DatabaseLocation::file(ws.filePath(QStringLiteral("DOZazor.mdb"))));
        const QString settings = ws.filePath(QStringLiteral("VUDavarUdo.ini"));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("VUDavarUdo.ini")));
        } else if (kind == QLatin1String("long")) {
            // A 10 MB line, well past the 65536-byte limit named in the message.
            QVERIFY(Settings::writeDatabaseText(ws, QString(10 * 1024 * 1024, u'x')).ok());
        } else if (kind == QLatin1String("share")) {
            // A Windows share path, which outside Windows cannot be opened as it stands.
            QVERIFY(Settings::writeDatabaseText(ws, QStringLiteral("\\\\server\\share\\stock\\DOZazor.mdb"))
                        .ok());
        } else {
#ifdef Q_OS_UNIX
            // The settings file is made a named pipe, which reading would otherwise wait on.
            QCOMPARE(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
#endif
        }
        // Listings taken before, to prove afterwards that no file was made in the workstation
        // folder or, under the literal name, in the current folder.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QStringList current = QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        QCOMPARE(openDatabase(ws), nullptr);
        QCOMPARE(prompter_.messages().size(), 1);
        QVERIFY2(prompter_.messages().first().contains(said), qPrintable(prompter_.messages().first()));
        QCOMPARE(prompter_.shown().first().buttons, int(Prompter::OkExclamation));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), current);
    }

    void failuresAreShownOnceNamingTheFile_data() {
        QTest::addColumn<QString>("stored");      // the line of VUDavarUdo.ini; %1 = program folder
        QTest::addColumn<QByteArray>("contents"); // of the file at that place; "<none>": no file
        QTest::addColumn<bool>("answerYes");
        QTest::newRow("not a database")
            << "junk.mdb" << QByteArray("not a database at all, just text") << false;
        QTest::newRow("empty file") << "empty.mdb" << QByteArray() << false;
        QTest::newRow("empty line: the folder") << "" << QByteArray("<none>") << false;
        // The database's folder is missing: the user is asked and answers Yes, and creating the
        // file then fails, so two messages are expected.
        QTest::newRow("folder to create in is missing")
            << "%1/no such folder/DOZazor.mdb" << QByteArray("<none>") << true;
    }
    void failuresAreShownOnceNamingTheFile() {
        QFETCH(QString, stored);
        QFETCH(QByteArray, contents);
        QFETCH(bool, answerYes);
        QTemporaryDir dir;
        Workstation ws(dir.path(), prompter_);
        if (stored.contains(QLatin1String("%1")))
            stored = stored.arg(dir.path());
        QVERIFY(Settings::writeDatabaseText(ws, stored).ok());
        // The place the settings resolve to, which the final message must name.
        const QString location = Settings::databaseLocation(ws)->text();
        if (contents != "<none>") {
            QFile file(location);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        if (answerYes)
            prompter_.answerMessage(Prompter::YesPressed);

        QCOMPARE(openDatabase(ws), nullptr);
        const QStringList messages = prompter_.messages();
        QCOMPARE(messages.size(), answerYes ? 2 : 1);
        // The name may be shown with native or with forward separators; either passes.
        QVERIFY2(messages.last().contains(QDir::toNativeSeparators(location)) ||
                     messages.last().contains(location),
                 qPrintable(messages.last()));
        if (contents != "<none>") {
            QFile file(location);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), contents); // nothing written to a file that is not ours
        }
    }
};

QTEST_MAIN(DatabaseOpenerTest)
#include "tst_databaseopener.moc"
