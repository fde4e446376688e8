#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

#include "reports/PageLayout.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportLine.h"
#include "reports/ReportOptions.h"
#include "reports/ReportSpool.h"

class Database;
class Progress;
class QPageSize;
class ReportNumbers;

// A report as it was made at one moment: its head, where everything stands on its pages, and
// the pages themselves (in a temporary file). The preview shows it; printing and the PDF file
// write it page by page.
class MadeReport {
public:
    MadeReport(ReportOptions options, ReportHead head, PageLayout layout, std::unique_ptr<ReportSpool> pages)
        : options_(std::move(options)), head_(std::move(head)), layout_(std::move(layout)),
          pages_(std::move(pages)) {}

    const ReportOptions& options() const { return options_; }
    const ReportHead& head() const { return head_; }
    const PageLayout& layout() const { return layout_; }
    int pageCount() const { return pages_->pageCount(); }
    // Throws ReportFileError.
    ReportPage page(int index) const { return pages_->page(index); }

private:
    ReportOptions options_;
    ReportHead head_;
    PageLayout layout_;
    std::unique_ptr<ReportSpool> pages_;
};

namespace ReportMaker {

struct Request {
    ReportOptions options;
    QString database; // the database location as the Database Path window shows it
    QDateTime madeAt;
};

struct Result {
    ReportBuilder::Outcome outcome = ReportBuilder::Outcome::Made;
    std::shared_ptr<const MadeReport> report; // set when made
};

// Reads the report and lays out its pages. The progress counts the items read; when the user
// stops it, nothing is kept (Stopped). Throws StoreError and ReportFileError.
Result make(Database& db, const Request& request, const ReportNumbers& numbers, const QPageSize& pageSize,
            Progress& progress);

} // namespace ReportMaker
