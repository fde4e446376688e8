/*
 * Checks the windows that registerWindows adds to a Workstation: the help viewer opening at a
 * requested topic, Escape closing each utility window, and the main window's menu entries being
 * enabled exactly for registered windows. Each slot builds its own Workstation over a fresh
 * temporary folder with a ScriptedPrompter, so no slot sees another's files. The first two slots
 * end by discarding every window they opened.
 */
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "program/WindowCatalogue.h"
#include "shell/HelpTopic.h"
#include "shell/MainWindow.h"
#include "shell/ScriptedPrompter.h"
#include "shell/Settings.h"
#include "shell/WindowRegistry.h"
#include "shell/Workstation.h"
#include "store/engines/Databases.h"

// Windows are looked up by name through ws.windows(), the registry that registerWindows fills.
class WindowCatalogueTest : public QObject {
    Q_OBJECT

private slots:
    // A Help label in a fresh program folder (no help text of its own) opens the help text
    // that ships with the program at the label's topic.
    void helpOpensAtTheTopic() {
        QTemporaryDir dir;
        ScriptedPrompter prompter;
        Workstation ws(dir.path(), prompter);
        registerWindows(ws);
        HelpTopic::show(ws, QStringLiteral("** Set Database Path **"));
        // Once HelpTopic::show has opened the help viewer, it is found under its registered name.
        QWidget* viewer = ws.windows().find(QStringLiteral("VORivodUrer"));
        QVERIFY(viewer);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        auto* list = viewer->findChild<QListWidget*>(QStringLiteral("lstHelp"));
        QVERIFY(list);
        // The item at the list's top-left pixel is the one scrolled to the top, so the topic must
        // be in view, not just somewhere in the list.
        const QModelIndex top = list->indexAt(QPoint(1, 1));
        QVERIFY(top.isValid());
        QCOMPARE(top.data().toString(), QStringLiteral("** Set Database Path **"));
        // No message was shown, so the help text that ships with the program was used without
        // complaint.
        QCOMPARE(prompter.messages(), QStringList());
        ws.windows().discardAll();
    }

    // Escape closes the help viewer and every utility window with a close box.
    void escapeClosesTheUtilityWindows_data() {
        QTest::addColumn<QString>("window");
        for (const char* name :
             {"VORivodUrer", "DEVadovEduzudazAreriv", "VERezedIrarUvuz", "DurEVEvozevudAviv",
              "DevADAzozuredUrivOvezir", "ZEDovurUvezuZadov", "ImportTransferFiles"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void escapeClosesTheUtilityWindows() {
        QFETCH(QString, window);
        QTemporaryDir dir;
        ScriptedPrompter prompter;
        Workstation ws(dir.path(), prompter);
        Databases::create(*Settings::databaseLocation(ws)); // for the windows that open it
        registerWindows(ws);
        // The help viewer is opened at a topic, as in the first test; every other window is opened
        // by name.
        if (window == u"VORivodUrer")
            HelpTopic::show(ws, QStringLiteral("** Set Database Path **"));
        else
            ws.windows().show(window);
        // QPointer becomes null once the window is deleted, which is how the test sees that it
        // closed.
        QPointer<QWidget> shown = ws.windows().find(window);
        QVERIFY(shown);
        shown->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shown));
        QWidget* focused = QApplication::focusWidget();
        // Escape goes to the focused child when there is one, as a real key press would, and
        // otherwise to the window itself.
        QTest::keyClick(focused ? focused : shown.data(), Qt::Key_Escape);
        // Closing may happen later in the event loop, so QTRY_VERIFY waits until the widget is
        // gone.
        QTRY_VERIFY(shown.isNull());
        ws.windows().discardAll();
    }

    // Every registered window can be opened from its menu entry; the others are disabled.
    void menuOffersTheRegisteredWindows() {
        QTemporaryDir dir;
        ScriptedPrompter prompter;
        Workstation ws(dir.path(), prompter);
        registerWindows(ws);
        MainWindow window(ws);
        const QList<std::pair<const char*, const char*>> entries{
            {"mnuSuppliers", "DIVurazer"},
            {"mnuDOZazor", "DOZazor"},
            {"mnuDERevavOvezadazivov", "DERevavOvezadazivov"},
            {"mnuReports", "Reports"},
            {"mnuAbout", "About"},
            {"mnuRepairDataBase", "DEVadovEduzudazAreriv"},
            {"mnuHelpEdit", "VERezedIrarUvuz"},
            {"mnuSetDEZezuzOdoridizeDaza", "DurEVEvozevudAviv"},
            {"mnuDatabaseLock", "DevADAzozuredUrivOvezir"},
            {"mnuClearDatabaseLocks", "ZEDovurUvezuZadov"},
            {"mnuLockHolders", "LockHolders"},
            {"mnuImportTransferFiles", "ImportTransferFiles"},
            {"mnuCopyDatabase", "CopyDatabase"},
        };
        for (const auto& [entry, windowName] : entries) {
            auto* action = window.findChild<QAction*>(QString::fromLatin1(entry));
            QVERIFY2(action, entry);
            // An entry must be enabled exactly when its window is registered, so registered and
            // unregistered windows are checked the same way.
            QCOMPARE(action->isEnabled(), ws.windows().has(QString::fromLatin1(windowName)));
        }
        // The help viewer has no entry in this list but must still be registered.
        QVERIFY(ws.windows().has(QStringLiteral("VORivodUrer")));
    }
};

QTEST_MAIN(WindowCatalogueTest)
#include "tst_windowcatalogue.moc"
