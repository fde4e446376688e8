#pragma once

// What the benchmarks of the record windows share: a workstation of their own, and the timing
// of opening and closing a window from its menu entry.

#include <QString>
#include <functional>
#include <memory>

#include "BenchSupport.h"
#include "shell/ScriptedPrompter.h"
#include "shell/Workstation.h"

class QWidget;
class RecordWindow;

// A workstation of the benchmarks: a program folder of its own whose settings name `database`
// and hold `lockCharacters`. Its prompter answers nothing: every box shown is in shown().
struct BenchStation {
    using Opener = QWidget* (*)(Workstation&);

    BenchStation(const QString& folder, const QString& database, const QString& lockCharacters);

    // A window opened as the menu does (its entries disabled, then the window loaded) and shown;
    // nullptr when it closed itself. `vendors`: the "Vendors" entry, else "Stock".
    std::unique_ptr<RecordWindow> open(Opener opener, bool vendors = false);

    ScriptedPrompter prompter;
    std::unique_ptr<Workstation> ws;
    QString database;
    QString lockCharacters;
};

// How a window of a figure is opened and checked.
struct WindowUnderTest {
    BenchStation* station = nullptr;
    BenchStation::Opener opener = nullptr;
    bool vendors = false;
    const char* list = "lstStock"; // the list whose lines must all be there
    int lines = 0;
};

// Opening the window `runs` times, from the menu's call to the window shown on its first free
// record, marked in its list, with every event the open caused processed. On a file by turns with
// its floor (BenchFloor.h: the open's own statements through the C API), on a server with its
// statements replayed in one open psql session (BenchServerFloor.h). The memory the first open
// adds beside it. Goal: < 150 ms median, < 20 MB added; on a server, within 1.5x of psql and no
// server connection made after the first window.
Figure windowOpenFigure(BenchContext& ctx, const QString& name, const WindowUnderTest& window,
                        const QString& database, int runs);
// Closing the window (the Close steps, the window deleted) `runs` times. Goal: < 50 ms median.
Figure windowCloseFigure(BenchContext& ctx, const QString& name, const WindowUnderTest& window, int runs);

// The goals of opening a window of a million records (`big`) beside the same of 10 000 (`small`):
// within 1.5x of its floor, and a slope from small to big under 0.05 on a log-log scale (the time
// grows by less than 100^0.05).
void judgeOpen(BenchContext& ctx, Figure& big, const Figure& small);
