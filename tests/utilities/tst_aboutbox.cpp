#include <QtTest>

#include "UtilityFixture.h"
#include "utilities/AboutBox.h"
#include "utilities/UtilitiesRegistration.h"

using namespace Qt::StringLiterals;

class AboutBoxTest : public QObject {
    Q_OBJECT

private slots:
    void compose_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("no title line")
            << QStringList{u"MajorVer=1"_s, u"MinorVer=2"_s} << u""_s << u"MajorVer=1\n\rMinorVer=2\n\r"_s;
        QTest::newRow("two title lines, the last wins")
            << QStringList{u"Title=\"First\""_s, u"MajorVer=1"_s, u"Title=\"Second\""_s}
            << u"This Software Title=\"Second\""_s << u"MajorVer=1\n\r"_s;
        QTest::newRow("title anywhere in a line")
            << QStringList{u"x=SubTitle of it"_s} << u"This Software x=SubTitle of it"_s << u""_s;
        QTest::newRow("two keys in one line, appended twice")
            << QStringList{u"VersionComments=see MajorVer"_s} << u""_s
            << u"VersionComments=see MajorVer\n\rVersionComments=see MajorVer\n\r"_s;
        QTest::newRow("no key") << QStringList{u"Type=Exe"_s, u"Startup=\"Main\""_s} << u""_s << u""_s;
        QTest::newRow("file order kept, other lines skipped")
            << QStringList{u"VersionProductName=\"IC\""_s, u"Type=Exe"_s, u"MajorVer=3"_s,
                           u"AutoIncrementVer=0"_s}
            << u""_s << u"VersionProductName=\"IC\"\n\rMajorVer=3\n\r"_s;
        QTest::newRow("case-sensitive") << QStringList{u"title=x"_s, u"majorver=1"_s} << u""_s << u""_s;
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
        registerUtilityWindows(station.ws().windows());
        QVERIFY(!station.ws().windows().show(QStringLiteral("About"))); // a message, no window
        QCOMPARE(station.prompter().shown().size(), 1);
        const ScriptedPrompter::Shown& shown = station.prompter().shown()[0];
        QCOMPARE(shown.title, QStringLiteral("This Software Title=\"Shop\""));
        QCOMPARE(shown.prompt, QStringLiteral("MajorVer=7\nMinorVer=1\n"));
        QCOMPARE(shown.buttons, int(Prompter::Ok));
    }

    void fallsBackToTheShippedFile() {
        Station station;
        AboutBox::show(station.ws());
        QCOMPARE(station.prompter().shown().size(), 1);
        const ScriptedPrompter::Shown& shown = station.prompter().shown()[0];
        QVERIFY2(shown.title.startsWith(QStringLiteral("This Software Title=")), qPrintable(shown.title));
        QVERIFY(shown.prompt.contains(QStringLiteral("MajorVer=")));
    }

    void unreadableFileIsReported() {
        Station station;
        QVERIFY(QDir(station.folder()).mkdir(QStringLiteral("ZIVovaziridUvivoza.vbp")));
        AboutBox::show(station.ws());
        const QStringList messages = station.prompter().messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(QStringLiteral("ZIVovaziridUvivoza.vbp")), qPrintable(messages[0]));
        QCOMPARE(station.prompter().shown()[0].buttons, int(Prompter::OkExclamation));
    }
};

QTEST_MAIN(AboutBoxTest)
#include "tst_aboutbox.moc"
