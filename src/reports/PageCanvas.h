#pragma once

#include <QPointF>
#include <QString>

#include "reports/PageLayout.h"

class QPainter;

// What the pages of a report are drawn on, in the layout's unit: text and thin rules, nothing
// else. A painter (the preview, a printer), or a PDF file the program writes itself.
class PageCanvas {
public:
    virtual ~PageCanvas() = default;
    // Draws `text` (one line) in the font of `style`, its baseline beginning at `origin`.
    virtual void text(PageLayout::Style style, const QPointF& origin, const QString& text) = 0;
    // Draws a thin rule (PageLayout::thinRule wide) from `from` to `to`.
    virtual void rule(const QPointF& from, const QPointF& to) = 0;
    // The width `text` (one line) takes in the font of `style`, as this canvas draws it.
    virtual qreal width(PageLayout::Style style, const QString& text) = 0;
};

// Draws on a painter whose transform maps the layout's unit to its device; leaves the painter's
// pen and font as they were when it goes.
class PainterCanvas final : public PageCanvas {
public:
    PainterCanvas(QPainter& painter, const PageLayout& layout);
    ~PainterCanvas() override;
    PainterCanvas(const PainterCanvas&) = delete;
    PainterCanvas& operator=(const PainterCanvas&) = delete;

    void text(PageLayout::Style style, const QPointF& origin, const QString& text) override;
    void rule(const QPointF& from, const QPointF& to) override;
    qreal width(PageLayout::Style style, const QString& text) override;

private:
    QPainter& painter_;
    const PageLayout& layout_;
};
