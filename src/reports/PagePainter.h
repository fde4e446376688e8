#pragma once

#include <QRectF>
#include <QTransform>
#include <functional>

#include "reports/ReportLine.h"

class MadeReport;
class PageCanvas;
class PageLayout;
class QPainter;

// Paints the pages of a made report: the head (title, database, time; the column titles), the
// lines, and the foot (the page number, and what the mark means on a page that has one). The
// same on every canvas: a painter maps the layout's units to its device (placing()).
class PagePainter {
public:
    explicit PagePainter(const MadeReport& report) : report_(report) {}

    // The transform that puts a page of `layout` into `target` (in device coordinates), as large
    // as it fits, in its middle.
    static QTransform placing(const PageLayout& layout, const QRectF& target);

    // Paints `page`, page `index` (0-based) of the report. `afterLine`, when set, is asked after
    // every line; when it answers false the page is left unfinished and paint() returns false.
    bool paint(PageCanvas& canvas, const ReportPage& page, int index,
               const std::function<bool()>& afterLine = {}) const;
    // The same on a painter (PainterCanvas).
    bool paint(QPainter& painter, const ReportPage& page, int index,
               const std::function<bool()>& afterLine = {}) const;

private:
    void paintHead(PageCanvas& canvas, bool firstPage) const;
    void paintLine(PageCanvas& canvas, const ReportLine& line, qreal top) const;
    void paintFoot(PageCanvas& canvas, const ReportPage& page, int index) const;

    const MadeReport& report_;
};
