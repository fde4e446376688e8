/*
 * Times benchmark work and prints the results. timed() and measure() sample the wall and CPU time
 * of work in this process, while programRun(), shellRun(), psqlRun() and childRun() time outside
 * programs; childRun() also tracks the program's peak memory. summarize() reduces samples to a
 * median and a 99th percentile. measurePaired() alternates our runs with a yardstick's and derives
 * per-pair ratios. BenchContext makes each named sample database once, as a file or on a server,
 * and copies it for areas that change data; printTable() and printTsv() render the collected
 * figures with "-" for anything absent.
 */
#include "BenchSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BenchServer.h"
#include "store/Database.h"
#include "store/Engine.h"
#include "store/engines/Databases.h"

namespace {

// Nearest-rank percentile of an already sorted list: rank = ceil(fraction × n) − 1, clamped into
// the list. For n = 51 at 0.99, ceil(50.49) = 51 gives index 50, the largest sample. For n = 200,
// ceil(198) = 198 gives index 197. An empty list gives 0.
double atRank(const QList<double>& sorted, double fraction) {
    if (sorted.isEmpty())
        return 0;
    const auto rank = qsizetype(std::ceil(fraction * double(sorted.size()))) - 1;
    return sorted.at(std::clamp<qsizetype>(rank, 0, sorted.size() - 1));
}

// Takes its own copy so that sorting leaves the caller's order alone. With an even count it
// averages the middle pair, so {3, 1, 2, 4} sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5. An
// empty list gives 0.
double median(QList<double> values) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 == 1 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// Fewer decimals as the value grows: 123.456 prints as "123.5", 5.5 as "5.50" and 0.01234 as
// "0.0123".
QString ms(double value) {
    if (value >= 100)
        return QString::number(value, 'f', 1);
    if (value >= 1)
        return QString::number(value, 'f', 2);
    return QString::number(value, 'f', 4);
}

// User plus system CPU of all children this process has waited for, summed since it began. A
// single run's share is therefore the difference of two readings; seconds are scaled by 1e3 and
// microseconds divided by 1e3 to give milliseconds.
double childrenCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

} // namespace

std::optional<Sample> programRun(const QString& program, const QStringList& arguments, bool quietOnly) {
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    // Standard output is discarded in every case. Standard error stays in a pipe only with
    // quietOnly, so that it can be checked once the program ends.
    process.setStandardOutputFile(QProcess::nullDevice());
    if (!quietOnly)
        process.setStandardErrorFile(QProcess::nullDevice());
    // Read before the start and again after the wait; any other child reaped in between would be
    // counted in the difference too.
    const double cpu = childrenCpuMs();
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    const bool finished = process.waitForFinished(-1);
    // The sample is taken before the checks, so reading stderr adds nothing to the times.
    const Sample sample{double(timer.nsecsElapsed()) / 1e6, childrenCpuMs() - cpu};
    // A crash, a non-zero exit code or, with quietOnly, any text on stderr counts as a failure.
    // Such a run is dropped even when it exited with code 0.
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        (quietOnly && !process.readAllStandardError().isEmpty()))
        return std::nullopt;
    return sample;
}

namespace {

QString orDash(bool has, const QString& text) {
    return has ? text : QStringLiteral("-");
}

} // namespace

// An empty list gives runs 0 with zero times. cpuMedianMs stays at -1 in that case, which means
// "not measured".
Timing summarize(QList<double> samplesMs) {
    std::sort(samplesMs.begin(), samplesMs.end());
    Timing timing;
    timing.runs = int(samplesMs.size());
    if (samplesMs.isEmpty())
        return timing;
    timing.medianMs = median(samplesMs);
    timing.p99Ms = atRank(samplesMs, 0.99);
    return timing;
}

Timing summarize(const QList<Sample>& samples) {
    QList<double> wall;
    QList<double> cpu;
    for (const Sample& sample : samples) {
        wall.append(sample.wallMs);
        cpu.append(sample.cpuMs);
    }
    Timing timing = summarize(wall);
    // Only a non-empty list sets the CPU median, so an empty list keeps -1 and prints as "-".
    if (!samples.isEmpty())
        timing.cpuMedianMs = median(cpu);
    return timing;
}

// CLOCK_PROCESS_CPUTIME_ID counts every thread of this process, but not its children.
double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double residentMb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is the number of resident pages. It is multiplied by the page size
    // and divided by MiB, so 25 600 pages of 4 096 bytes give 100 MB. A missing file or a short
    // line gives 0.
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
                             : 0;
}

Sample timed(const std::function<void()>& work) {
    QElapsedTimer timer;
    const double cpu = processCpuMs();
    timer.start();
    work();
    return {double(timer.nsecsElapsed()) / 1e6, processCpuMs() - cpu};
}

// Warm-up runs are not recorded. With runs = 0 the result has runs 0 and cpuMedianMs -1.
Timing measure(int runs, const std::function<void()>& work, int warmups) {
    for (int i = 0; i < warmups; ++i)
        work();
    QList<Sample> samples;
    samples.reserve(runs);
    for (int i = 0; i < runs; ++i)
        samples.append(timed(work));
    return summarize(samples);
}

QString sqliteShell() {
    return QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
}

std::optional<Sample> shellRun(const QString& database, const QString& sql) {
    return shellRun(database, QStringList{sql}, {});
}

std::optional<Sample> shellRun(const QString& database, const QStringList& commands,
                               const QStringList& options) {
    // The arguments come in the order -batch, options, database, commands, so options land before
    // the database and the SQL after it.
    return programRun(sqliteShell(),
                      QStringList{QStringLiteral("-batch")} + options + QStringList{database} + commands);
}

// -X skips the startup file and ON_ERROR_STOP makes a failing statement end psql with a non-zero
// code. That code is what programRun treats as failure.
std::optional<Sample> psqlRun(const QString& uri, const QString& sql) {
    return programRun(QStandardPaths::findExecutable(QStringLiteral("psql")),
                      {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                       QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-o"), QProcess::nullDevice(), uri,
                       QStringLiteral("-c"), sql});
}

std::optional<Sample> psqlRun(const QString& uri, const QStringList& commands) {
    // -1 wraps every -c command in one transaction, and each command gets its own -c in the order
    // given.
    QStringList arguments{QStringLiteral("-X"),
                          QStringLiteral("-q"),
                          QStringLiteral("-1"),
                          QStringLiteral("-v"),
                          QStringLiteral("ON_ERROR_STOP=1"),
                          QStringLiteral("-o"),
                          QProcess::nullDevice(),
                          uri};
    for (const QString& command : commands)
        arguments << QStringLiteral("-c") << command;
    return programRun(QStandardPaths::findExecutable(QStringLiteral("psql")), arguments);
}

namespace {

// The peak resident memory of the process `pid` since its program began (its VmHWM), in KiB; 0
// when it cannot be read.
qint64 highWaterKib(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return 0;
}

} // namespace

std::optional<ChildRun> childRun(const QString& program, const QStringList& arguments) {
    // argv points into the buffers held by args, so args must stay alive until execv.
    QList<QByteArray> args{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        args << argument.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Closed in the child by its exec: once it reads as ended, the child runs the program.
    int started[2];
    // If exec fails, _exit(127) in the child also closes the write end. The parent's read then
    // ends as well, and the run reports exit code 127.
    if (pipe2(started, O_CLOEXEC) != 0)
        return std::nullopt;
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid < 0) {
        close(started[0]);
        close(started[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        // _exit rather than exit, so the child does not run this process's exit handlers or flush
        // stdio buffers it copied at the fork.
        if (FILE* null = std::freopen("/dev/null", "w", stdout); null == nullptr)
            _exit(127);
        execv(argv.front(), argv.data());
        _exit(127);
    }
    // The parent closes its own copy of the write end. Without this the read below would never see
    // the end of the pipe.
    close(started[1]);
    char byte = 0;
    while (read(started[0], &byte, 1) < 0 && errno == EINTR) {
    }
    close(started[0]);
    // The kernel's peak for a child counts the memory of this process as it was at the fork, so
    // the program's own peak is read from its status while it runs (it only ever grows).
    qint64 peakKib = 0;
    int status = 0;
    rusage usage{};
    // wait4 with WNOHANG returns 0 while the child runs, so the loop polls every 10 ms. The status
    // file is read only before the child is reaped, because after that /proc/pid is gone. wait4
    // fills usage with the CPU of this one child.
    for (;;) {
        const pid_t ended = wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid)
            break;
        if (ended < 0)
            return std::nullopt;
        // The maximum is kept because a later read may fail and return 0.
        peakKib = std::max(peakKib, highWaterKib(pid));
        usleep(10000);
    }
    ChildRun run;
    run.sample.wallMs = double(timer.nsecsElapsed()) / 1e6;
    run.sample.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    run.peakMb = double(peakKib) / 1024.0;
    // A child ended by a signal reports -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A program folder whose settings name `database`.
QString folderFor(const QString& root, const QString& name, const QString& database) {
    const QString folder = QDir(root).filePath(name);
    QDir().mkpath(folder);
    // The database text plus CRLF becomes the whole settings file, replacing any earlier one. If
    // the file cannot be opened, the write is skipped and the folder is still returned.
    QFile settings(QDir(folder).filePath(QStringLiteral("VUDavarUdo.ini")));
    if (settings.open(QIODevice::WriteOnly))
        settings.write(database.toUtf8() + "\r\n");
    return folder;
}

DatabaseLocation benchLocation(const QString& database) {
    return DatabaseLocation::isServerText(database) ? DatabaseLocation::server(database)
                                                    : DatabaseLocation::file(database);
}

QString yardstickName(const QString& database) {
    return DatabaseLocation::isServerText(database) ? QStringLiteral("psql")
                                                    : QStringLiteral("sqlite3 shell");
}

std::optional<Sample> yardstickRun(const QString& database, const QString& sql) {
    return DatabaseLocation::isServerText(database) ? psqlRun(database, sql) : shellRun(database, sql);
}

QString byKey(const QString& database, const QString& column) {
    // On a file the shell's NOCASE is used; on a server the engine for that location supplies its
    // own case-ignoring form.
    if (!DatabaseLocation::isServerText(database))
        return column + QStringLiteral(" COLLATE NOCASE");
    return Databases::engineFor(benchLocation(database))->ignoringCase(column);
}

// Makes runs + 1 pairs and drops the first. As soon as the yardstick fails once, it is not called
// again. All of its samples are then cleared and no ratios are given, so a partial comparison is
// never reported. A pair whose yardstick time is 0 keeps its samples but adds no ratio. For
// example, ours at 12 ms and theirs at 8 ms give a ratio of 1.5.
Paired measurePaired(int runs, const std::function<Sample()>& ours,
                     const std::function<std::optional<Sample>()>& yardstick, bool ofCpu) {
    Paired paired;
    bool yardstickWorks = true;
    QList<double> ratios;
    for (int i = 0; i <= runs; ++i) { // the first pair warms up
        const Sample mine = ours();
        std::optional<Sample> theirs;
        if (yardstickWorks) {
            theirs = yardstick();
            yardstickWorks = theirs.has_value();
        }
        // A failure in the warm-up pair still stops the yardstick, because yardstickWorks is set
        // before this skip.
        if (i == 0)
            continue;
        paired.ours.append(mine);
        if (!theirs)
            continue;
        paired.yardstick.append(*theirs);
        const double base = ofCpu ? theirs->cpuMs : theirs->wallMs;
        if (base > 0)
            ratios.append((ofCpu ? mine.cpuMs : mine.wallMs) / base);
    }
    if (!yardstickWorks)
        paired.yardstick.clear();
    else if (!ratios.isEmpty())
        paired.ratios = Ratios{median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                               *std::max_element(ratios.begin(), ratios.end())};
    return paired;
}

void Figure::setPaired(const Paired& paired) {
    ours = summarize(paired.ours);
    // With no yardstick samples, the yardstick is left as it was.
    if (!paired.yardstick.isEmpty())
        yardstick = summarize(paired.yardstick);
    ratios = paired.ratios;
}

// Results are cached by name, so a second call with the same name returns the first database and
// ignores its counts. The time noted covers making, filling and, on a server, vacuuming. If the
// vacuum throws, the name is not cached.
QString BenchContext::sampleDatabase(const QString& name, const SampleData::Counts& sample) {
    if (const auto found = madeByName.constFind(name); found != madeByName.cend())
        return *found;
    QElapsedTimer timer;
    timer.start();
    const QString made = server ? server->make(name) : QDir(folder).filePath(name + QStringLiteral(".db"));
    SampleData::fill(*Databases::create(benchLocation(made)), sample);
    // A server's autovacuum would otherwise visit the tables just filled while the figures are
    // taken, on the same processors: done now, before any clock runs.
    if (server && !psqlRun(made, QStringLiteral("VACUUM (ANALYZE)")))
        throw std::runtime_error("the sample database on the server could not be vacuumed");
    madeByName.insert(name, made);
    notes.append(QStringLiteral("%1: %2 items, %3 vendors, %4 lines, made in %5 s")
                     .arg(name)
                     .arg(sample.items)
                     .arg(sample.vendors)
                     .arg(sample.lines)
                     .arg(double(timer.elapsed()) / 1000, 0, 'f', 1));
    return made;
}

QString BenchContext::copyDatabase(const QString& source, const QString& name) {
    if (server)
        return server->copy(source, name);
    const QString copy = QDir(folder).filePath(name + QStringLiteral(".db"));
    // An existing file is removed first, because QFile::copy does not overwrite its destination.
    QFile::remove(copy);
    if (!QFile::copy(source, copy))
        throw std::runtime_error("the sample database could not be copied");
    return copy;
}

// Builds every row as text, header first, then pads each column to its widest cell. The first
// column is left-justified and the rest right-justified, with two spaces between columns. Ratios
// print as, for example, "1.23x [0.90, 2.00] CPU".
void printTable(const QList<Figure>& figures, QTextStream& out) {
    const QStringList header{QStringLiteral("figure"),    QStringLiteral("ours median"),
                             QStringLiteral("ours CPU"),  QStringLiteral("ours p99"),
                             QStringLiteral("yardstick"), QStringLiteral("its median"),
                             QStringLiteral("its CPU"),   QStringLiteral("ratio median [min, max]"),
                             QStringLiteral("MB added"),  QStringLiteral("goal"),
                             QStringLiteral("runs")};
    QList<QStringList> rows{header};
    for (const Figure& f : figures) {
        QString goal = f.goal.isEmpty() ? QStringLiteral("-") : f.goal;
        if (f.met)
            goal += *f.met ? QStringLiteral(" (met)") : QStringLiteral(" (MISSED)");
        QString ratio = QStringLiteral("-");
        if (f.ratios)
            ratio = QStringLiteral("%1x [%2, %3]%4")
                        .arg(f.ratios->median, 0, 'f', 2)
                        .arg(f.ratios->min, 0, 'f', 2)
                        .arg(f.ratios->max, 0, 'f', 2)
                        .arg(f.ratioOfCpu ? QStringLiteral(" CPU") : QString());
        rows.append({f.name, ms(f.ours.medianMs) + QStringLiteral(" ms"),
                     orDash(f.ours.cpuMedianMs >= 0, ms(f.ours.cpuMedianMs) + QStringLiteral(" ms")),
                     orDash(f.showP99, ms(f.ours.p99Ms) + QStringLiteral(" ms")),
                     orDash(!f.yardstickName.isEmpty(), f.yardstickName),
                     orDash(f.yardstick.has_value(),
                            f.yardstick ? ms(f.yardstick->medianMs) + QStringLiteral(" ms") : QString()),
                     orDash(f.yardstick && f.yardstick->cpuMedianMs >= 0,
                            f.yardstick ? ms(f.yardstick->cpuMedianMs) + QStringLiteral(" ms") : QString()),
                     ratio, orDash(f.addedMb.has_value(), QString::number(f.addedMb.value_or(0), 'f', 1)),
                     goal, QString::number(f.ours.runs)});
    }
    // Each row holds the same 11 cells as the header, so sizing the widths by the header covers
    // every column.
    QList<qsizetype> widths(header.size(), 0);
    for (const QStringList& row : rows)
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row.at(c).size());
    for (const QStringList& row : rows) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c)
            line += (c == 0 ? row.at(c).leftJustified(widths[c]) : row.at(c).rightJustified(widths[c])) +
                    QStringLiteral("  ");
        // trimmed() drops the two spaces left after the last column.
        out << line.trimmed() << '\n';
    }
}

// Ten columns in a fixed order: milliseconds with 4 decimals, ratios with 3, megabytes with 1. The
// run count and the p99 are not written.
void printTsv(const QList<Figure>& figures, QTextStream& out) {
    const auto number = [](bool has, double value, int decimals) {
        return has ? QString::number(value, 'f', decimals) : QStringLiteral("-");
    };
    for (const Figure& f : figures) {
        const bool hasYardstick = f.yardstick.has_value();
        out << f.name << '\t' << QString::number(f.ours.medianMs, 'f', 4) << '\t'
            << number(hasYardstick, hasYardstick ? f.yardstick->medianMs : 0, 4) << '\t'
            << number(f.ratios.has_value(), f.ratios ? f.ratios->median : 0, 3) << '\t'
            << number(f.ratios.has_value(), f.ratios ? f.ratios->min : 0, 3) << '\t'
            << number(f.ratios.has_value(), f.ratios ? f.ratios->max : 0, 3) << '\t'
            << number(f.ours.cpuMedianMs >= 0, f.ours.cpuMedianMs, 4) << '\t'
            << number(hasYardstick && f.yardstick->cpuMedianMs >= 0,
                      hasYardstick ? f.yardstick->cpuMedianMs : 0, 4)
            << '\t' << number(f.addedMb.has_value(), f.addedMb.value_or(0), 1) << '\t'
            << (f.met ? (*f.met ? QStringLiteral("yes") : QStringLiteral("no")) : QStringLiteral("-"))
            << '\n';
    }
}
