/*
 * Sends a made report to a PDF file or a printer. writePdf() first tries the program's own writer
 * over PdfPages; when that cannot set the report, it opens the path again and paints it with Qt's
 * PDF writer. Every path draws each page through PagePainter and asks progress with the pages
 * done, so the user can stop within a page or between pages. Outcomes come back as Painted and
 * become a PdfResult or a failure text.
 */
#include "reports/ReportOutput.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <optional>

#include "reports/MadeReport.h"
#include "reports/PagePainter.h"
#include "reports/PdfPages.h"
#include "shell/Progress.h"
#include "store/WholeFile.h"

namespace {

// Landscape with no margins, for Qt's PDF writer and the printer alike.
QPageLayout sheetOf(const MadeReport& report) {
    return QPageLayout(report.layout().pageSize(), QPageLayout::Landscape, QMarginsF());
}

using ReportOutput::Painted;

// Writes the report with the program's own PDF writer (PdfPages). Nothing when its fonts cannot
// be embedded that way, or a text needs more than it can set: the file must then be written
// with Qt's.
std::optional<Painted> writeOwnPdf(const MadeReport& report, QIODevice& file, Progress& progress) {
    // Nothing is returned, not a Painted, when this writer cannot do the report, so that
    // writePdf() falls back instead of reporting a failure.
    PdfPages pdf(file, report.layout());
    if (!pdf.begin())
        return std::nullopt;
    const PagePainter pages(report);
    qint64 done = 0;
    for (int index = 0; index < report.pageCount(); ++index) {
        pdf.newPage();
        if (!pages.paint(pdf, report.page(index), index, [&] { return progress.advance(done); }))
            return Painted::Stopped;
        pdf.endPage();
        // Checked after each page, so the first page that needs more ends the attempt before
        // further pages are written.
        if (!pdf.covered())
            return std::nullopt;
        if (pdf.failed())
            return Painted::DeviceFailed;
        ++done;
    }
    pdf.finish(report.head().title);
    if (pdf.failed())
        return Painted::DeviceFailed;
    return progress.advance(done) ? Painted::Done : Painted::Stopped;
}

// Puts `file` in place once every page is written in it. Not committed, the temporary file goes
// with `file`.
ReportOutput::PdfResult finished(WholeFile& file, Painted painted) {
    // A stopped write is not committed, so the path gets no partial report.
    if (painted == Painted::Stopped)
        return {true, {}};
    if (painted == Painted::DeviceFailed)
        return {false, file.failed() ? file.errorString() : QStringLiteral("the PDF writer failed")};
    if (!file.commit())
        return {false, file.errorString()};
    return {};
}

// Writes the report with Qt's PDF writer.
Painted writeQtPdf(const MadeReport& report, QIODevice& file, Progress& progress) {
    QPdfWriter writer(&file);
    writer.setPageLayout(sheetOf(report));
    // The resolution is set in layout units per inch.
    writer.setResolution(int(PageLayout::unitsPerInch));
    writer.setTitle(report.head().title);
    writer.setCreator(QStringLiteral("Inventory Control"));
    QPainter painter;
    if (!painter.begin(&writer))
        return Painted::DeviceFailed;
    const Painted painted =
        ReportOutput::paintPages(report, painter, writer, 0, report.pageCount() - 1, progress);
    painter.end();
    return painted;
}

} // namespace

namespace ReportOutput {

Painted paintPages(const MadeReport& report, QPainter& painter, QPagedPaintDevice& device, int first,
                   int last, Progress& progress) {
    const PagePainter pages(report);
    // The sheet is in device pixels; placing() maps the layout's page onto it.
    const QRectF sheet(0, 0, device.width(), device.height());
    qint64 done = 0;
    for (int index = first; index <= last; ++index) {
        // The device starts with one page, so a new page is asked for only before the second and
        // later ones.
        if (index != first && !device.newPage())
            return Painted::DeviceFailed;
        painter.setTransform(PagePainter::placing(report.layout(), sheet));
        if (!pages.paint(painter, report.page(index), index, [&] { return progress.advance(done); }))
            return Painted::Stopped;
        ++done;
    }
    return progress.advance(done) ? Painted::Done : Painted::Stopped;
}

PdfResult writePdf(const MadeReport& report, const QString& path, Progress& progress) {
    {
        WholeFile file(path);
        if (!file.open())
            return {false, file.errorString()};
        if (const std::optional<Painted> painted = writeOwnPdf(report, file, progress))
            return finished(file, *painted);
    }
    // The program's own writer cannot set this report (its temporary file is gone): Qt's writes it.
    WholeFile file(path);
    if (!file.open())
        return {false, file.errorString()};
    return finished(file, writeQtPdf(report, file, progress));
}

void preparePrinter(const MadeReport& report, QPrinter& printer) {
    printer.setFullPage(true);
    printer.setPageLayout(sheetOf(report));
    printer.setDocName(report.head().title);
    printer.setCreator(QStringLiteral("Inventory Control"));
}

bool print(const MadeReport& report, QPrinter& printer, Progress& progress, QString& failure) {
    int first = 0;
    int last = report.pageCount() - 1;
    // The printer counts pages from 1, and a fromPage() of 0 means no range. With 10 pages and a
    // range of 3 to 20, first is 2 and last is clamped to 9; a toPage() of 0 prints to the end.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage() - 1, 0, last);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : last, first, last);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        failure = QStringLiteral("the printer %1 could not be started").arg(printer.printerName());
        return false;
    }
    const Painted painted = paintPages(report, painter, printer, first, last, progress);
    // A run that stopped or failed cancels the print job, so a partial report is not printed.
    if (painted != Painted::Done)
        printer.abort();
    painter.end();
    if (painted == Painted::DeviceFailed)
        failure = QStringLiteral("the printer %1 stopped taking pages").arg(printer.printerName());
    return painted == Painted::Done;
}

} // namespace ReportOutput
