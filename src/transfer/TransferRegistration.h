#pragma once

class WindowRegistry;

// Registers the windows of data in: "ImportTransferFiles" (Utilities, Import Transfer Files).
void registerTransferWindows(WindowRegistry& registry);
