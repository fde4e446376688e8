/*
 * Builds the main window as a fixed-size bar of menu entries, each opening a named window through
 * the workstation's window registry, and the only path that ends the program. The Vendors, Stock
 * and Transactions entries follow MenuState as well as the registry, while the remaining entries
 * listed in windowEntries_ follow the registry only. refreshEntries runs again on each
 * MenuState::changed. showWindow turns exceptions into messages. exitProgram refuses while a
 * coordinated entry is off, then discards windows, ends presence and lets closeEvent accept.
 */
#include "shell/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <exception>

#include "shell/Prompter.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"
#include "shell/Workstation.h"
#include "shell/WorkstationPresence.h"
#include "store/StoreError.h"

// CustomizeWindowHint with only WindowTitleHint gives a title bar without the close, minimise and
// maximise buttons.
MainWindow::MainWindow(Workstation& ws, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ws_(ws) {
    setObjectName(WindowNames::mainMenu);
    setWindowTitle(QStringLiteral("Inventory Control "));

    // The program folder, kept for the whole run; never seen.
    auto* central = new QWidget(this);
    txtThisPath_ = new QLineEdit(ws_.programFolder(), central);
    txtThisPath_->setObjectName(QStringLiteral("txtThisPath"));
    txtThisPath_->setReadOnly(true);
    txtThisPath_->hide();
    // A zero-height central widget leaves the menu bar as the whole visible window.
    central->setFixedHeight(0);
    setCentralWidget(central);

    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false); // the menu bar is the window: keep it inside it
    // Each entry's underlined letter chooses it with Alt (Alt+V "Vendors", ...). F10 takes the
    // keyboard to the menu bar, as Alt alone does where the style offers it.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, &MainWindow::focusMenuBar);
    mnuSuppliers_ = addEntry(bar, QStringLiteral("mnuSuppliers"), QStringLiteral("&Vendors"));
    mnuDOZazor_ = addEntry(bar, QStringLiteral("mnuDOZazor"), QStringLiteral("&Stock"));
    mnuDERevavOvezadazivov_ =
        addEntry(bar, QStringLiteral("mnuDERevavOvezadazivov"), QStringLiteral("&Transactions"));
    connect(mnuSuppliers_, &QAction::triggered, this, &MainWindow::chooseVendors);
    // Stock and Transactions share one MenuState flag, so choosing either turns both entries off.
    connect(mnuDOZazor_, &QAction::triggered, this, [this] { chooseStockWindow(WindowNames::stockRecord); });
    connect(mnuDERevavOvezadazivov_, &QAction::triggered, this,
            [this] { chooseStockWindow(WindowNames::stockTransactions); });
    // Reports read the database only: the entry is never disabled while a window is open.
    QAction* reports = addEntry(bar, QStringLiteral("mnuReports"), QStringLiteral("&Reports"));
    connect(reports, &QAction::triggered, this, [this] { showWindow(WindowNames::reports); });
    // Listed in windowEntries_, so refreshEntries enables Reports by the registry alone and never
    // by MenuState.
    windowEntries_.append({reports, WindowNames::reports});

    QMenu* utilities = bar->addMenu(QStringLiteral("&Utilities"));
    utilities->setObjectName(QStringLiteral("mnuUtilities"));
    utilities->menuAction()->setObjectName(QStringLiteral("mnuUtilities"));
    struct UtilityEntry {
        const char* objectName;
        const char* caption;
        QLatin1StringView window;
    };
    const UtilityEntry utilityEntries[] = {
        {"mnuAbout", "&About", WindowNames::about},
        {"mnuRepairDataBase", "&Repair Database", WindowNames::repair},
        {"mnuHelpEdit", "&Edit Help", WindowNames::helpEditor},
        {"mnuSetDEZezuzOdoridizeDaza", "Set DOZazor Database &Path", WindowNames::databasePath},
        {"mnuDatabaseLock", "Set Database &Lock Characters", WindowNames::lockCharacters},
        {"mnuClearDatabaseLocks", "&Clear Database Locks", WindowNames::clearLocks},
        {"mnuLockHolders", "Lock &Holders", WindowNames::lockHolders},
        {"mnuImportTransferFiles", "&Import Transfer Files", WindowNames::importTransferFiles},
        {"mnuCopyDatabase", "C&opy Database", WindowNames::copyDatabase},
    };
    for (const UtilityEntry& entry : utilityEntries) {
        // Copied into a QString so that each lambda owns its window name after the local array is
        // gone.
        const QString window = entry.window;
        QAction* action =
            addEntry(utilities, QString::fromLatin1(entry.objectName), QString::fromLatin1(entry.caption));
        connect(action, &QAction::triggered, this, [this, window] { showWindow(window); });
        windowEntries_.append({action, window});
    }

    QAction* exit = addEntry(bar, QStringLiteral("mnuExit"), QStringLiteral("E&xit"));
    connect(exit, &QAction::triggered, this, &MainWindow::exitProgram);

    connect(&ws_.menu(), &MenuState::changed, this, &MainWindow::refreshEntries);
    // Called once here because the signal only reports later changes; without it entries would
    // keep their default enabled state until the first change.
    refreshEntries();

    // As small as its menu bar: the window shows nothing but its menu.
    const int width = bar->sizeHint().width();
    // heightForWidth returns a non-positive value when the bar has no height-for-width layout,
    // hence the fallback to its size hint.
    const int height = bar->heightForWidth(width);
    setFixedSize(width, height > 0 ? height : bar->sizeHint().height());
}

QAction* MainWindow::addEntry(QWidget* menu, const QString& objectName, const QString& caption) {
    auto* action = new QAction(caption, menu);
    action->setObjectName(objectName);
    menu->addAction(action);
    return action;
}

// Makes the first enabled, visible entry active; when none qualifies, the keyboard focus stays
// where it was.
void MainWindow::focusMenuBar() {
    QMenuBar* bar = menuBar();
    for (QAction* entry : bar->actions()) {
        if (entry->isEnabled() && entry->isVisible()) {
            bar->setFocus(Qt::ShortcutFocusReason);
            bar->setActiveAction(entry);
            return;
        }
    }
}

void MainWindow::refreshEntries() {
    const WindowRegistry& windows = ws_.windows();
    // A coordinated entry needs both its MenuState flag and a registered window; either one being
    // false disables it.
    mnuSuppliers_->setEnabled(ws_.menu().vendorsEnabled() && windows.has(WindowNames::vendors));
    mnuDOZazor_->setEnabled(ws_.menu().stockEnabled() && windows.has(WindowNames::stockRecord));
    mnuDERevavOvezadazivov_->setEnabled(ws_.menu().stockEnabled() &&
                                        windows.has(WindowNames::stockTransactions));
    for (const auto& [action, window] : std::as_const(windowEntries_))
        action->setEnabled(windows.has(window));
}

void MainWindow::chooseVendors() {
    // Disabled before showing so the entry cannot be chosen again while its window opens; if the
    // registry then holds no such window, the flag is restored.
    ws_.menu().setVendorsEnabled(false);
    showWindow(WindowNames::vendors);
    // A window that refused to open has put the entry back already; make sure of it.
    if (!ws_.windows().find(WindowNames::vendors))
        ws_.menu().setVendorsEnabled(true);
}

void MainWindow::chooseStockWindow(const QString& windowName) {
    ws_.menu().setStockEnabled(false);
    showWindow(windowName);
    if (!ws_.windows().find(windowName))
        ws_.menu().setStockEnabled(true);
}

void MainWindow::showWindow(const QString& windowName) {
    // Windows report their own failures; this only keeps a stray one from ending the program.
    try {
        // StoreError is caught before std::exception so its own message is shown instead of the
        // generic text.
        ws_.windows().show(windowName);
    } catch (const StoreError& e) {
        ws_.prompter().message(e.message(), Prompter::OkExclamation);
    } catch (const std::exception& e) {
        ws_.prompter().message(QStringLiteral("The window %1 could not be opened: %2")
                                   .arg(windowName, QString::fromUtf8(e.what())),
                               Prompter::OkExclamation);
    }
}

void MainWindow::exitProgram() {
    const QString title = QStringLiteral("Open Application");
    // Stock is tested before Vendors, so with both windows open only "Please close Stock Record"
    // is shown.
    if (!ws_.menu().stockEnabled()) {
        ws_.prompter().message(QStringLiteral("Please close Stock Record"), Prompter::Ok, title);
        return;
    }
    if (!ws_.menu().vendorsEnabled()) {
        ws_.prompter().message(QStringLiteral("Please close Vendors"), Prompter::Ok, title);
        return;
    }
    // Windows go first, then presence; exitAllowed_ must be set before close(), or closeEvent
    // would ignore the close and exited would still be emitted.
    ws_.windows().discardAll();
    // The program ends normally: this workstation leaves the register of workstations.
    ws_.presence().end();
    exitAllowed_ = true;
    close();
    emit exited();
}

// Ignoring the event keeps the window open for any close request other than the one exitProgram
// makes.
void MainWindow::closeEvent(QCloseEvent* event) {
    // No close box: the program ends only through "Exit".
    if (exitAllowed_)
        event->accept();
    else
        event->ignore();
}
