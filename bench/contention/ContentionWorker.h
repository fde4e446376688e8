#pragma once

#include <QString>

// One workstation of the contention run, in a process of its own: its own connection and lock
// characters over the shared file, and a random mix of what the record windows do (lookups that
// take a stock item, edits that add 1 to the StockQuantity of the item held and save it at once,
// releases, first-free scans, ledger reads) with Clear Database Locks every `clearEvery` of its
// operations and Repair Database every `repairEvery` (0: never). It writes what it did to `log`, one line per
// event (ContentionLog).
struct WorkerOptions {
    QString database; // a path, or a server URI (ContentionLocation)
    QString log;
    int index = 0; // 0-based; the lock characters are "W" and the index
    int operations = 0;
    int items = 0; // the run's stock items are SampleData::stockRef(0 .. items - 1)
    int clearEvery = 0;
    int repairEvery = 0;
    unsigned seed = 1;
};

// Returns the process's exit status: 0 when it ran to its end.
int runWorker(const WorkerOptions& options);
