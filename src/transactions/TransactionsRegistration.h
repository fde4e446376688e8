#pragma once

class QWidget;
class Workstation;
class WindowRegistry;

// Opens the Stock Transactions window `DERevavOvezadazivov` on the first free stock item, locked
// by this workstation, with its ledger; on no item when the Stock table is empty. nullptr when
// the window closed itself while loading (lock characters or database cancelled or failing,
// every item in use); the "Stock" and "Transactions" menu entries are then enabled again and
// nothing is held.
QWidget* openTransactionsWindow(Workstation& ws);

// Registers `DERevavOvezadazivov` with the workstation's windows.
void registerTransactionsWindow(WindowRegistry& registry);
