// Reports of 1 000 000 stock items (10 000 vendors): the stock value by vendor written as a PDF
// file, and the low stock report (quantity at most 5) likewise, each from the press of the button
// to the file in place: the query read and laid out on pages, then every page written. Run by
// turns with the sqlite3 shell running the same statement (the program's key collation loaded
// into it) and writing its rows as text into a file. Beside each: the peak memory of the run, and
// how the time divides between reading the report and writing its pages.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <stdexcept>

#include "BenchSupport.h"
#include "reports/MadeReport.h"
#include "reports/ReportNumbers.h"
#include "reports/ReportOutput.h"
#include "shell/ScriptedPrompter.h"
#include "store/Database.h"
#include "store/ReportQueries.h"
#include "store/engines/Databases.h"

namespace {

constexpr int million = 1000000;
constexpr double goalRatio = 3;

// This process's peak resident memory since the last reset, in MB (VmHWM).
double peakMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Sets the peak back to the memory in use now.
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

Figure reportFigure(BenchContext& ctx, const QString& name, const QString& database,
                    const ReportOptions& options, const QString& shellSql, int runs) {
    const auto db = Databases::open(benchLocation(database));
    const ReportNumbers numbers;
    ScriptedPrompter prompter; // its progress never stops
    const QString ours = QDir(ctx.folder).filePath(name + QStringLiteral(".pdf"));
    const QString theirs = QDir(ctx.folder).filePath(name + QStringLiteral(".txt"));
    int pages = 0;
    const auto make = [&] {
        const std::unique_ptr<Progress> reading = prompter.progress(name, QStringLiteral("Items read:"));
        return ReportMaker::make(*db, {options, database, QDateTime::currentDateTime()}, numbers,
                                 QPageSize(QPageSize::A4), *reading)
            .report;
    };
    // Show, then Save as PDF.
    const auto once = [&] {
        return timed([&] {
            const std::shared_ptr<const MadeReport> report = make();
            pages = report->pageCount();
            const std::unique_ptr<Progress> writing =
                prompter.progress(name, QStringLiteral("Pages written:"));
            const ReportOutput::PdfResult written = ReportOutput::writePdf(*report, ours, *writing);
            if (!written.failure.isEmpty())
                throw std::runtime_error(written.failure.toStdString());
        });
    };
    // The time to read and lay out alone, the peak memory of one whole run.
    const double before = residentMb();
    resetPeak();
    const Sample readOnly = timed([&] { make(); });
    const Paired paired = measurePaired(runs, once, [&] {
        return shellRun(database,
                        {QStringLiteral(".load ") + QStringLiteral(IC_ICASE_EXTENSION),
                         QStringLiteral(".once ") + theirs, shellSql},
                        {});
    });
    const double peak = peakMb();

    Figure figure;
    figure.name = name;
    figure.setPaired(paired);
    figure.yardstickName = QStringLiteral("sqlite3 shell, rows as text");
    figure.addedMb = peak - before;
    figure.goal = QStringLiteral("<= 3x shell");
    if (figure.ratios)
        figure.met = figure.ratios->median <= goalRatio;
    ctx.notes.append(
        QStringLiteral("%1: %2 pages, PDF file %3 MB, the shell's text %4 MB; reading and laying out "
                       "alone (what Show takes) %5 ms, %6x the shell; peak memory %7 MB, %8 MB "
                       "above the memory in use before")
            .arg(name)
            .arg(pages)
            .arg(double(QFileInfo(ours).size()) / 1e6, 0, 'f', 1)
            .arg(double(QFileInfo(theirs).size()) / 1e6, 0, 'f', 1)
            .arg(readOnly.wallMs, 0, 'f', 0)
            .arg(figure.yardstick ? readOnly.wallMs / figure.yardstick->medianMs : 0.0, 0, 'f', 2)
            .arg(peak, 0, 'f', 0)
            .arg(peak - before, 0, 'f', 0));
    QFile::remove(ours);
    QFile::remove(theirs);
    return figure;
}

} // namespace

void benchReports(BenchContext& ctx) {
    const QString big = ctx.sampleDatabase(QStringLiteral("stock_1m"), {million, 10000, 0});
    const auto engine = Databases::engineFor(benchLocation(big));

    ReportOptions value;
    ctx.add(reportFigure(ctx, QStringLiteral("report_stock_value_1m"), big, value,
                         ReportQueries::stockValueStatement(*engine, ReportQueries::Grouping::ByVendor) +
                             QLatin1Char(';'),
                         2));

    ReportOptions low;
    low.kind = ReportKind::LowStock;
    QString lowSql = ReportQueries::lowStockStatement(*engine);
    lowSql.replace(QLatin1Char('?'), QStringLiteral("5"));
    ctx.add(reportFigure(ctx, QStringLiteral("report_low_stock_1m"), big, low, lowSql + QLatin1Char(';'), 5));
}
