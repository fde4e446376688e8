/*
 * Opens the Stock Record window through RecordWindow::openLoaded and registers that opener under
 * the window's name.
 */
#include "stock/StockRegistration.h"

#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"
#include "stock/StockRecordWindow.h"

QWidget* openStockWindow(Workstation& ws) {
    return RecordWindow::openLoaded<StockRecordWindow>(ws);
}

void registerStockWindow(WindowRegistry& registry) {
    registry.add(WindowNames::stockRecord, &openStockWindow);
}
