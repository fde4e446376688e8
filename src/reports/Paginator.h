#pragma once

#include <optional>

#include "reports/ReportBuilder.h"
#include "reports/ReportLine.h"

class PageLayout;
class ReportSpool;

// Puts a report's lines on pages as they come and writes each page to the spool once it is
// full: only the page at hand is held. A group's heading stands on the page of its first line;
// a group that goes on over a page break is named again at the top of the next page
// ("…, continued").
class Paginator : public LineSink {
public:
    Paginator(const PageLayout& layout, ReportSpool& spool) : layout_(layout), spool_(spool) {}

    void begin(const ReportHead& head) override;
    void add(ReportLine line) override;
    // Writes the last page; a report without lines has one page (its head).
    void finish();
    // The head as the builder completed it (its title, a vendor's address).
    const ReportHead& head() const { return head_; }

private:
    void place(ReportLine line, qreal height);
    bool fits(qreal height) const { return used_ + height <= room_ || page_.lines.isEmpty(); }
    void nextPage();

    const PageLayout& layout_;
    ReportSpool& spool_;
    ReportHead head_;
    ReportPage page_;
    bool firstPage_ = true;
    qreal room_ = 0;
    qreal used_ = 0;
    std::optional<ReportLine> group_;   // the heading of the group running
    std::optional<ReportLine> waiting_; // a heading not placed yet: it goes with the next line
};
