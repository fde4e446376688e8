/*
 * Tests how Settings reads and writes the two one-line files RURadi.ini and VUDavarUdo.ini in a
 * workstation's folder. Each test builds a Workstation over the temporary folder dir_ with the
 * shared ScriptedPrompter, writes raw bytes with put, then checks what Settings returns and what
 * reached the prompter. Both members live for the whole test object, so init clears the files and
 * the prompter's messages before every test.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "shell/ScriptedPrompter.h"
#include "shell/Settings.h"
#include "shell/Workstation.h"

using namespace Qt::StringLiterals;

class SettingsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Collects the messages Settings shows; tests count them, so init must clear them first.
    ScriptedPrompter prompter_;

    void put(const QString& name, const QByteArray& bytes) {
        QFile file(dir_.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A missing file yields "<missing>" rather than empty bytes, so a file that was never written
    // cannot pass for an empty one.
    QByteArray bytesOf(const QString& name) const {
        QFile file(dir_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private slots:
    // Removes each name both as a file and as a folder, because unreadableFiles leaves folders,
    // pipes or long files under these names that would confuse later tests.
    void init() {
        for (const QString& name : {QStringLiteral("RURadi.ini"), QStringLiteral("VUDavarUdo.ini")}) {
            QFile::remove(dir_.filePath(name));
            QDir(dir_.filePath(name)).removeRecursively();
        }
        prompter_.clear();
    }

    void readsFirstLineOnly_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        // Only the line end is stripped: trailing blanks, even a line of only blanks, come back as
        // they are.
        QTest::newRow("CR LF") << QByteArray("AB\r\n") << "AB";
        QTest::newRow("trailing blank kept") << QByteArray("AB \r\n") << "AB ";
        QTest::newRow("three blanks") << QByteArray("   \r\n") << "   ";
        QTest::newRow("later lines ignored") << QByteArray("AB\r\nXY\r\n") << "AB";
        QTest::newRow("no line end") << QByteArray("AB") << "AB";
        QTest::newRow("empty file") << QByteArray() << "";
        // The byte 0xC5 followed by 'B' is not valid UTF-8, so the line must be read as
        // Windows-1252 to give Å.
        QTest::newRow("windows-1252") << QByteArray("\xC5"
                                                    "B\r\n")
                                      << QStringLiteral(u"ÅB");
        // Written by an editor that marks its files as UTF-8 but saved in the Windows code page.
        QTest::newRow("byte order mark, then windows-1252") << QByteArray("\xEF\xBB\xBF"
                                                                          "Donn\xE9"
                                                                          "es.mdb\r\n")
                                                            << QStringLiteral(u"Données.mdb");
    }
    void readsFirstLineOnly() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        Workstation ws(dir_.path(), prompter_);
        put(QStringLiteral("RURadi.ini"), bytes);
        put(QStringLiteral("VUDavarUdo.ini"), bytes);
        // Both files hold the same bytes, so the lock characters and the database text must decode
        // alike, with no error reported.
        QCOMPARE(Settings::lockCharacters(ws), std::optional<QString>(line));
        QCOMPARE(Settings::databaseText(ws).text, line);
        QCOMPARE(Settings::databaseText(ws).error, QString());
    }

    void missingFiles() {
        Workstation ws(dir_.path(), prompter_);
        // With neither file present there are no lock characters, the database falls back to
        // DOZazor.mdb in the workstation folder, and nothing is shown.
        QCOMPARE(Settings::lockCharacters(ws), std::nullopt);
        QCOMPARE(Settings::databaseText(ws).text, QStringLiteral("DOZazor.mdb"));
        QCOMPARE(Settings::databaseLocation(ws)->text(), ws.filePath(QStringLiteral("DOZazor.mdb")));
        QCOMPARE(prompter_.messages(), QStringList());
    }

    // A settings file that is there but cannot be read is never taken for a missing one: the
    // workstation would use (or offer to create) the default database instead of its own.
    void unreadableFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << u"folder"_s;
        // 100 KB of 'x' with no line end, so the first line never ends within 64 KB.
        QTest::newRow("line beyond 64 KB") << u"long"_s;
#ifdef Q_OS_UNIX
        QTest::newRow("named pipe") << u"fifo"_s;
#endif
    }
    void unreadableFiles() {
        QFETCH(QString, kind);
        for (const char* name : {"RURadi.ini", "VUDavarUdo.ini"}) {
            const QString file = dir_.filePath(QLatin1String(name));
            if (kind == u"folder")
                QVERIFY(QDir(dir_.path()).mkdir(QLatin1String(name)));
            else if (kind == u"long")
                put(QLatin1String(name), QByteArray(100 * 1024, 'x'));
#ifdef Q_OS_UNIX
            else
                QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
#endif
        }
        Workstation ws(dir_.path(), prompter_);
        // Across all these calls exactly one message reaches the prompter, and it names
        // VUDavarUdo.ini.
        QCOMPARE(Settings::lockCharacters(ws), std::nullopt);
        const QString file = ws.filePath(QStringLiteral("VUDavarUdo.ini"));
        QVERIFY(Settings::databaseText(ws).text.isEmpty());
        QVERIFY(Settings::databaseText(ws).error.contains(file));
        QCOMPARE(Settings::databaseLocation(ws), std::nullopt);
        QCOMPARE(prompter_.messages().size(), 1);
        QVERIFY2(prompter_.messages().first().contains(file), qPrintable(prompter_.messages().first()));
    }

    void writesOneLineWithCrLf() {
        Workstation ws(dir_.path(), prompter_);
        QVERIFY(Settings::writeLockCharacters(ws, QStringLiteral("A ")).ok());
        QCOMPARE(bytesOf(QStringLiteral("RURadi.ini")), QByteArray("A \r\n"));
        QCOMPARE(Settings::lockCharacters(ws), std::optional<QString>(QStringLiteral("A ")));

        put(QStringLiteral("VUDavarUdo.ini"), "old.mdb\r\nsecond line\r\n");
        // The old file had two lines; the write replaces all of it with the single new line ending
        // in CR LF.
        QVERIFY(Settings::writeDatabaseText(ws, QStringLiteral("C:\\Data\\DOZazor.mdb")).ok());
        QCOMPARE(bytesOf(QStringLiteral("VUDavarUdo.ini")), QByteArray("C:\\Data\\DOZazor.mdb\r\n"));
        QCOMPARE(Settings::databaseLocation(ws)->text(), QStringLiteral("C:\\Data\\DOZazor.mdb"));
    }

    void writeFailureNamesTheFile() {
        QTemporaryDir other;
        // The folder "gone" is never created, so opening RURadi.ini for writing fails and the
        // result must name its full path.
        Workstation ws(other.filePath(QStringLiteral("gone")), prompter_);
        const FileResult written = Settings::writeLockCharacters(ws, QStringLiteral("AB"));
        QVERIFY(!written.ok());
        QVERIFY2(written.message().contains(ws.filePath(QStringLiteral("RURadi.ini"))),
                 qPrintable(written.message()));
    }

    void programFolderIsKept() {
        // The settings are found in the program folder, whatever the current folder is now.
        Workstation ws(dir_.path(), prompter_);
        put(QStringLiteral("RURadi.ini"), "Q1\r\n");
        const QString before = QDir::currentPath();
        QTemporaryDir elsewhere;
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        const auto lock = Settings::lockCharacters(ws);
        // The old current folder is restored before the comparison, so a failing QCOMPARE cannot
        // leave the process in a temporary folder that is about to be deleted.
        QDir::setCurrent(before);
        QCOMPARE(lock, std::optional<QString>(QStringLiteral("Q1")));
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
