#pragma once

// What the benchmarks of the stock windows share: a workstation of their own, and the timing
// of opening a window from its menu entry.

#include <QString>
#include <memory>

#include "BenchSupport.h"
#include "shell/ScriptedPrompter.h"
#include "shell/Workstation.h"

class QWidget;
class RecordWindow;

// A workstation of the benchmarks: a program folder of its own whose settings name `database`
// and hold `lockCharacters`. Its prompter answers nothing: every box shown is in shown().
struct BenchStation {
    BenchStation(const QString& folder, const QString& database, const QString& lockCharacters);

    // A window of the "Stock" and "Transactions" entries, opened as the menu does (the entries
    // disabled, then the window loaded) and shown; nullptr when it closed itself.
    std::unique_ptr<RecordWindow> openFromStockMenu(QWidget* (*opener)(Workstation&));

    ScriptedPrompter prompter;
    std::unique_ptr<Workstation> ws;
};

// Opening a stock window `runs` times after one warm-up, from the menu's call to the window
// shown on the first free item with every item listed (it is closed again after each run),
// against the sqlite3 shell reading the columns of the stock list and the vendor list.
Figure stockWindowOpenFigure(BenchContext& ctx, const QString& name, BenchStation& station,
                             QWidget* (*opener)(Workstation&), const QString& database, int runs);
