/*
 * Registers the Vendors opener, which builds and loads its window through
 * RecordWindow::openLoaded.
 */
#include "vendors/VendorsRegistration.h"

#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"
#include "vendors/VendorsWindow.h"

QWidget* openVendorsWindow(Workstation& ws) {
    return RecordWindow::openLoaded<VendorsWindow>(ws);
}

void registerVendorsWindow(WindowRegistry& registry) {
    registry.add(WindowNames::vendors, &openVendorsWindow);
}
