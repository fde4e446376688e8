#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

namespace {

double atRank(const QList<double>& sorted, double fraction) {
    if (sorted.isEmpty())
        return 0;
    const auto rank = qsizetype(std::ceil(fraction * double(sorted.size()))) - 1;
    return sorted.at(std::clamp<qsizetype>(rank, 0, sorted.size() - 1));
}

QString ms(double value) {
    if (value >= 100)
        return QString::number(value, 'f', 1);
    if (value >= 1)
        return QString::number(value, 'f', 2);
    return QString::number(value, 'f', 4);
}

} // namespace

Timing summarize(QList<double> samplesMs) {
    std::sort(samplesMs.begin(), samplesMs.end());
    Timing timing;
    timing.runs = int(samplesMs.size());
    if (samplesMs.isEmpty())
        return timing;
    const qsizetype n = samplesMs.size();
    timing.medianMs = n % 2 == 1 ? samplesMs.at(n / 2) : (samplesMs.at(n / 2 - 1) + samplesMs.at(n / 2)) / 2;
    timing.p99Ms = atRank(samplesMs, 0.99);
    return timing;
}

Timing measure(int runs, const std::function<void()>& work, int warmups) {
    for (int i = 0; i < warmups; ++i)
        work();
    QList<double> samples;
    samples.reserve(runs);
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        work();
        samples.append(double(timer.nsecsElapsed()) / 1e6);
    }
    return summarize(samples);
}

QString sqliteShell() {
    return QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
}

namespace {

// One run of the shell, timed from its start to its end; false when it failed.
bool runShell(const QString& shell, const QString& database, const QString& sql, double& elapsedMs) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(shell, {QStringLiteral("-batch"), database, sql});
    const bool finished = process.waitForFinished(-1);
    elapsedMs = double(timer.nsecsElapsed()) / 1e6;
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
           process.readAllStandardError().isEmpty();
}

} // namespace

std::optional<Timing> timeShell(const QString& database, const QString& sql, int runs) {
    const QString shell = sqliteShell();
    if (shell.isEmpty())
        return std::nullopt;
    QList<double> samples;
    double elapsedMs = 0;
    for (int i = 0; i <= runs; ++i) { // the first run warms up
        if (!runShell(shell, database, sql, elapsedMs))
            return std::nullopt;
        if (i > 0)
            samples.append(elapsedMs);
    }
    return summarize(samples);
}

std::pair<Timing, std::optional<Timing>> measureAgainstShell(int runs, const std::function<void()>& work,
                                                             const QString& database, const QString& sql) {
    const QString shell = sqliteShell();
    bool shellWorks = !shell.isEmpty();
    QList<double> ours;
    QList<double> theirs;
    QElapsedTimer timer;
    double elapsedMs = 0;
    for (int i = 0; i <= runs; ++i) { // the first round warms up
        timer.start();
        work();
        const double oursMs = double(timer.nsecsElapsed()) / 1e6;
        if (shellWorks)
            shellWorks = runShell(shell, database, sql, elapsedMs);
        if (i == 0)
            continue;
        ours.append(oursMs);
        theirs.append(elapsedMs);
    }
    if (!shellWorks)
        return {summarize(ours), std::nullopt};
    return {summarize(ours), summarize(theirs)};
}

std::optional<double> Figure::ratio() const {
    if (!shell || shell->medianMs <= 0)
        return std::nullopt;
    return ours.medianMs / shell->medianMs;
}

void printTable(const QList<Figure>& figures, QTextStream& out) {
    const QStringList header{QStringLiteral("figure"),   QStringLiteral("ours median"),
                             QStringLiteral("ours p99"), QStringLiteral("sqlite3 shell median"),
                             QStringLiteral("ratio"),    QStringLiteral("goal"),
                             QStringLiteral("runs")};
    QList<QStringList> rows{header};
    for (const Figure& f : figures) {
        const auto ratio = f.ratio();
        QString goal = f.goal.isEmpty() ? QStringLiteral("-") : f.goal;
        if (f.met)
            goal += *f.met ? QStringLiteral(" (met)") : QStringLiteral(" (MISSED)");
        rows.append({f.name, ms(f.ours.medianMs) + QStringLiteral(" ms"),
                     f.showP99 ? ms(f.ours.p99Ms) + QStringLiteral(" ms") : QStringLiteral("-"),
                     f.shell ? ms(f.shell->medianMs) + QStringLiteral(" ms") : QStringLiteral("-"),
                     ratio ? QString::number(*ratio, 'f', 2) + QLatin1Char('x') : QStringLiteral("-"), goal,
                     QString::number(f.ours.runs)});
    }
    QList<qsizetype> widths(header.size(), 0);
    for (const QStringList& row : rows)
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row.at(c).size());
    for (const QStringList& row : rows) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c)
            line += (c == 0 ? row.at(c).leftJustified(widths[c]) : row.at(c).rightJustified(widths[c])) +
                    QStringLiteral("  ");
        out << line.trimmed() << '\n';
    }
}

void printTsv(const QList<Figure>& figures, QTextStream& out) {
    for (const Figure& f : figures) {
        const auto ratio = f.ratio();
        out << f.name << '\t' << QString::number(f.ours.medianMs, 'f', 4) << '\t'
            << (f.shell ? QString::number(f.shell->medianMs, 'f', 4) : QStringLiteral("-")) << '\t'
            << (ratio ? QString::number(*ratio, 'f', 3) : QStringLiteral("-")) << '\n';
    }
}
