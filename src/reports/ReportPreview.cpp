/*
 * Shows a made report as a vertical strip of white page-sized sheets in a scroll area, and reads
 * each page back from the report only when it scrolls into view. The scroll bars count pixels.
 * pageSize gives one sheet's size at the current zoom, and pageStep adds the gap above it;
 * updateScrollBars, currentPage, showPage and paintEvent all convert between a scroll value and a
 * page index with that one step. The pages read most recently stay in kept_, newest first, up to
 * keptPages of them, so repainting while scrolling does not read them again. pageChanged follows
 * the page at the top of the view, and readFailed is emitted once per report, after painting has
 * returned.
 */
#include "reports/ReportPreview.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

#include "reports/MadeReport.h"
#include "reports/PagePainter.h"

ReportPreview::ReportPreview(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setMinimumSize(320, 200);
}

// Emptying kept_ and resetting failed_ drops the old report's pages and lets a read failure of the
// new report be reported again.
void ReportPreview::setReport(std::shared_ptr<const MadeReport> report) {
    report_ = std::move(report);
    kept_.clear();
    failed_ = false;
    // With -1 here, any scroll caused by the resets below emits pageChanged from scrollContentsBy,
    // since no page equals -1.
    shownPage_ = -1;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    // The signal is sent even when the scroll value did not move, so the page label follows a new
    // report that also opens at its first page; the count is 0 without a report.
    emit pageChanged(currentPage(), report_ ? report_->pageCount() : 0);
    shownPage_ = currentPage();
}

void ReportPreview::setZoom(double zoom) {
    // The top page is taken before the zoom changes, so the view can return to that page; the old
    // pixel offset would point into another page once the sheets resize.
    const int page = currentPage();
    zoom_ = zoom;
    updateScrollBars();
    if (page >= 0)
        showPage(page);
    viewport()->update();
}

QSizeF ReportPreview::pageSize() const {
    if (!report_)
        return {};
    const QSizeF page = report_->layout().size();
    // With fitWidth the sheet is the view's width less one gap on each side, and never less than
    // 50 pixels. Otherwise the page width in layout units becomes inches, then pixels at the
    // screen's logical DPI, then is multiplied by the zoom: a page 11 inches wide at 96 DPI and
    // zoom 1.5 is 1584 pixels. The height keeps the page's proportions.
    const qreal width = zoom_ == fitWidth ? std::max(viewport()->width() - 2 * gap, 50)
                                          : page.width() / PageLayout::unitsPerInch * logicalDpiX() * zoom_;
    return {width, width * page.height() / page.width()};
}

int ReportPreview::currentPage() const {
    if (!report_)
        return -1;
    // The added third of a step counts a page as the top one once its top edge is within a third
    // of a step below the view's top. With a step of 800, a value of 500 gives (500 + 266) / 800 =
    // 0.96, so page 0; a value of 550 gives 1.02, so page 1.
    const int index = int((verticalScrollBar()->value() + pageStep() / 3) / pageStep());
    return std::clamp(index, 0, report_->pageCount() - 1);
}

void ReportPreview::showPage(int index) {
    if (!report_)
        return;
    // The scroll bar keeps the value within its range, so the last pages of a report may stop
    // short of the top of the view.
    verticalScrollBar()->setValue(
        int(std::lround(std::clamp(index, 0, report_->pageCount() - 1) * pageStep())));
}

void ReportPreview::updateScrollBars() {
    const QSize view = viewport()->size();
    if (!report_) {
        verticalScrollBar()->setRange(0, 0);
        horizontalScrollBar()->setRange(0, 0);
        return;
    }
    const QSizeF page = pageSize();
    // Each step is a sheet plus the gap above it, and one more gap ends the strip: 3 pages with a
    // step of 812 give 2448 pixels, and a view 600 high then scrolls from 0 to 1848.
    const qreal height = report_->pageCount() * pageStep() + gap;
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(height)) - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(std::max(20, view.height() / 20));
    // The sheet plus a gap on each side is the strip's width; the range is 0 when the view is
    // wider than that.
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(page.width())) + 2 * gap - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(20);
}

void ReportPreview::resizeEvent(QResizeEvent* event) {
    // The top page is taken before the base class handles the resize. With fitWidth a new view
    // width changes the sheet's height and so the pixel offset of each page; at a fixed zoom that
    // offset stays valid.
    const int page = currentPage();
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    if (zoom_ == fitWidth && page >= 0)
        showPage(page);
}

// Every sheet is drawn again from the scroll values in paintEvent, so the deltas are not used.
void ReportPreview::scrollContentsBy(int, int) {
    viewport()->update();
    const int page = currentPage();
    if (page != shownPage_) {
        shownPage_ = page;
        emit pageChanged(page, report_ ? report_->pageCount() : 0);
    }
}

void ReportPreview::keyPressEvent(QKeyEvent* event) {
    // Home and End go to the start and the end of the whole report; arrows and Page Up/Down move
    // by the scroll bars' own steps.
    if (event->key() == Qt::Key_Home) {
        verticalScrollBar()->setValue(0);
    } else if (event->key() == Qt::Key_End) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

const ReportPage* ReportPreview::pageAt(int index) {
    // A hit is moved to the front of kept_, so the last entry is always the one used least
    // recently and is the one dropped when the list grows past keptPages.
    for (qsizetype i = 0; i < kept_.size(); ++i) {
        if (kept_.at(i).first == index) {
            kept_.move(i, 0);
            return &kept_.first().second;
        }
    }
    try {
        kept_.prepend({index, report_->page(index)});
    } catch (const ReportFileError& e) {
        if (!failed_) {
            failed_ = true; // said once; the message box must not open while painting
            // Queued, so the signal is emitted after paintEvent has returned.
            QMetaObject::invokeMethod(
                this, [this, message = e.message()] { emit readFailed(message); }, Qt::QueuedConnection);
        }
        // A page that fails is not kept, so later repaints try to read it again and leave that
        // sheet blank; only the first failure of a report is reported.
        return nullptr;
    }
    if (kept_.size() > keptPages)
        kept_.removeLast();
    return &kept_.first().second;
}

void ReportPreview::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    if (!report_) {
        painter.setPen(palette().color(QPalette::BrightText));
        painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("Choose a report and press Show."));
        return;
    }
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    const QSizeF size = pageSize();
    const qreal step = pageStep();
    const qreal top = verticalScrollBar()->value();
    const qreal left =
        std::max<qreal>(gap, (viewport()->width() - size.width()) / 2) - horizontalScrollBar()->value();
    const PagePainter pages(*report_);
    // Pages whose sheets lie wholly above the view are skipped, and the loop stops at the first
    // sheet that begins below the view.
    for (int index = std::max(0, int((top - gap) / step)); index < report_->pageCount(); ++index) {
        const QRectF sheet(left, gap + index * step - top, size.width(), size.height());
        if (sheet.top() > viewport()->height())
            break;
        // The shadow and the white sheet are drawn in viewport pixels, so the page transform set
        // for the previous sheet is dropped first.
        painter.resetTransform();
        // The shadow is offset 3 pixels down and to the right and is drawn first, so the sheet
        // covers all of it except that edge.
        painter.fillRect(sheet.translated(3, 3), palette().color(QPalette::Shadow));
        painter.fillRect(sheet, Qt::white);
        if (const ReportPage* page = pageAt(index)) {
            // placing maps the page's layout onto the sheet rectangle, so a page paints at any
            // zoom in its own layout coordinates.
            painter.setTransform(PagePainter::placing(report_->layout(), sheet));
            pages.paint(painter, *page, index);
        }
    }
}
