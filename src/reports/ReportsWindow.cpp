/*
 * Makes inventory reports, shows them in the preview, prints them and saves them as PDF files.
 * Every action starts in chosenOptions, which reads the report kind and its options from the
 * controls and gives nothing when they are not complete. Show always makes the report anew. Print
 * and Save as PDF use the report on view when its options are the same, and make it otherwise.
 * Reports are made over the window's own database connection behind a progress window; store
 * errors and report file errors end in message boxes.
 */
#include "reports/ReportsWindow.h"

#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QStackedWidget>
#include <exception>

#include "reports/MadeReport.h"
#include "reports/ReportNumbers.h"
#include "reports/ReportOutput.h"
#include "reports/ReportPreview.h"
#include "shell/DatabaseOpener.h"
#include "shell/FieldCheck.h"
#include "shell/OutputFile.h"
#include "shell/Prompter.h"
#include "shell/Settings.h"
#include "shell/StoredListModel.h"
#include "shell/Workstation.h"
#include "store/Database.h"
#include "store/NumberText.h"
#include "store/StoreError.h"
#include "store/StoredList.h"

namespace {

// These titles serve the dialogs, the progress windows and the messages of each action.
const auto pdfTitle = "Save Report as PDF";
const auto printTitle = "Print Report";

QString pdfFailure(const QString& path, const QString& reason) {
    return QStringLiteral("The PDF file %1 could not be written: %2.").arg(path, reason);
}

} // namespace

ReportsWindow::ReportsWindow(Workstation& ws, std::shared_ptr<Database> db, QWidget* parent)
    : QWidget(parent, Qt::Window), ws_(ws), db_(std::move(db)) {
    // The report combo box's signal is connected inside buildControls, after its first item is
    // current, so the first report's options are set up here; showPage(-1, 0) blanks the page
    // label.
    buildControls();
    chooseReport(cboReport_->currentIndex());
    showPage(-1, 0);
}

ReportsWindow::~ReportsWindow() = default;

ReportsWindow* ReportsWindow::open(Workstation& ws) {
    // A report's rows come in a stream while its progress window lets the other windows go on:
    // on a server, over a connection of its own.
    std::shared_ptr<Database> db = openDatabase(ws, Connection::Own);
    // Without a database no window is made, and the caller gets null.
    if (!db)
        return nullptr;
    return new ReportsWindow(ws, std::move(db));
}

void ReportsWindow::chooseReport(int index) {
    options_->setCurrentIndex(index);
    // The vendor list is read afresh each time it is chosen: vendors come and go meanwhile.
    if (ReportKind(index) == ReportKind::VendorItems)
        showVendors();
}

void ReportsWindow::showVendors() {
    // The chosen vendor is remembered by key before the list is replaced and is found again by
    // key; an empty key leaves nothing chosen.
    const QString chosen = vendorModel_->key(cboVendor_->currentIndex());
    try {
        vendorModel_->show(StoredList::vendors(db_));
        cboVendor_->setCurrentIndex(chosen.isEmpty() ? -1 : vendorModel_->rowOfKey(chosen));
    } catch (const StoreError& e) {
        ws_.prompter().message(QStringLiteral("The list of vendors could not be read.\n") + e.message(),
                               Prompter::OkExclamation);
    }
}

void ReportsWindow::showPage(int index, int count) {
    // Index 0 of 3 pages reads "Page 1 of 3"; an index of -1 blanks the label.
    lblPage_->setText(index < 0 ? QString() : QStringLiteral("Page %1 of %2").arg(index + 1).arg(count));
}

std::optional<ReportOptions> ReportsWindow::chosenOptions() {
    ReportOptions options;
    options.kind = ReportKind(cboReport_->currentIndex());
    switch (options.kind) {
    case ReportKind::StockValue:
        options.grouping = optByLocation_->isChecked() ? ReportQueries::Grouping::ByLocation
                                                       : ReportQueries::Grouping::ByVendor;
        break;
    case ReportKind::LowStock:
        // The numeric check first (it makes a text that is not a number 0), as leaving the field does.
        checks_->check(txtThreshold_);
        // A text the check turned into 0 gives a threshold of 0; the value is read in the system
        // locale.
        options.threshold = NumberText::valueOf(txtThreshold_->text(), QLocale::system());
        break;
    case ReportKind::VendorItems:
        options.vendorId = vendorModel_->key(cboVendor_->currentIndex());
        // An empty key means no vendor is chosen: the user is told, and no report is made.
        if (options.vendorId.isEmpty()) {
            ws_.prompter().message(QStringLiteral("Choose the vendor whose items the report lists."),
                                   Prompter::OkExclamation, QStringLiteral("Reports"));
            return std::nullopt;
        }
        break;
    }
    return options;
}

QString ReportsWindow::databaseText() const {
    // As the Database Path window shows it, but never a password a server's address may carry.
    const QString stored = Settings::databaseText(ws_).text;
    // A file path is shown as stored; only a server text is stripped of its password.
    return DatabaseLocation::isServerText(stored) ? DatabaseLocation::withoutPassword(stored) : stored;
}

std::shared_ptr<const MadeReport> ReportsWindow::make(const ReportOptions& options) {
    // numbers provides the locale that picks the default page size.
    const ReportNumbers numbers;
    try {
        // The progress window lives only for this try block and closes when make returns or
        // throws.
        const std::unique_ptr<Progress> progress =
            ws_.prompter().progress(QStringLiteral("Reports"), QStringLiteral("Items read for the report:"));
        const ReportMaker::Result made =
            ReportMaker::make(*db_, {options, databaseText(), ws_.clock().now().toLocalTime()}, numbers,
                              PageLayout::defaultPageSize(numbers.locale()), *progress);
        // The vendor list is read again, so the vendor that has gone is no longer offered; the
        // report may still be null here.
        if (made.outcome == ReportBuilder::Outcome::NoSuchVendor) {
            ws_.prompter().message(
                QStringLiteral("The vendor %1 is no longer in the database: the report was not made.")
                    .arg(options.vendorId),
                Prompter::OkExclamation, QStringLiteral("Reports"));
            showVendors();
        }
        if (!made.report)
            return nullptr;
        // Only a report that was made replaces the preview; on any failure the preview keeps the
        // report it had.
        preview_->setReport(made.report);
        return made.report;
    } catch (const StoreError& e) {
        ws_.prompter().message(QStringLiteral("The report could not be made.\n") + e.message(),
                               Prompter::OkExclamation);
    } catch (const ReportFileError& e) {
        ws_.prompter().message(QStringLiteral("The report could not be made.\n") + e.message(),
                               Prompter::OkExclamation);
    }
    return nullptr;
}

void ReportsWindow::showReport() {
    if (const std::optional<ReportOptions> options = chosenOptions())
        make(*options);
}

std::shared_ptr<const MadeReport> ReportsWindow::reportToWrite(const ReportOptions& options) {
    const std::shared_ptr<const MadeReport>& shown = preview_->report();
    // Reusing the report on view keeps the printed or saved pages the same as the pages shown, and
    // avoids reading the database again.
    if (shown && shown->options().sameReport(options))
        return shown;
    return make(options);
}

void ReportsWindow::printReport() {
    const std::optional<ReportOptions> options = chosenOptions();
    if (!options)
        return;
    const std::shared_ptr<const MadeReport> report = reportToWrite(*options);
    if (!report)
        return;
    // HighResolution paints at the printer's own resolution rather than the screen's.
    QPrinter printer(QPrinter::HighResolution);
    ReportOutput::preparePrinter(*report, printer);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QLatin1String(printTitle));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    // The range dialog counts pages from 1, as the page label does.
    dialog.setMinMax(1, report->pageCount());
    if (ws_.prompter().runDialog(dialog) != QDialog::Accepted)
        return;
    try {
        const std::unique_ptr<Progress> progress =
            ws_.prompter().progress(QLatin1String(printTitle), QStringLiteral("Pages printed:"));
        QString failure;
        // False with an empty failure means the user stopped the job, and that needs no message.
        if (!ReportOutput::print(*report, printer, *progress, failure) && !failure.isEmpty())
            ws_.prompter().message(QStringLiteral("The report could not be printed: %1.").arg(failure),
                                   Prompter::OkExclamation, QLatin1String(printTitle));
    } catch (const ReportFileError& e) {
        // A page that cannot be read ends the job; abort abandons what was sent to the printer so
        // far.
        printer.abort();
        ws_.prompter().message(QStringLiteral("The report could not be printed.\n") + e.message(),
                               Prompter::OkExclamation, QLatin1String(printTitle));
    }
}

// VendorItems, and any value outside the enum, gets "Vendor items.pdf".
QString ReportsWindow::defaultPdfName(ReportKind kind) {
    switch (kind) {
    case ReportKind::StockValue:
        return QStringLiteral("Stock value.pdf");
    case ReportKind::LowStock:
        return QStringLiteral("Low stock.pdf");
    case ReportKind::VendorItems:
        break;
    }
    return QStringLiteral("Vendor items.pdf");
}

void ReportsWindow::savePdf() {
    const std::optional<ReportOptions> options = chosenOptions();
    if (!options)
        return;
    Prompter& prompter = ws_.prompter();
    const QString title = QLatin1String(pdfTitle);
    QString path = prompter.saveFile(title, ws_.filePath(defaultPdfName(options->kind)),
                                     QStringLiteral("PDF files (*.pdf)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // "stock" becomes "stock.pdf"; a name that already has any suffix keeps it.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    const QFileInfo target(path);
    // The path is checked before any report is made, so a path that cannot be used costs no
    // report.
    if (target.isDir()) {
        prompter.message(pdfFailure(path, QStringLiteral("it is a folder")), Prompter::OkExclamation, title);
        return;
    }
    // A PDF written over the database file would destroy the data, so that path is refused.
    if (OutputFile::isDatabaseFile(path, *db_)) {
        prompter.message(pdfFailure(path, QStringLiteral("it is the database file")), Prompter::OkExclamation,
                         title);
        return;
    }
    // Replacing is asked only for a file that exists; writePdf leaves that file as it was unless
    // the new one is complete.
    if (target.exists() && prompter.message(Prompter::replaceQuestion(path), Prompter::YesNoQuestion,
                                            title) != Prompter::YesPressed)
        return;

    // The report is made only once the path is settled, so cancelling or refusing above never
    // reads the database.
    const std::shared_ptr<const MadeReport> report = reportToWrite(*options);
    if (!report)
        return;
    try {
        const std::unique_ptr<Progress> progress =
            prompter.progress(title, QStringLiteral("Pages written to ") + path + QLatin1Char(':'));
        const ReportOutput::PdfResult written = ReportOutput::writePdf(*report, path, *progress);
        // A stopped write also leaves failure empty, so it shows no message.
        if (!written.failure.isEmpty())
            prompter.message(pdfFailure(path, written.failure), Prompter::OkExclamation, title);
    } catch (const ReportFileError& e) {
        prompter.message(pdfFailure(path, QStringLiteral("its pages could not be read back")) +
                             QLatin1Char('\n') + e.message(),
                         Prompter::OkExclamation, title);
    }
}
