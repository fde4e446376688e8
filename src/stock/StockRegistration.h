#pragma once

class QWidget;
class Workstation;
class WindowRegistry;

// Opens the Stock Record window `DOZazor` on the first free stock item, locked by this
// workstation. nullptr when the window closed itself while loading (lock characters or
// database cancelled or failing, every item in use); the "Stock" and "Transactions" menu
// entries are then enabled again and nothing is held.
QWidget* openStockWindow(Workstation& ws);

// Registers `DOZazor` with the workstation's windows.
void registerStockWindow(WindowRegistry& registry);
