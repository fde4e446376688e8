/*
 * Gives the Stock Transactions window an opening function that loads it through RecordWindow, and
 * registers that function under its window name.
 */
#include "transactions/TransactionsRegistration.h"

#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"
#include "transactions/StockTransactionsWindow.h"

QWidget* openTransactionsWindow(Workstation& ws) {
    return RecordWindow::openLoaded<StockTransactionsWindow>(ws);
}

void registerTransactionsWindow(WindowRegistry& registry) {
    registry.add(WindowNames::stockTransactions, &openTransactionsWindow);
}
