/*
 * Tests the window that shows and changes where the database is found. The window reads the first
 * line of VUDavarUdo.ini in the Station's folder into a label, and its two buttons rewrite that
 * file. Each test builds a fresh Station, writes or omits the settings file, creates the window on
 * station.ws() and calls load() before pressing a button. It then checks the label, the file bytes
 * and what the Station's prompter recorded. Files are compared byte for byte, so the CRLF line
 * ending and any blanks are part of every expectation.
 */
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "UtilityFixture.h"
#include "shell/Settings.h"
#include "utilities/DatabasePathWindow.h"
#include "utilities/UtilitiesRegistration.h"

class DatabasePathTest : public QObject {
    Q_OBJECT

private:
    // Returns null when no child has that object name; controls() checks for it before the other
    // tests dereference the result.
    static QLabel* pathLabel(QWidget& window) {
        return window.findChild<QLabel*>(QStringLiteral("lblDOZazorPath"));
    }
    // QVERIFY returns only from this helper, so a missing button skips the click and the calling
    // test goes on to fail on its own later checks.
    static void click(QWidget& window, const char* name) {
        auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static QString settingsFile(const Station& station) {
        return station.file(QStringLiteral("VUDavarUdo.ini"));
    }

private slots:
    void controls() {
        Station station;
        DatabasePathWindow window(station.ws());
        QCOMPARE(window.objectName(), QStringLiteral("DurEVEvozevudAviv"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Set Database Path"));
        auto* change = window.findChild<QPushButton*>(QStringLiteral("cmdDOZazor"));
        QCOMPARE(change->text(), QStringLiteral("Change"));
        QCOMPARE(change->toolTip(), QStringLiteral("Change Database Path"));
        QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("cmdDefaultDOZazor"))->text(),
                 QStringLiteral("Default"));
        QVERIFY(pathLabel(window));
        QCOMPARE(pathLabel(window)->textFormat(), Qt::PlainText); // a stored path is shown as it is
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Help"))->text(), QStringLiteral("Help"));
        QVERIFY(!(window.windowFlags() & Qt::WindowMinMaxButtonsHint));
    }

    void loadShowsTheStoredText_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown");
        // Only the trailing CRLF is dropped; everything else, blanks and backslashes included, is
        // shown exactly as stored.
        QTest::newRow("bare name") << QByteArray("DOZazor.mdb\r\n") << "DOZazor.mdb";
        QTest::newRow("relative path") << QByteArray("data\\DOZazor.mdb\r\n") << "data\\DOZazor.mdb";
        QTest::newRow("full path") << QByteArray("C:\\Data\\DOZazor.mdb\r\n") << "C:\\Data\\DOZazor.mdb";
        QTest::newRow("blanks kept") << QByteArray(" shop.mdb \r\n") << " shop.mdb ";
        // A server URI is shown as stored, with its user name, port and query string intact.
        QTest::newRow("server URI")
            << QByteArray("postgresql://clerk@stockserver:5433/inventory?sslmode=require\r\n")
            << "postgresql://clerk@stockserver:5433/inventory?sslmode=require";
    }
    void loadShowsTheStoredText() {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        Station station;
        writeBytes(settingsFile(station), file);
        DatabasePathWindow window(station.ws());
        window.load();
        QCOMPARE(pathLabel(window)->text(), shown);
    }

    void loadWithoutSettingsShowsTheDefault() {
        Station station;
        DatabasePathWindow window(station.ws());
        window.load();
        QCOMPARE(pathLabel(window)->text(), QStringLiteral("DOZazor.mdb"));
        // With no settings file the label shows the bare default name, but nothing is written
        // until a button is pressed.
        QVERIFY(!QFile::exists(settingsFile(station)));
    }

    void defaultWritesTheBareName() {
        Station station;
        writeBytes(settingsFile(station), "/srv/shop/DOZazor.mdb\r\n");
        DatabasePathWindow window(station.ws());
        window.load();
        click(window, "cmdDefaultDOZazor");
        QCOMPARE(pathLabel(window)->text(), QStringLiteral("DOZazor.mdb"));
        // Default replaces the stored absolute path with the bare name plus CRLF, and Settings
        // then resolves that bare name inside station.ws()'s folder.
        QCOMPARE(fileBytes(settingsFile(station)), QByteArray("DOZazor.mdb\r\n"));
        QCOMPARE(Settings::databaseLocation(station.ws())->text(),
                 station.ws().filePath(QStringLiteral("DOZazor.mdb")));
        // Default asks nothing: no dialog or message is recorded.
        QVERIFY(station.prompter().shown().isEmpty());
    }

    void changeCancelledKeepsEverything() {
        Station station;
        writeBytes(settingsFile(station), "C:\\Data\\DOZazor.mdb\r\n");
        DatabasePathWindow window(station.ws());
        window.load();
        // An empty answer from the scripted file dialog stands for Cancel: exactly one OpenFile
        // dialog is shown, and both the label and the file keep the old path.
        station.prompter().answerFile(QString());
        click(window, "cmdDOZazor");
        QCOMPARE(station.prompter().shown().size(), 1);
        QCOMPARE(station.prompter().shown()[0].box, ScriptedPrompter::Shown::OpenFile);
        QCOMPARE(pathLabel(window)->text(), QStringLiteral("C:\\Data\\DOZazor.mdb"));
        QCOMPARE(fileBytes(settingsFile(station)), QByteArray("C:\\Data\\DOZazor.mdb\r\n"));
    }

    // The chosen file is stored as the dialog returns it, in the program folder whatever the
    // current folder is, and the record windows use it unchanged.
    void changeStoresTheChosenFile_data() {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("lettered drive") << "C:/Data/DOZazor.mdb";
        QTest::newRow("absolute path") << "/srv/shop/DOZazor.mdb";
        QTest::newRow("network share") << "//server/shop/DOZazor.mdb";
        QTest::newRow("network share, backslashes") << "\\\\server\\shop\\DOZazor.mdb";
    }
    void changeStoresTheChosenFile() {
        QFETCH(QString, chosen);
        Station station;
        QTemporaryDir elsewhere;
        // The current folder moves to an unrelated temporary folder, so a settings file written
        // relative to it would land there; the check for VUDavarUdo.ini in that folder proves none
        // did.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(elsewhere.path())); // as a file dialog may leave it

        DatabasePathWindow window(station.ws());
        window.load();
        station.prompter().answerFile(chosen);
        click(window, "cmdDOZazor");
        // Restored before any check, because a failing QCOMPARE returns at once and would leave
        // the process inside the temporary folder.
        QDir::setCurrent(previous);

        QCOMPARE(pathLabel(window)->text(), chosen);
        // The chosen text goes into the file untouched, forward slashes or backslashes alike,
        // encoded as UTF-8 and ended with CRLF.
        QCOMPARE(fileBytes(settingsFile(station)), chosen.toUtf8() + "\r\n");
        QVERIFY(!QFile::exists(QDir(elsewhere.path()).filePath(QStringLiteral("VUDavarUdo.ini"))));
        QCOMPARE(Settings::databaseLocation(station.ws())->text(), chosen);
    }

    void writeFailureIsReported() {
        Station station;
        DatabasePathWindow window(station.ws());
        window.load();
        // Removing the program folder makes every later write of the settings file fail.
        QVERIFY(QDir(station.folder()).removeRecursively()); // the program folder is gone
        click(window, "cmdDefaultDOZazor");
        station.prompter().answerFile(QStringLiteral("/srv/shop/DOZazor.mdb"));
        click(window, "cmdDOZazor");

        const QStringList messages = station.prompter().messages();
        // One message for each button press, and each message must name the settings file.
        QCOMPARE(messages.size(), 2);
        for (const QString& message : messages)
            QVERIFY2(message.startsWith(QStringLiteral("The database path was not changed.")) &&
                         message.contains(QStringLiteral("VUDavarUdo.ini")),
                     qPrintable(message));
        // The label still shows the default that load() displayed, since neither write took
        // effect.
        QCOMPARE(pathLabel(window)->text(), QStringLiteral("DOZazor.mdb"));
    }

    void openedOnceThroughTheRegistry() {
        Station station;
        registerUtilityWindows(station.ws().windows());
        QWidget* first = station.ws().windows().show(QStringLiteral("DurEVEvozevudAviv"));
        QVERIFY(first);
        // With WA_DeleteOnClose set, the close() at the end deletes the window.
        QVERIFY(first->testAttribute(Qt::WA_DeleteOnClose));
        // A second show() with the same name returns the window already open instead of making a
        // new one.
        QCOMPARE(station.ws().windows().show(QStringLiteral("DurEVEvozevudAviv")), first);
        first->close();
    }
};

QTEST_MAIN(DatabasePathTest)
#include "tst_databasepath.moc"
