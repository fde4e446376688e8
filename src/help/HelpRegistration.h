#pragma once

class WindowRegistry;

// Registers the help windows under their window names: the help viewer (opened by the
// windows' Help labels) and the help editor (the Utilities menu).
void registerHelpWindows(WindowRegistry& registry);
