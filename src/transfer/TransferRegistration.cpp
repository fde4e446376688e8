/*
 * Adds the import window to the window registry under its name, opened through ImportWindow::open.
 */
#include "transfer/TransferRegistration.h"

#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"
#include "transfer/ImportWindow.h"

void registerTransferWindows(WindowRegistry& registry) {
    registry.add(WindowNames::importTransferFiles,
                 [](Workstation& ws) -> QWidget* { return ImportWindow::open(ws); });
}
