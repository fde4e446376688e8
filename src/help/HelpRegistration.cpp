/*
 * Registers the factories for the help windows: the viewer's may yield nullptr when the help text
 * cannot be read; the editor is built and loaded first.
 */
#include "help/HelpRegistration.h"

#include "help/HelpEditorWindow.h"
#include "help/HelpViewer.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

void registerHelpWindows(WindowRegistry& registry) {
    registry.add(WindowNames::helpViewer, [](Workstation& ws) -> QWidget* { return HelpViewer::open(ws); });
    registry.add(WindowNames::helpEditor, [](Workstation& ws) -> QWidget* {
        auto* window = new HelpEditorWindow(ws);
        window->load();
        return window;
    });
}
