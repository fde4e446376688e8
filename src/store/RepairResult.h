#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One thing a repair could not put right, in the order it was met.
struct RepairProblem {
    // The engine's own result code where the engine reported the failure, otherwise the code of
    // that engine that comes closest (each engine documents its codes).
    int number = 0;
    QString description;
    // The engine's own code where it is not a number (a server's SQLSTATE, "XX002"): shown in
    // place of `number` when set.
    QString code = {};
};

// One table of a database rebuilt from the records that could still be read.
struct RebuiltTable {
    QString table;
    qint64 recovered = 0;
    // The records that could not be read or kept, each by its key ("record number N" for an
    // empty key), as far as the file still tells them.
    QStringList lost;
    // Part of the table could not be read and nothing in the file tells what it held: more
    // records than `lost` names may be gone.
    bool moreMayBeLost = false;
};

struct RepairResult {
    // The backup copy made before anything was changed; empty when none was made.
    QString backupPath;
    // Filled when the file was damaged beyond what rebuilding its indexes mends and was rebuilt
    // from its records, one entry per table; empty otherwise.
    QList<RebuiltTable> rebuilt;
    QList<RepairProblem> problems; // empty when the repair succeeded
    // Whether the engine's check of the database ran, and what it found before anything was
    // mended (one line per thing found; empty when the database was sound).
    bool checked = false;
    QStringList damage;
};
