/*
 * Creates a Stock Record window and loads it, deleting it and returning nullptr when loading
 * fails, and registers that opener under `DOZazor`.
 */
#include "stock/StockWindow.h"

#include "shell/WindowRegistry.h"
#include "stock/StockRecordWindow.h"

QWidget* openStockWindow(Workstation& ws) {
    auto* window = new StockRecordWindow(ws);
    if (!window->load()) {
        delete window;
        return nullptr;
    }
    return window;
}

void registerStockWindow(WindowRegistry& registry) {
    registry.add(QStringLiteral("DOZazor"), &openStockWindow);
}
