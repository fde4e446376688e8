/*
 * Checks MainWindow, a top window that is only a menu bar. The tests cover its entry names and
 * captions, reaching entries from the keyboard, which entries are enabled from the registered and
 * open windows, a record window refusing to open because all its records are in use, and the Exit
 * rule. Windows are registered in the Workstation's registry with factories that build
 * FakeRecordWindow. Closing one re-enables entries through ws.menu(), and the window's actions are
 * expected to follow that state. Messages go to the ScriptedPrompter. init clears the prompter,
 * the close-handler count and the refusing set before every test.
 */
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include "shell/MainWindow.h"
#include "shell/ScriptedPrompter.h"
#include "shell/WindowRegistry.h"
#include "shell/Workstation.h"

using namespace Qt::StringLiterals;

namespace {

// The three windows whose opening disables menu entries and whose closing enables them again.
const QStringList recordWindows{u"DIVurazer"_s, u"DOZazor"_s, u"DERevavOvezadazivov"_s};
// Windows reached from Utilities and Reports. Opening them disables nothing.
const QStringList utilityWindows{u"About"_s,
                                 u"DEVadovEduzudazAreriv"_s,
                                 u"VERezedIrarUvuz"_s,
                                 u"DurEVEvozevudAviv"_s,
                                 u"DevADAzozuredUrivOvezir"_s,
                                 u"ZEDovurUvezuZadov"_s,
                                 u"Reports"_s};

// A record window stand-in: when it closes (its Close button) it re-enables its menu
// entries as the record windows do. Counts the close handlers that ran.
class FakeRecordWindow : public QWidget {
public:
    // The object name lets closeEvent and the registry tell the windows apart. closeHandlers is
    // the test's own counter, held by reference.
    FakeRecordWindow(Workstation& ws, const QString& name, int& closeHandlers)
        : ws_(ws), closeHandlers_(closeHandlers) {
        setObjectName(name);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closeHandlers_;
        // DIVurazer re-enables Vendors. Any other name re-enables Stock, which the menuRule test
        // shows also brings back Transactions.
        if (objectName() == QLatin1String("DIVurazer"))
            ws_.menu().setVendorsEnabled(true);
        else
            ws_.menu().setStockEnabled(true);
        QWidget::closeEvent(event);
    }

private:
    // Held by reference, so the Workstation must outlive the window.
    Workstation& ws_;
    int& closeHandlers_;
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    ScriptedPrompter prompter_;
    int closeHandlers_ = 0;
    QSet<QString> refusing_; // windows whose load finds every record in use

    void registerAll(Workstation& ws) {
        for (const QString& name : recordWindows)
            ws.windows().add(name, [this, name](Workstation& w) -> QWidget* {
                // Read when the entry is triggered, not when the factory is registered, so a test
                // can start refusing after the window is built.
                if (refusing_.contains(name)) {
                    // The all-in-use close: message, entries back, never shown.
                    w.prompter().message(QStringLiteral("All records currently in use please try later"),
                                         Prompter::OkCancel, QStringLiteral("Continue"));
                    if (name == QLatin1String("DIVurazer"))
                        w.menu().setVendorsEnabled(true);
                    else
                        w.menu().setStockEnabled(true);
                    // Returning no widget after the message is how the refusal reaches MainWindow.
                    return nullptr;
                }
                return new FakeRecordWindow(w, name, closeHandlers_);
            });
        // Utility factories never refuse.
        for (const QString& name : utilityWindows)
            ws.windows().add(name, [this, name](Workstation& w) -> QWidget* {
                return new FakeRecordWindow(w, name, closeHandlers_);
            });
    }

    // Looks up the entry by object name. It gives nullptr when no action has that name.
    static QAction* action(MainWindow& window, const char* name) {
        return window.findChild<QAction*>(QString::fromLatin1(name));
    }
    // Fails the test when the entry is missing or disabled, so a disabled entry is never triggered
    // quietly.
    static void trigger(MainWindow& window, const char* name) {
        QAction* entry = action(window, name);
        QVERIFY2(entry, name);
        QVERIFY2(entry->isEnabled(), name);
        entry->trigger();
    }
    // Enabled state of Vendors, Stock, Transactions as one text ("+--").
    static QString entryStates(MainWindow& window) {
        QString states;
        // The order is fixed as Vendors, Stock, Transactions. For example "+--" means only Vendors
        // is enabled.
        for (const char* name : {"mnuSuppliers", "mnuDOZazor", "mnuDERevavOvezadazivov"})
            states += action(window, name)->isEnabled() ? u'+' : u'-';
        return states;
    }

private slots:
    void init() {
        prompter_.clear();
        closeHandlers_ = 0;
        refusing_.clear();
    }

    void showsOnlyItsMenu() {
        Workstation ws(QStringLiteral("/srv/inventory"), prompter_);
        registerAll(ws);
        MainWindow window(ws);
        QCOMPARE(window.objectName(), QStringLiteral("RAZizi"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Inventory Control "));
        // Neither a close button nor min/max buttons appear in the window's flags.
        QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(window.windowFlags() & Qt::WindowMinMaxButtonsHint));
        auto* path = window.findChild<QLineEdit*>(QStringLiteral("txtThisPath"));
        QVERIFY(path);
        QCOMPARE(path->text(), QStringLiteral("/srv/inventory"));
        // The path field holds the workstation path but is never shown.
        QVERIFY(path->isHidden());

        QStringList bar;
        for (QAction* entry : window.menuBar()->actions())
            bar << entry->objectName() + u'=' + entry->text();
        // Each caption underlines the letter that chooses it with Alt; the text is the same.
        QCOMPARE(bar, (QStringList{u"mnuSuppliers=&Vendors"_s, u"mnuDOZazor=&Stock"_s,
                                   u"mnuDERevavOvezadazivov=&Transactions"_s, u"mnuReports=&Reports"_s,
                                   u"mnuUtilities=&Utilities"_s, u"mnuExit=E&xit"_s}));
        QStringList utilities;
        for (QAction* entry : action(window, "mnuUtilities")->menu()->actions())
            utilities << entry->objectName() + u'=' + entry->text();
        QCOMPARE(utilities, (QStringList{u"mnuAbout=&About"_s, u"mnuRepairDataBase=&Repair Database"_s,
                                         u"mnuHelpEdit=&Edit Help"_s,
                                         u"mnuSetDEZezuzOdoridizeDaza=Set DOZazor Database &Path"_s,
                                         u"mnuDatabaseLock=Set Database &Lock Characters"_s,
                                         u"mnuClearDatabaseLocks=&Clear Database Locks"_s,
                                         u"mnuLockHolders=Lock &Holders"_s,
                                         u"mnuImportTransferFiles=&Import Transfer Files"_s,
                                         u"mnuCopyDatabase=C&opy Database"_s}));

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Nothing but the menu bar, shown whole.
        QCOMPARE(window.height(), window.menuBar()->height());
        QVERIFY(window.menuBar()->width() >= window.menuBar()->sizeHint().width());
        QVERIFY(window.menuBar()->isVisible());
    }

    // The menu from the keyboard: Alt and an entry's letter, F10 then the arrow keys and Enter.
    void keyboardReachesEveryEntry_data() {
        QTest::addColumn<QList<int>>("keys"); // the first one with Alt
        QTest::addColumn<QString>("chosen");
        QTest::newRow("Alt+V") << QList<int>{Qt::Key_V} << u"mnuSuppliers"_s;
        QTest::newRow("Alt+S") << QList<int>{Qt::Key_S} << u"mnuDOZazor"_s;
        QTest::newRow("Alt+T") << QList<int>{Qt::Key_T} << u"mnuDERevavOvezadazivov"_s;
        QTest::newRow("Alt+X") << QList<int>{Qt::Key_X} << u"mnuExit"_s;
        // Alt+U opens the Utilities popup, and the next key, pressed without Alt, picks the entry
        // whose letter is underlined, here Repair Database.
        QTest::newRow("Alt+U, R") << QList<int>{Qt::Key_U, Qt::Key_R} << u"mnuRepairDataBase"_s;
        QTest::newRow("Alt+U, L") << QList<int>{Qt::Key_U, Qt::Key_L} << u"mnuDatabaseLock"_s;
        QTest::newRow("Alt+U, P") << QList<int>{Qt::Key_U, Qt::Key_P} << u"mnuSetDEZezuzOdoridizeDaza"_s;
        // The test expects F10 to put focus on the first bar entry, Vendors. Right then moves to
        // Stock and Return chooses it.
        QTest::newRow("F10, Right, Enter")
            << QList<int>{Qt::Key_F10, Qt::Key_Right, Qt::Key_Return} << u"mnuDOZazor"_s;
    }
    void keyboardReachesEveryEntry() {
        QFETCH(QList<int>, keys);
        QFETCH(QString, chosen);
        Workstation ws(QStringLiteral("/srv/inventory"), prompter_);
        registerAll(ws);
        MainWindow window(ws);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy triggered(window.findChild<QAction*>(chosen), &QAction::triggered);
        for (qsizetype i = 0; i < keys.size(); ++i) {
            // Only the first key is pressed with Alt, and F10 never is.
            const bool withAlt = i == 0 && keys.at(i) != Qt::Key_F10;
            // A key goes to an open popup first, else to the focused widget, else to the window
            // itself.
            QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                              : QApplication::focusWidget()     ? QApplication::focusWidget()
                                                                : &window;
            QTest::keyClick(target, Qt::Key(keys.at(i)), withAlt ? Qt::AltModifier : Qt::NoModifier);
        }
        // Keeps processing events until the chosen action fires once or the wait times out.
        QTRY_COMPARE(triggered.count(), 1);
        ws.windows().discardAll();
    }

    // Only DIVurazer and VERezedIrarUvuz have factories, so entries for unregistered windows start
    // disabled.
    void entriesWithoutWindowsAreDisabled() {
        Workstation ws(QStringLiteral("/tmp"), prompter_);
        ws.windows().add(QStringLiteral("DIVurazer"), [](Workstation&) -> QWidget* { return new QWidget; });
        ws.windows().add(QStringLiteral("VERezedIrarUvuz"),
                         [](Workstation&) -> QWidget* { return new QWidget; });
        MainWindow window(ws);
        QCOMPARE(entryStates(window), QStringLiteral("+--"));
        QVERIFY(action(window, "mnuHelpEdit")->isEnabled());
        QVERIFY(!action(window, "mnuAbout")->isEnabled());
        QVERIFY(!action(window, "mnuClearDatabaseLocks")->isEnabled());
        // Utilities and Exit stay enabled even when most windows are missing.
        QVERIFY(action(window, "mnuUtilities")->isEnabled());
        QVERIFY(action(window, "mnuExit")->isEnabled());
        ws.windows().discardAll();
    }

    void menuRule() {
        Workstation ws(QStringLiteral("/tmp"), prompter_);
        registerAll(ws);
        MainWindow window(ws);
        QCOMPARE(entryStates(window), QStringLiteral("+++"));

        // Opening DOZazor disables Stock and Transactions together, which gives "+--".
        trigger(window, "mnuDOZazor");
        QVERIFY(ws.windows().find(QStringLiteral("DOZazor")));
        QCOMPARE(entryStates(window), QStringLiteral("+--"));
        trigger(window, "mnuSuppliers");
        // All three are disabled while DOZazor and DIVurazer are open.
        QCOMPARE(entryStates(window), QStringLiteral("---"));
        // Reports is never disabled, and opening it disables nothing.
        trigger(window, "mnuReports");
        QVERIFY(ws.windows().find(QStringLiteral("Reports")));
        QCOMPARE(entryStates(window), QStringLiteral("---"));

        // The close runs FakeRecordWindow::closeEvent. Stock and Transactions come back while
        // DIVurazer keeps Vendors off, which gives "-++".
        ws.windows().find(QStringLiteral("DOZazor"))->close();
        QCOMPARE(entryStates(window), QStringLiteral("-++"));
        trigger(window, "mnuDERevavOvezadazivov");
        QVERIFY(ws.windows().find(QStringLiteral("DERevavOvezadazivov")));
        QCOMPARE(entryStates(window), QStringLiteral("---"));
        // Vendors comes back, and DERevavOvezadazivov still keeps Stock and Transactions off.
        ws.windows().find(QStringLiteral("DIVurazer"))->close();
        QCOMPARE(entryStates(window), QStringLiteral("+--"));
        ws.windows().find(QStringLiteral("DERevavOvezadazivov"))->close();
        QCOMPARE(entryStates(window), QStringLiteral("+++"));

        // Utility windows disable nothing, and each is opened once.
        trigger(window, "mnuHelpEdit");
        // The second trigger finds the window already open. It raises no message and opens no
        // second window.
        trigger(window, "mnuHelpEdit");
        QCOMPARE(entryStates(window), QStringLiteral("+++"));
        QVERIFY(ws.windows().find(QStringLiteral("VERezedIrarUvuz")));
        QCOMPARE(prompter_.messages(), QStringList());
        ws.windows().discardAll();
    }

    void allInUseLeavesTheMenuAsBefore_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("windowName");
        QTest::newRow("Stock") << "mnuDOZazor"
                               << "DOZazor";
        QTest::newRow("Transactions") << "mnuDERevavOvezadazivov"
                                      << "DERevavOvezadazivov";
        QTest::newRow("Vendors") << "mnuSuppliers"
                                 << "DIVurazer";
    }
    void allInUseLeavesTheMenuAsBefore() {
        QFETCH(QString, entry);
        QFETCH(QString, windowName);
        Workstation ws(QStringLiteral("/tmp"), prompter_);
        registerAll(ws);
        MainWindow window(ws);
        // Set after the window is built. The factory checks it when the entry is triggered.
        refusing_.insert(windowName);
        trigger(window, qPrintable(entry));
        QCOMPARE(prompter_.messages(), QStringList{u"All records currently in use please try later"_s});
        QVERIFY(!ws.windows().find(windowName));
        // The refusing factory re-enabled the entries itself, so all three are on again.
        QCOMPARE(entryStates(window), QStringLiteral("+++"));

        // Exit then works as if the window had never been chosen.
        QSignalSpy exited(&window, &MainWindow::exited);
        trigger(window, "mnuExit");
        QCOMPARE(exited.size(), 1);
    }

    // This factory gives nothing, shows no message and touches no menu state. MainWindow must
    // restore the entry on its own.
    void entriesComeBackWhenAWindowRefusesWithoutSayingSo() {
        Workstation ws(QStringLiteral("/tmp"), prompter_);
        ws.windows().add(QStringLiteral("DOZazor"), [](Workstation&) -> QWidget* { return nullptr; });
        MainWindow window(ws);
        trigger(window, "mnuDOZazor");
        QVERIFY(ws.menu().stockEnabled());
        QVERIFY(action(window, "mnuDOZazor")->isEnabled());
    }

    // entries are triggered before Exit. An empty message means Exit must succeed without any
    // prompt.
    void exitTest_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing open") << QStringList() << QString();
        QTest::newRow("Stock Transactions open")
            << QStringList{u"mnuDERevavOvezadazivov"_s} << u"Please close Stock Record"_s;
        QTest::newRow("Stock Record open") << QStringList{u"mnuDOZazor"_s} << u"Please close Stock Record"_s;
        QTest::newRow("Stock Record and Vendors open")
            << QStringList{u"mnuDOZazor"_s, u"mnuSuppliers"_s} << u"Please close Stock Record"_s;
        QTest::newRow("Vendors open") << QStringList{u"mnuSuppliers"_s} << u"Please close Vendors"_s;
        QTest::newRow("only utility windows open")
            << QStringList{u"mnuHelpEdit"_s, u"mnuClearDatabaseLocks"_s, u"mnuSetDEZezuzOdoridizeDaza"_s}
            << QString();
    }
    void exitTest() {
        QFETCH(QStringList, entries);
        QFETCH(QString, message);
        Workstation ws(QStringLiteral("/tmp"), prompter_);
        registerAll(ws);
        MainWindow window(ws);
        window.show();
        for (const QString& entry : entries)
            trigger(window, qPrintable(entry));
        // QPointer turns null when its widget is deleted, so the test can see which windows Exit
        // destroyed.
        QList<QPointer<QWidget>> open;
        for (const QString& name : recordWindows + utilityWindows)
            if (QWidget* w = ws.windows().find(name))
                open << w;
        // Each triggered entry opened exactly one window.
        QCOMPARE(open.size(), entries.size());

        QSignalSpy exited(&window, &MainWindow::exited);
        trigger(window, "mnuExit");
        if (message.isEmpty()) {
            QCOMPARE(prompter_.messages(), QStringList());
            QCOMPARE(exited.size(), 1);
            QVERIFY(!window.isVisible());
            for (const QPointer<QWidget>& w : open)
                QVERIFY(w.isNull());
            QCOMPARE(closeHandlers_, 0); // closed without running their own handlers
        } else {
            QCOMPARE(prompter_.messages(), QStringList{message});
            // The refusal uses the title "Open Application" and an Ok button only.
            QCOMPARE(prompter_.shown().first().title, QStringLiteral("Open Application"));
            QCOMPARE(prompter_.shown().first().buttons, int(Prompter::Ok));
            QCOMPARE(exited.size(), 0);
            QVERIFY(window.isVisible());
            for (const QPointer<QWidget>& w : open)
                QVERIFY(!w.isNull());
            ws.windows().discardAll();
        }
    }

    void closeBoxDoesNotEndTheProgram() {
        Workstation ws(QStringLiteral("/tmp"), prompter_);
        MainWindow window(ws);
        window.show();
        // close() returns false because the close is refused, and the window stays up.
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
