/*
 * Hands the workstation's one window registry to each area's registration function in turn; a
 * window whose area function is not called here is never registered.
 */
#include "program/WindowCatalogue.h"

#include "help/HelpRegistration.h"
#include "reports/ReportsRegistration.h"
#include "shell/Workstation.h"
#include "stock/StockRegistration.h"
#include "transactions/TransactionsRegistration.h"
#include "transfer/TransferRegistration.h"
#include "utilities/UtilitiesRegistration.h"
#include "vendors/VendorsRegistration.h"

void registerWindows(Workstation& ws) {
    WindowRegistry& windows = ws.windows();
    // Record windows: Stock Record, Vendors and Stock Transactions.
    registerStockWindow(windows);
    registerVendorsWindow(windows);
    registerTransactionsWindow(windows);
    registerReportsWindow(windows);
    registerHelpWindows(windows);
    registerUtilityWindows(windows);
    registerTransferWindows(windows);
}
