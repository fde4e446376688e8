#pragma once

class WindowRegistry;

// Registers the Reports window.
void registerReportsWindow(WindowRegistry& registry);
