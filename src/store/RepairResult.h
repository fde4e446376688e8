#pragma once

#include <QList>
#include <QString>

// One thing a repair could not put right, in the order it was met.
struct RepairProblem {
    // The engine's own result code where the engine reported the failure, otherwise the code of
    // that engine that comes closest (each engine documents its codes).
    int number = 0;
    QString description;
};

struct RepairResult {
    // The backup copy made before anything was changed; empty when none was made.
    QString backupPath;
    QList<RepairProblem> problems; // empty when the repair succeeded
};
