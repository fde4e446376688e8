// The Copy Database window: what it shows, a copy that the workstation then uses (or not), a
// target that is refused, a copy stopped from its progress.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "UtilityFixture.h"
#include "shell/Settings.h"
#include "store/engines/Databases.h"
#include "support/TempDatabase.h"
#include "support/TestEngine.h"
#include "support/WindowControls.h"
#include "utilities/CopyDatabaseWindow.h"

using namespace Qt::StringLiterals;

namespace {

// A place for the copy: a file name in a folder of its own, or a new database on the test server.
struct Target {
    Target() : server(TestEngine::onServer() ? std::make_unique<TestEngine::ServerDatabase>() : nullptr) {}
    QString text() const { return server ? server->uri() : dir.filePath(u"copy.db"_s); }
    DatabaseLocation location() const {
        return server ? DatabaseLocation::server(text()) : DatabaseLocation::file(text());
    }
    QTemporaryDir dir;
    std::unique_ptr<TestEngine::ServerDatabase> server;
};

QStringList reportOf(QWidget& window) {
    QStringList lines;
    auto* list = control<QListWidget>(&window, "lstReport");
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

} // namespace

class CopyDatabaseTest : public QObject {
    Q_OBJECT
private slots:
    void controls() {
        Station station(u"postgresql://clerk:secret@stockserver/inventory"_s, u"A"_s);
        CopyDatabaseWindow window(station.ws());
        window.load();
        QCOMPARE(window.objectName(), u"CopyDatabase"_s);
        QCOMPARE(window.windowTitle(), u"Copy Database"_s);
        QCOMPARE(control<QPushButton>(&window, "cmdBrowse")->text(), u"Browse..."_s);
        QCOMPARE(control<QPushButton>(&window, "cmdCopy")->text(), u"Copy"_s);
        QCOMPARE(control<QPushButton>(&window, "cmdClose")->text(), u"Close"_s);
        QCOMPARE(control<QLabel>(&window, "Help")->text(), u"Help"_s);
        QVERIFY(control<QLineEdit>(&window, "txtTarget"));
        QVERIFY(control<QListWidget>(&window, "lstReport"));
        // The location as the Database Path window shows it, never with a password.
        const QString shown = control<QLabel>(&window, "lblSource")->text();
        QVERIFY(!shown.contains(u"secret"_s));
        QVERIFY(shown.startsWith(u"postgresql://clerk"_s) && shown.endsWith(u"@stockserver/inventory"_s));
    }

    void copyAndUse_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("used from now on") << int(Prompter::YesPressed);
        QTest::newRow("not used") << int(Prompter::NoPressed);
    }
    // A verified copy is listed; Yes stores the target as typed for this workstation, No keeps
    // the database it had.
    void copyAndUse() {
        QFETCH(int, answer);
        TempDatabase data;
        addVendors(*data.db(), 3, {});
        addStock(*data.db(), 4, {});
        Station station(data.path(), u"A"_s);
        Target target;
        CopyDatabaseWindow window(station.ws());
        window.load();
        type(&window, "txtTarget", target.text());
        station.prompter().answerMessage(answer);
        click(&window, "cmdCopy");

        QCOMPARE(station.prompter().messages(),
                 QStringList{
                     u"Use %1 as this workstation's database from now on?"_s.arg(target.location().shown())});
        const QStringList report = reportOf(window);
        QVERIFY(report.contains(u"4 stock items copied and checked"_s));
        QVERIFY(report.contains(u"3 vendors copied and checked"_s));
        QVERIFY(report.contains(u"0 goods-received lines copied and checked"_s));
        QVERIFY(report.join(u'\n').contains(u"set its database path to %1"_s.arg(target.location().shown())));
        const std::shared_ptr<Database> copy = Databases::open(target.location());
        QCOMPARE(countOf(*copy, u"Stock"_s), 4);
        QCOMPARE(Settings::databaseText(station.ws()).text,
                 answer == Prompter::YesPressed ? target.text() : data.path());
        QCOMPARE(control<QLabel>(&window, "lblSource")->text(),
                 answer == Prompter::YesPressed ? target.text() : data.path());
    }

    // A target that holds records: one message saying how many, nothing asked, nothing changed.
    void targetWithRecordsIsRefused() {
        TempDatabase data;
        addStock(*data.db(), 2, {});
        TempDatabase other;
        addVendors(*other.db(), 1, {});
        Station station(data.path(), u"A"_s);
        CopyDatabaseWindow window(station.ws());
        window.load();
        type(&window, "txtTarget", other.path());
        click(&window, "cmdCopy");
        const QStringList messages = station.prompter().messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.constFirst().contains(u"already holds records (1 vendor)"_s),
                 qPrintable(messages.constFirst()));
        QCOMPARE(countOf(*other.db(), u"Stock"_s), 0);
        QCOMPARE(Settings::databaseText(station.ws()).text, data.path());
    }

    // Stopped from the progress: nothing at the target, nothing asked.
    void stoppedLeavesNothing() {
        TempDatabase data;
        addStock(*data.db(), 3000, {});
        Station station(data.path(), u"A"_s);
        Target target;
        CopyDatabaseWindow window(station.ws());
        window.load();
        type(&window, "txtTarget", target.text());
        station.prompter().stopProgressAt(2048);
        click(&window, "cmdCopy");
        QVERIFY(station.prompter().messages().isEmpty());
        QVERIFY(reportOf(window).join(u'\n').contains(u"The copy was stopped"_s));
        QVERIFY(!Databases::exists(target.location()));
    }

    void emptyTargetAsksForOne() {
        TempDatabase data;
        Station station(data.path(), u"A"_s);
        CopyDatabaseWindow window(station.ws());
        window.load();
        click(&window, "cmdCopy");
        QCOMPARE(station.prompter().messages().size(), 1);
        QVERIFY(station.prompter().messages().constFirst().startsWith(u"Type the database to copy into"_s));
    }

    // Browse fills the target with the file chosen; Cancel leaves it.
    void browseChoosesAFile() {
        TempDatabase data;
        Station station(data.path(), u"A"_s);
        CopyDatabaseWindow window(station.ws());
        window.load();
        const QString chosen = station.folder() + u"/laptop.db"_s;
        station.prompter().answerFile(chosen);
        click(&window, "cmdBrowse");
        QCOMPARE(text(&window, "txtTarget"), chosen);
        station.prompter().answerFile({});
        click(&window, "cmdBrowse");
        QCOMPARE(text(&window, "txtTarget"), chosen);
    }
};

QTEST_MAIN(CopyDatabaseTest)
#include "tst_copydatabase.moc"
