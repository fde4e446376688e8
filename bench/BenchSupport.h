#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>
#include <utility>

#include "SampleData.h"

// What every benchmark area uses: timing, the sqlite3 shell as a yardstick, and the figures
// the run prints.

struct Timing {
    double medianMs = 0;
    double p99Ms = 0;
    int runs = 0;
};

// The median and 99th percentile of samples in milliseconds.
Timing summarize(QList<double> samplesMs);
// Runs `work` `warmups` times unmeasured, then `runs` times measured, one sample per run.
Timing measure(int runs, const std::function<void()>& work, int warmups = 1);

// The sqlite3 shell on PATH; empty when there is none.
QString sqliteShell();
// Times whole runs of the sqlite3 shell executing `sql` on `database`, its output thrown away.
// nullopt when there is no shell or it fails.
std::optional<Timing> timeShell(const QString& database, const QString& sql, int runs);
// Our `work` and the shell's `sql` on `database`, run by turns (one of ours, one of the
// shell's, ...) so both meet the same load of the machine. The shell's timing is nullopt
// when there is no shell or it fails.
std::pair<Timing, std::optional<Timing>> measureAgainstShell(int runs, const std::function<void()>& work,
                                                             const QString& database, const QString& sql);

// One line of the results: our figure, and the shell's for comparison when there is one.
struct Figure {
    QString name; // cursor_walk_100k
    Timing ours;
    std::optional<Timing> shell;
    QString goal;            // "<= 2x shell", "< 1 ms"; empty when there is none
    std::optional<bool> met; // whether the goal was reached
    bool showP99 = false;

    std::optional<double> ratio() const;
};

// What the areas share: the sample database (made once, removed at the end) and the figures.
struct BenchContext {
    QString folder;   // a temporary folder the areas may use
    QString database; // the sample database, made by SampleData with `counts`
    SampleData::Counts counts;
    QList<Figure> figures;
    QStringList notes; // remarks printed under the table (not with --tsv)

    void add(const Figure& figure) { figures.append(figure); }
};

// A readable table, or one line per figure: name, our median ms, shell median ms or "-",
// ratio or "-", separated by tabs.
void printTable(const QList<Figure>& figures, QTextStream& out);
void printTsv(const QList<Figure>& figures, QTextStream& out);
