#include "program/WindowCatalogue.h"

#include "help/HelpRegistration.h"
#include "shell/Workstation.h"
#include "stock/StockRegistration.h"
#include "utilities/UtilitiesRegistration.h"
#include "vendors/VendorsRegistration.h"

void registerWindows(Workstation& ws) {
    WindowRegistry& windows = ws.windows();
    // Record windows: Stock Record and Vendors. The Stock Transactions window is registered
    // here once it exists; until then its menu entry stays disabled.
    registerStockWindow(windows);
    registerVendorsWindow(windows);
    registerHelpWindows(windows);
    registerUtilityWindows(windows);
}
