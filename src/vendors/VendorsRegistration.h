#pragma once

class QWidget;
class Workstation;
class WindowRegistry;

// Opens the Vendors window `DIVurazer` on the first free vendor, locked by this workstation.
// nullptr when the window closed itself while loading (lock characters or database cancelled
// or failing, every vendor in use); the "Vendors" menu entry is then enabled again and
// nothing is held.
QWidget* openVendorsWindow(Workstation& ws);

// Registers `DIVurazer` with the workstation's windows.
void registerVendorsWindow(WindowRegistry& registry);
