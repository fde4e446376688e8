/*
 * Registers the Utilities windows in the registry, each under its WindowNames constant, with a
 * factory the registry calls with the workstation. Most factories build the window and call load()
 * before handing it back, so it opens already filled. The lock-clearing and lock-holder windows
 * come from their classes' own open(). About only shows a box and returns nullptr.
 */
#include "utilities/UtilitiesRegistration.h"

#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"
#include "shell/Workstation.h"
#include "utilities/AboutBox.h"
#include "utilities/ClearLocksWindow.h"
#include "utilities/CopyDatabaseWindow.h"
#include "utilities/DatabasePathWindow.h"
#include "utilities/LockCharactersWindow.h"
#include "utilities/LockHoldersWindow.h"
#include "utilities/RepairWindow.h"

void registerUtilityWindows(WindowRegistry& registry) {
    // About is a message box, not a window: nothing stays open.
    registry.add(WindowNames::about, [](Workstation& ws) -> QWidget* {
        AboutBox::show(ws);
        return nullptr;
    });
    // load() runs right after construction, before the registry gets the window.
    registry.add(WindowNames::databasePath, [](Workstation& ws) -> QWidget* {
        auto* window = new DatabasePathWindow(ws);
        window->load();
        return window;
    });
    registry.add(WindowNames::lockCharacters, [](Workstation& ws) -> QWidget* {
        auto* window = new LockCharactersWindow(ws);
        window->load();
        return window;
    });
    // open() decides on its own what to return, including nullptr.
    registry.add(WindowNames::clearLocks,
                 [](Workstation& ws) -> QWidget* { return ClearLocksWindow::open(ws); });
    registry.add(WindowNames::lockHolders,
                 [](Workstation& ws) -> QWidget* { return LockHoldersWindow::open(ws); });
    registry.add(WindowNames::copyDatabase, [](Workstation& ws) -> QWidget* {
        auto* window = new CopyDatabaseWindow(ws);
        window->load();
        return window;
    });
    // The repair window gets its location from load(); without it, repair() does nothing.
    registry.add(WindowNames::repair, [](Workstation& ws) -> QWidget* {
        auto* window = new RepairWindow(ws);
        window->load();
        return window;
    });
}
