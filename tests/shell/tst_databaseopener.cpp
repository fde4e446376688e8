#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "shell/DatabaseOpener.h"
#include "shell/ScriptedPrompter.h"
#include "shell/Settings.h"
#include "shell/Workstation.h"
#include "store/Database.h"

class DatabaseOpenerTest : public QObject {
    Q_OBJECT

    ScriptedPrompter prompter_;

private slots:
    void init() { prompter_.clear(); }

    void missingDatabaseIsCreatedOnlyWhenTheUserSaysYes() {
        QTemporaryDir dir;
        Workstation ws(dir.path(), prompter_);
        const QString location = ws.filePath(QStringLiteral("DOZazor.mdb"));

        prompter_.answerMessage(Prompter::NoPressed);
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
        QCOMPARE(prompter_.messages().size(), 1);

        // From now on it is simply opened.
        prompter_.clear();
        std::shared_ptr<Database> opened = openDatabase(ws);
        QVERIFY(opened);
        QCOMPARE(prompter_.messages(), QStringList());
    }

    void failuresAreShownOnceNamingTheFile_data() {
        QTest::addColumn<QString>("stored");      // the line of VUDavarUdo.ini; %1 = program folder
        QTest::addColumn<QByteArray>("contents"); // of the file at that place; "<none>": no file
        QTest::addColumn<bool>("answerYes");
        QTest::newRow("not a database")
            << "junk.mdb" << QByteArray("not a database at all, just text") << false;
        QTest::newRow("empty file") << "empty.mdb" << QByteArray() << false;
        QTest::newRow("empty line: the folder") << "" << QByteArray("<none>") << false;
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
        QCOMPARE(Settings::writeDatabaseText(ws, stored), QString());
        const QString location = Settings::databaseLocation(ws).text();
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
