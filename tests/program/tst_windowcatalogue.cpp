#include <QAction>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "program/WindowCatalogue.h"
#include "shell/HelpTopic.h"
#include "shell/MainWindow.h"
#include "shell/ScriptedPrompter.h"
#include "shell/WindowRegistry.h"
#include "shell/Workstation.h"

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
        QWidget* viewer = ws.windows().find(QStringLiteral("VORivodUrer"));
        QVERIFY(viewer);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        auto* list = viewer->findChild<QListWidget*>(QStringLiteral("lstHelp"));
        QVERIFY(list);
        const QModelIndex top = list->indexAt(QPoint(1, 1));
        QVERIFY(top.isValid());
        QCOMPARE(top.data().toString(), QStringLiteral("** Set Database Path **"));
        QCOMPARE(prompter.messages(), QStringList());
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
            {"mnuImportTransferFiles", "ImportTransferFiles"},
            {"mnuCopyDatabase", "CopyDatabase"},
        };
        for (const auto& [entry, windowName] : entries) {
            auto* action = window.findChild<QAction*>(QString::fromLatin1(entry));
            QVERIFY2(action, entry);
            QCOMPARE(action->isEnabled(), ws.windows().has(QString::fromLatin1(windowName)));
        }
        QVERIFY(ws.windows().has(QStringLiteral("VORivodUrer")));
    }
};

QTEST_MAIN(WindowCatalogueTest)
#include "tst_windowcatalogue.moc"
