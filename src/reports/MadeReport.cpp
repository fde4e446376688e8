/*
 * Makes a report in one pass. It writes the request's moment as the locale's long date and short
 * time and builds a PageLayout for the report kind and page size. ReportBuilder then feeds its
 * lines to a Paginator that fills a ReportSpool with pages, advancing the progress by the items it
 * reads.
 */
#include "reports/MadeReport.h"

#include "reports/Paginator.h"
#include "reports/ReportNumbers.h"
#include "shell/Progress.h"

namespace ReportMaker {

Result make(Database& db, const Request& request, const ReportNumbers& numbers, const QPageSize& pageSize,
            Progress& progress) {
    const QLocale& locale = numbers.locale();
    ReportHead head;
    head.database = request.database;
    head.madeAt = locale.toString(request.madeAt.date(), QLocale::LongFormat) + QLatin1Char(' ') +
                  locale.toString(request.madeAt.time(), QLocale::ShortFormat);
    PageLayout layout(request.options.kind, pageSize, numbers);
    auto pages = std::make_unique<ReportSpool>();

    Paginator paginator(layout, *pages);

    const ReportBuilder::Outcome outcome = ReportBuilder::build(
        db, request.options, head, numbers, paginator, [&](qint64 items) { return progress.advance(items); });
    // On any outcome but Made, the partly filled spool is dropped and no report is returned.
    if (outcome != ReportBuilder::Outcome::Made)
        return {outcome, nullptr};
    paginator.finish();
    return {outcome, std::make_shared<const MadeReport>(request.options, paginator.head(), std::move(layout),
                                                        std::move(pages))};
}

} // namespace ReportMaker
