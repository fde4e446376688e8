#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "shell/ScriptedPrompter.h"
#include "shell/ShippedFiles.h"
#include "shell/Workstation.h"

class ShippedFilesTest : public QObject {
    Q_OBJECT

    static bool put(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("text\r\n") == 6;
    }

private slots:
    // Where a workstation reads a shipped file from: its own copy, else the installed copy next
    // to the program, else the copy built into the program.
    void locates_data() {
        QTest::addColumn<bool>("ownCopy");
        QTest::addColumn<bool>("installedCopy");
        QTest::addColumn<QString>("expected");
        QTest::newRow("own copy first") << true << true << QStringLiteral("own");
        QTest::newRow("own copy, nothing installed") << true << false << QStringLiteral("own");
        QTest::newRow("installed copy") << false << true << QStringLiteral("installed");
        QTest::newRow("built in") << false << false << QStringLiteral("built in");
    }
    void locates() {
        QFETCH(bool, ownCopy);
        QFETCH(bool, installedCopy);
        QFETCH(QString, expected);
        const QString name = QStringLiteral("ZIVovaziridUvivoza.vbp");
        QTemporaryDir programFolder;
        QTemporaryDir installed;
        ScriptedPrompter prompter;
        const Workstation ws(programFolder.path(), prompter);
        if (ownCopy)
            QVERIFY(put(ws.filePath(name)));
        if (installedCopy)
            QVERIFY(put(QDir(installed.path()).filePath(name)));

        const QHash<QString, QString> places{
            {QStringLiteral("own"), ws.filePath(name)},
            {QStringLiteral("installed"), QDir(installed.path()).filePath(name)},
            {QStringLiteral("built in"), QStringLiteral(":/shipped/") + name},
        };
        QCOMPARE(ShippedFiles::locate(ws, name, installed.path()), places.value(expected));
    }

    // A folder of that name is no installed copy; no installed folder at all (no application
    // object yet) leaves the built-in copy.
    void installedCopyMustBeAFile() {
        QTemporaryDir installed;
        QVERIFY(QDir(installed.path()).mkdir(QStringLiteral("VORivodUrer.txt")));
        QCOMPARE(ShippedFiles::path(QStringLiteral("VORivodUrer.txt"), installed.path()),
                 QStringLiteral(":/shipped/VORivodUrer.txt"));
        QCOMPARE(ShippedFiles::path(QStringLiteral("VORivodUrer.txt"), QString()),
                 QStringLiteral(":/shipped/VORivodUrer.txt"));
    }

    // The installed folder is found from where the program runs (the prefix that holds the
    // program's folder), never from a fixed path. The test program has none next to it, so
    // its lookup ends at the built-in copy.
    void installedFolderFollowsTheProgram() {
        const QString folder = ShippedFiles::installedFolder();
        const QString prefix =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
        QVERIFY2(folder.startsWith(prefix + QLatin1Char('/')), qPrintable(folder));
        QVERIFY2(folder.endsWith(QStringLiteral("/inventory-control")), qPrintable(folder));
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(ShippedFiles::path(QStringLiteral("VORivodUrer.txt")),
                 QStringLiteral(":/shipped/VORivodUrer.txt"));
    }
};

QTEST_MAIN(ShippedFilesTest)
#include "tst_shippedfiles.moc"
