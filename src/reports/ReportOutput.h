#pragma once

#include <QString>

class MadeReport;
class Progress;
class QPagedPaintDevice;
class QPainter;
class QPrinter;

// A made report on paper or in a PDF file, page by page. The progress counts the pages done;
// the user can stop it after any line.
namespace ReportOutput {

enum class Painted { Done, Stopped, DeviceFailed };
// Paints pages `first` to `last` (0-based) of the report on `device`, whose painter is
// `painter`, each on a sheet of its own. Throws ReportFileError when a page cannot be read back.
Painted paintPages(const MadeReport& report, QPainter& painter, QPagedPaintDevice& device, int first,
                   int last, Progress& progress);

struct PdfResult {
    bool stopped = false;
    QString failure; // why the file could not be written; empty when it was, or when stopped
};
// Writes every page into the PDF file `path`, whole: under a temporary name beside it, put in
// its place once complete. Stopped or failed, a file of that name is left as it was. Throws
// ReportFileError.
PdfResult writePdf(const MadeReport& report, const QString& path, Progress& progress);

// Sets up `printer` for the report: its paper in landscape, the whole sheet for the page (the
// page has margins of its own), its title as the document's name.
void preparePrinter(const MadeReport& report, QPrinter& printer);
// Prints the pages the printer's range asks for (every page by default). False when the printer
// cannot be started (`failure` says why) or the user stopped it (the job is abandoned then).
bool print(const MadeReport& report, QPrinter& printer, Progress& progress, QString& failure);

} // namespace ReportOutput
