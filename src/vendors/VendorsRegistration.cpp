#include "vendors/VendorsRegistration.h"

#include "shell/WindowRegistry.h"
#include "vendors/VendorsWindow.h"

QWidget* openVendorsWindow(Workstation& ws) {
    return RecordWindow::openLoaded<VendorsWindow>(ws);
}

void registerVendorsWindow(WindowRegistry& registry) {
    registry.add(QStringLiteral("DIVurazer"), &openVendorsWindow);
}
