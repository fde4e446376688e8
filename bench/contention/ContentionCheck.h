#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// What the logs of a contention run show, checked against the database afterwards.
struct ContentionFigures {
    qint64 operations = 0;
    qint64 takes = 0;
    qint64 refusals = 0;
    qint64 saves = 0;
    qint64 added = 0; // the sum of what the saves added
    qint64 refusedSaves = 0;
    qint64 clears = 0;
    qint64 repairs = 0;
    qint64 repairsBusy = 0; // repairs that found the file busy with the others
    qint64 timeouts = 0;
    QStringList errors;                     // raw engine errors, as logged
    int unfinishedWorkers = 0;              // logs without their "done" line
    qint64 heldTwice = 0;                   // saves made while another workstation saved the same record
                                            // within this one's hold: two held it at once
    QHash<QString, qint64> savedIncrements; // per key: what the saves added
    QList<qint64> takeWaitsUs;

    // Reads one worker's log; false when it cannot be read.
    bool read(const QString& path, int worker);
    // After every log was read: the held-twice count.
    void matchHolds();

private:
    struct Save {
        int worker;
        qint64 heldSince; // the end of this worker's take of the record
        qint64 start;
        qint64 end;
    };
    QHash<QString, QList<Save>> saves_;
};
