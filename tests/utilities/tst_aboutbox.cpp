#include <QtTest>

#include "UtilityFixture.h"
#include "utilities/AboutBox.h"
#include "utilities/UtilityWindows.h"

class AboutBoxTest : public QObject {
    Q_OBJECT

private slots:
    void compose_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("no title line") << QStringList{"MajorVer=1", "MinorVer=2"} << ""
                                       << "MajorVer=1\n\rMinorVer=2\n\r";
        QTest::newRow("two title lines, the last wins")
            << QStringList{"Title=\"First\"", "MajorVer=1", "Title=\"Second\""}
            << "This Software Title=\"Second\""
            << "MajorVer=1\n\r";
        QTest::newRow("title anywhere in a line")
            << QStringList{"x=SubTitle of it"} << "This Software x=SubTitle of it"
            << "";
        QTest::newRow("two keys in one line, appended twice")
            << QStringList{"VersionComments=see MajorVer"} << ""
            << "VersionComments=see MajorVer\n\rVersionComments=see MajorVer\n\r";
        QTest::newRow("no key") << QStringList{"Type=Exe", "Startup=\"Main\""} << ""
                                << "";
        QTest::newRow("file order kept, other lines skipped")
            << QStringList{"VersionProductName=\"IC\"", "Type=Exe", "MajorVer=3", "AutoIncrementVer=0"} << ""
            << "VersionProductName=\"IC\"\n\rMajorVer=3\n\r";
        QTest::newRow("case-sensitive") << QStringList{"title=x", "majorver=1"} << ""
                                        << "";
        QTest::newRow("empty file") << QStringList{} << ""
                                    << "";
    }
    void compose() {
        QFETCH(QStringList, lines);
        QFETCH(QString, title);
        QFETCH(QString, text);
        const AboutBox::Text about = AboutBox::compose(lines);
        QCOMPARE(about.title, title);
        QCOMPARE(about.text, text);
    }

    void showsTheProgramFoldersFile() {
        Station station;
        writeBytes(station.file(QStringLiteral("ZIVovaziridUvivoza.vbp")),
                   "Type=Exe\r\nTitle=\"Shop\"\r\nMajorVer=7\r\nMinorVer=1\r\n");
        registerUtilityWindows(station.ws->windows());
        QVERIFY(!station.ws->windows().show(QStringLiteral("About"))); // a message, no window
        QCOMPARE(station.prompter.shown().size(), 1);
        const ScriptedPrompter::Shown& shown = station.prompter.shown()[0];
        QCOMPARE(shown.title, QStringLiteral("This Software Title=\"Shop\""));
        QCOMPARE(shown.prompt, QStringLiteral("MajorVer=7\nMinorVer=1\n"));
        QCOMPARE(shown.buttons, int(Prompter::Ok));
    }

    void fallsBackToTheShippedFile() {
        Station station;
        AboutBox::show(*station.ws);
        QCOMPARE(station.prompter.shown().size(), 1);
        const ScriptedPrompter::Shown& shown = station.prompter.shown()[0];
        QVERIFY2(shown.title.startsWith(QStringLiteral("This Software Title=")), qPrintable(shown.title));
        QVERIFY(shown.prompt.contains(QStringLiteral("MajorVer=")));
    }

    void unreadableFileIsReported() {
        Station station;
        QVERIFY(QDir(station.folder.path()).mkdir(QStringLiteral("ZIVovaziridUvivoza.vbp")));
        AboutBox::show(*station.ws);
        const QStringList messages = station.prompter.messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(QStringLiteral("ZIVovaziridUvivoza.vbp")), qPrintable(messages[0]));
        QCOMPARE(station.prompter.shown()[0].buttons, int(Prompter::OkExclamation));
    }
};

QTEST_MAIN(AboutBoxTest)
#include "tst_aboutbox.moc"
