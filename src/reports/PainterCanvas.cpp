/*
 * Draws a page's text and rules with a QPainter in layout units, measuring with the layout's
 * metrics. The constructor saves the painter's state and the destructor restores it, so the pen
 * and fonts set here end with the canvas.
 */
#include <QPainter>

#include "reports/PageCanvas.h"

PainterCanvas::PainterCanvas(QPainter& painter, const PageLayout& layout)
    : painter_(painter), layout_(layout) {
    painter_.save();
    painter_.setPen(QPen(Qt::black, PageLayout::thinRule));
}

PainterCanvas::~PainterCanvas() {
    painter_.restore();
}

void PainterCanvas::text(PageLayout::Style style, const QPointF& origin, const QString& text) {
    const QFont& font = layout_.font(style);
    if (painter_.font() != font)
        painter_.setFont(font);
    painter_.drawText(origin, text);
}

void PainterCanvas::rule(const QPointF& from, const QPointF& to) {
    painter_.drawLine(from, to);
}

qreal PainterCanvas::width(PageLayout::Style style, const QString& text) {
    return layout_.metrics(style).horizontalAdvance(text);
}
