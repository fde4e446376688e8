#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>
#include <utility>

#include "SampleData.h"
#include "store/DatabaseLocation.h"

class BenchServer;

// What every benchmark area uses: timing (wall and CPU time), the yardsticks a figure is
// compared with, run by turns with the program, and the figures the run prints.

// One timed run: the wall time and the CPU time of the process that did the work.
struct Sample {
    double wallMs = 0;
    double cpuMs = 0;
};

struct Timing {
    double medianMs = 0;
    double p99Ms = 0;
    double cpuMedianMs = -1; // < 0: not measured
    int runs = 0;
};

// The median and 99th percentile of samples in milliseconds.
Timing summarize(QList<double> samplesMs);
// The same of the wall times, with the median of the CPU times.
Timing summarize(const QList<Sample>& samples);
// Runs `work` `warmups` times unmeasured, then `runs` times measured, one sample per run.
Timing measure(int runs, const std::function<void()>& work, int warmups = 1);

// This process's CPU time so far, in milliseconds.
double processCpuMs();
// This process's resident memory now, in MB.
double residentMb();
// One run of `work`, timed.
Sample timed(const std::function<void()>& work);

// The sqlite3 shell on PATH; empty when there is none.
QString sqliteShell();
// One run of the sqlite3 shell executing `sql` on `database`, its output thrown away, timed from
// its start to its end with the CPU time it used; nullopt when there is no shell or it failed.
std::optional<Sample> shellRun(const QString& database, const QString& sql);
// The same with the shell's `options` before the database and several `commands` after it.
std::optional<Sample> shellRun(const QString& database, const QStringList& commands,
                               const QStringList& options);

// One run of `program` with `arguments`, its output thrown away, timed as shellRun; nullopt when
// it failed (with `quietOnly`, also when it wrote anything on stderr).
std::optional<Sample> programRun(const QString& program, const QStringList& arguments, bool quietOnly = true);

// psql (-X, output thrown away, stopped at the first error) executing `sql` on the server database
// `uri`, timed as shellRun; nullopt when there is no psql or it failed.
std::optional<Sample> psqlRun(const QString& uri, const QString& sql);
// The same with several commands (SQL or psql's backslash commands, one each), all in one
// transaction.
std::optional<Sample> psqlRun(const QString& uri, const QStringList& commands);

// One run of a program in a process of its own (the program's own command), its output thrown
// away: wall and CPU time (the kernel's account of that one process), and the peak resident memory
// of the program it runs (read while it runs, to within the last 10 ms).
struct ChildRun {
    Sample sample;
    double peakMb = 0;
    int exitCode = -1;
};
std::optional<ChildRun> childRun(const QString& program, const QStringList& arguments);
// A program folder `name` in `root` whose settings name `database`; its path.
QString folderFor(const QString& root, const QString& name, const QString& database);

// A database of the benchmarks is a file path or, on a server, a URI (BenchContext::database).
DatabaseLocation benchLocation(const QString& database);
// The yardstick that reads and writes `database` beside the program: the sqlite3 shell on a file,
// psql on a server; its name in the table; one run of it executing `sql`.
QString yardstickName(const QString& database);
std::optional<Sample> yardstickRun(const QString& database, const QString& sql);
// `column` in the yardstick's SQL ordered as the program orders keys: case ignored (NOCASE in the
// shell, which has not the program's collation; the program's collation on a server).
QString byKey(const QString& database, const QString& column);

// The ratios ours / yardstick of the pairs of a paired measurement.
struct Ratios {
    double median = 0;
    double min = 0;
    double max = 0;
};

// Our runs and the yardstick's, made by turns (one of ours, one of the yardstick's, ...) so that
// both meet the same load of the machine, after one unmeasured pair.
struct Paired {
    QList<Sample> ours;
    QList<Sample> yardstick; // empty when the yardstick failed
    std::optional<Ratios> ratios;
};
// `ofCpu`: the ratios compare CPU times, else wall times.
Paired measurePaired(int runs, const std::function<Sample()>& ours,
                     const std::function<std::optional<Sample>()>& yardstick, bool ofCpu = false);

// One line of the results: our figure and, when there is one, the yardstick it is compared with.
struct Figure {
    QString name; // cursor_walk_100k
    Timing ours;
    std::optional<Timing> yardstick;
    QString yardstickName;         // "sqlite3 shell", "Add Find", ...
    std::optional<Ratios> ratios;  // per pair, ours / yardstick
    bool ratioOfCpu = false;       // the ratios compare CPU times
    std::optional<double> addedMb; // memory the measured step added
    QString goal;                  // "< 150 ms median"; empty when there is none
    std::optional<bool> met;       // whether the goal was reached
    bool showP99 = false;

    // Our figure and the yardstick's from a paired measurement.
    void setPaired(const Paired& paired);
};

// What the areas share: the sample database (made once, removed at the end) and the figures.
struct BenchContext {
    QString folder;                // a temporary folder the areas may use
    QString database;              // the sample database, made by SampleData with `counts`: a path, or a URI
    BenchServer* server = nullptr; // where the databases are made when the run is on a server
    SampleData::Counts counts;
    QList<Figure> figures;
    QStringList notes;                  // remarks printed under the table (not with --tsv)
    QHash<QString, QString> madeByName; // sampleDatabase's databases

    void add(const Figure& figure) { figures.append(figure); }
    // A database in the folder (on the server, when there is one) filled with `counts`, made once,
    // then reused by name.
    QString sampleDatabase(const QString& name, const SampleData::Counts& counts);
    // A copy of `source` of its own, named after `name`, for an area that changes the data.
    // Throws when it cannot be made.
    QString copyDatabase(const QString& source, const QString& name);
};

// A readable table, or one line per figure, separated by tabs: name, our median ms, the
// yardstick's median ms, the median ratio of the pairs, its min and max, our median CPU ms,
// the yardstick's median CPU ms, MB added, goal met ("yes", "no"); "-" where there is none.
void printTable(const QList<Figure>& figures, QTextStream& out);
void printTsv(const QList<Figure>& figures, QTextStream& out);
