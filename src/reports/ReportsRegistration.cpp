/*
 * Adds the Reports window to the registry under its window name, built by ReportsWindow::open,
 * which gives null when no database opens.
 */
#include "reports/ReportsRegistration.h"

#include "reports/ReportsWindow.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

void registerReportsWindow(WindowRegistry& registry) {
    registry.add(WindowNames::reports, [](Workstation& ws) -> QWidget* { return ReportsWindow::open(ws); });
}
