#include "vendors/VendorsRegistration.h"

#include "shell/WindowRegistry.h"
#include "vendors/VendorsWindow.h"

QWidget* openVendorsWindow(Workstation& ws) {
    auto* window = new VendorsWindow(ws);
    if (!window->load()) {
        delete window;
        return nullptr;
    }
    return window;
}

void registerVendorsWindow(WindowRegistry& registry) {
    registry.add(QStringLiteral("DIVurazer"), &openVendorsWindow);
}
