#pragma once

class Workstation;

// Registers the factory of every window of the program with the workstation, under the
// window's objectName. The main menu enables an entry only when its window is registered.
void registerWindows(Workstation& ws);
