#include "program/WindowCatalogue.h"

#include "help/HelpEditorWindow.h"
#include "help/HelpViewer.h"
#include "shell/HelpTopic.h"
#include "shell/Workstation.h"
#include "stock/StockWindow.h"
#include "utilities/UtilityWindows.h"
#include "vendors/VendorsRegistration.h"

void registerWindows(Workstation& ws) {
    WindowRegistry& windows = ws.windows();

    // Record windows: "DOZazor" (Stock Record) and "DIVurazer" (Vendors). The Stock
    // Transactions window ("DERevavOvezadazivov") is registered here once it exists; until
    // then its menu entry stays disabled.
    registerStockWindow(windows);
    registerVendorsWindow(windows);

    // Help: the viewer (opened by the windows' Help labels) and the editor (Utilities menu).
    windows.add(QString::fromLatin1(HelpTopic::viewerName),
                [](Workstation& w) -> QWidget* { return HelpViewer::open(w); });
    registerHelpEditor(windows);

    // Maintenance windows of the Utilities menu: "About", "DEVadovEduzudazAreriv" (repair),
    // "DurEVEvozevudAviv" (database path), "DevADAzozuredUrivOvezir" (lock characters),
    // "ZEDovurUvezuZadov" (clear all locks).
    registerUtilityWindows(windows);
}
