/*
 * Breaks a stream of lines into pages by adding each fitted line's height to the page's used
 * height and spooling the page once the next line does not fit. A heading is held until the next
 * line so both go on one page, and an item or subtotal that opens a page within a group gets a ",
 * continued" heading first. Call begin() before add(), and finish() once at the end.
 */
#include "reports/Paginator.h"

#include "reports/PageLayout.h"
#include "reports/ReportSpool.h"

#include <utility>

using Kind = ReportLine::Kind;

void Paginator::begin(const ReportHead& head) {
    head_ = head;
    // The first page's room allows for its larger head; nextPage() changes it once for the pages
    // after.
    room_ = layout_.bodyBottom() - layout_.bodyTop(head_, true);
}

void Paginator::add(ReportLine line) {
    layout_.fit(line);
    if (line.kind == Kind::Heading) {
        group_ = line;
        waiting_ = std::move(line);
        return;
    }
    const qreal height = layout_.height(line);
    if (waiting_) {
        const qreal headingHeight = layout_.height(*waiting_);
        // fits() accepts anything on an empty page, so a heading and a line taller than the room
        // still go together.
        if (!fits(headingHeight + height))
            nextPage();
        place(*std::exchange(waiting_, std::nullopt), headingHeight);
    } else if (!fits(height)) {
        nextPage();
        if (group_ && (line.kind == Kind::Item || line.kind == Kind::Subtotal)) {
            ReportLine continued{
                Kind::Heading, {group_->cells.value(0) + QStringLiteral(", continued")}, false};
            layout_.fit(continued);
            place(continued, layout_.height(continued));
        }
    }
    if (line.kind != Kind::Item)
        group_.reset();
    place(std::move(line), height);
}

void Paginator::place(ReportLine line, qreal height) {
    // The first line of a page needs no space above it.
    used_ += page_.lines.isEmpty() ? height - layout_.spaceAbove(line.kind) : height;
    page_.lines.append(std::move(line));
}

void Paginator::nextPage() {
    spool_.add(page_);
    page_ = {};
    used_ = 0;
    if (firstPage_) {
        firstPage_ = false;
        room_ = layout_.bodyBottom() - layout_.bodyTop(head_, false);
    }
}

void Paginator::finish() {
    if (waiting_) {
        const qreal height = layout_.height(*waiting_);
        place(*std::exchange(waiting_, std::nullopt), height);
    }
    spool_.add(page_);
}
