/*
 * Registers About and four utility windows in the registry. Here the names are QStrings: the
 * literal "About", and each class's windowName constant converted from Latin-1. The factories
 * build and load the window, defer to ClearLocksWindow::open(), or for About show a box and return
 * nullptr.
 */
#include "utilities/UtilityWindows.h"

#include "shell/WindowRegistry.h"
#include "shell/Workstation.h"
#include "utilities/AboutBox.h"
#include "utilities/ClearLocksWindow.h"
#include "utilities/DatabasePathWindow.h"
#include "utilities/LockCharactersWindow.h"
#include "utilities/RepairWindow.h"

void registerUtilityWindows(WindowRegistry& registry) {
    // About is a message box, not a window: nothing stays open.
    registry.add(QStringLiteral("About"), [](Workstation& ws) -> QWidget* {
        AboutBox::show(ws);
        return nullptr;
    });
    registry.add(QString::fromLatin1(DatabasePathWindow::windowName), [](Workstation& ws) -> QWidget* {
        auto* window = new DatabasePathWindow(ws);
        window->load();
        return window;
    });
    registry.add(QString::fromLatin1(LockCharactersWindow::windowName), [](Workstation& ws) -> QWidget* {
        auto* window = new LockCharactersWindow(ws);
        window->load();
        return window;
    });
    // The clearing window's factory returns whatever its open() gives.
    registry.add(QString::fromLatin1(ClearLocksWindow::windowName),
                 [](Workstation& ws) -> QWidget* { return ClearLocksWindow::open(ws); });
    registry.add(QString::fromLatin1(RepairWindow::windowName), [](Workstation& ws) -> QWidget* {
        auto* window = new RepairWindow(ws);
        window->load();
        return window;
    });
}
