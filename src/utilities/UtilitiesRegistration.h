#pragma once

class WindowRegistry;

// Registers the maintenance windows of the Utilities menu under their window names:
// "About", "DurEVEvozevudAviv" (database path), "DevADAzozuredUrivOvezir" (lock characters),
// "ZEDovurUvezuZadov" (clear all locks) and "DEVadovEduzudazAreriv" (repair).
void registerUtilityWindows(WindowRegistry& registry);
