/*
 * Draws a made report's pages in layout units onto a PageCanvas: paint() lays down the head, then
 * each line of the page from the body's top, then the foot. Vertical positions come from the same
 * PageLayout queries the Paginator uses (bodyTop, height, spaceAbove), so lines land where the
 * page breaks assumed. Text is placed by its top here and turned into a baseline only when drawn,
 * and right alignment is done by measuring on the canvas. The QPainter overload wraps the painter
 * in a PainterCanvas that lasts for the painting of one page.
 */
#include "reports/PagePainter.h"

#include <algorithm>

#include "reports/MadeReport.h"
#include "reports/PageCanvas.h"
#include "reports/ReportNumbers.h"

namespace {

using Style = PageLayout::Style;
using Kind = ReportLine::Kind;

constexpr qreal thinRule = PageLayout::thinRule;

// Draws one line of text from `top` down in the font of `style`.
void drawLine(PageCanvas& canvas, Style style, const QFontMetricsF& metrics, const QString& text, qreal left,
              qreal top, qreal width, bool alignRight) {
    // Right alignment measures the text and starts it that far left of the cell's right edge, so a
    // text wider than its cell starts left of `left`.
    const qreal x = alignRight ? left + width - canvas.width(style, text) : left;
    // The canvas draws at a baseline, so the top is moved down by the font's ascent.
    canvas.text(style, QPointF(x, top + metrics.ascent()), text);
}

// Draws the lines of `text` (broken at '\n') from `top` down in the font of `style`.
void drawLines(PageCanvas& canvas, const PageLayout& layout, Style style, const QString& text, qreal left,
               qreal top, qreal width, bool alignRight) {
    const QFontMetricsF& metrics = layout.metrics(style);
    // A text without breaks is drawn at once, without splitting it.
    if (!text.contains(QLatin1Char('\n'))) {
        drawLine(canvas, style, metrics, text, left, top, width, alignRight);
        return;
    }
    for (const QString& piece : text.split(QLatin1Char('\n'))) {
        drawLine(canvas, style, metrics, piece, left, top, width, alignRight);
        // Each piece of a broken text stands one line height of its style below the one before.
        top += layout.lineHeight(style);
    }
}

void rule(PageCanvas& canvas, qreal left, qreal right, qreal y) {
    canvas.rule(QPointF(left, y), QPointF(right, y));
}

} // namespace

QTransform PagePainter::placing(const PageLayout& layout, const QRectF& target) {
    const QSizeF page = layout.size();
    // The smaller ratio keeps the whole page inside: a 7920 by 6120 page (11 by 8.5 inches) in a
    // 792 by 792 target scales by min(0.1, 0.129) = 0.1.
    const qreal scale = std::min(target.width() / page.width(), target.height() / page.height());
    QTransform transform;
    // The unused room is split on both sides; in that example the page is 612 high and is moved
    // down (792 - 612) / 2 = 90.
    transform.translate(target.left() + (target.width() - page.width() * scale) / 2,
                        target.top() + (target.height() - page.height() * scale) / 2);
    transform.scale(scale, scale);
    return transform;
}

bool PagePainter::paint(QPainter& painter, const ReportPage& page, int index,
                        const std::function<bool()>& afterLine) const {
    PainterCanvas canvas(painter, report_.layout());
    return paint(canvas, page, index, afterLine);
}

bool PagePainter::paint(PageCanvas& canvas, const ReportPage& page, int index,
                        const std::function<bool()>& afterLine) const {
    const PageLayout& layout = report_.layout();
    paintHead(canvas, index == 0);
    qreal top = layout.bodyTop(report_.head(), index == 0);
    bool finished = true;
    for (qsizetype i = 0; i < page.lines.size(); ++i) {
        const ReportLine& line = page.lines.at(i);
        // The first line of a page keeps no space above it.
        const qreal above = i == 0 ? layout.spaceAbove(line.kind) : 0;
        // The line is drawn `above` higher so that its own space above falls outside the body, and
        // the next step takes the same amount off the advance, as Paginator::place counts a page's
        // first line.
        paintLine(canvas, line, top - above);
        top += layout.height(line) - above;
        // A caller can stop between lines; the foot is then not drawn and the page reports false.
        if (afterLine && !afterLine()) {
            finished = false;
            break;
        }
    }
    if (finished)
        paintFoot(canvas, page, index);
    return finished;
}

void PagePainter::paintHead(PageCanvas& canvas, bool firstPage) const {
    const PageLayout& layout = report_.layout();
    const ReportHead& head = report_.head();
    const QRectF frame = layout.frame();
    qreal top = frame.top();
    // Only the first page carries the large title; later pages show the title in the small line
    // instead.
    if (firstPage) {
        drawLines(canvas, layout, Style::Title, head.title, frame.left(), top, frame.width(), false);
        top += layout.lineHeight(Style::Title) + PageLayout::headGap;
    }
    // The database (the title after the first page) on the left, the time on the right.
    const Style style = firstPage ? Style::Small : Style::SmallBold;
    const QFontMetricsF& metrics = layout.metrics(style);
    const QString madeAt = QStringLiteral("Made ") + head.madeAt;
    const QString left = firstPage ? QStringLiteral("Database: ") + head.database : head.title;
    // The left text may take the frame's width less the time's width and 200 units (20 points)
    // between them: with a frame 10080 wide and a time 1500 wide that is 8380; it is never below
    // 0.
    const qreal room = std::max<qreal>(frame.width() - metrics.horizontalAdvance(madeAt) - 200, 0);
    // The database is cut in its middle so that both its start and its end stay; the title of a
    // later page is cut at its end.
    drawLines(canvas, layout, style,
              metrics.elidedText(left, firstPage ? Qt::ElideMiddle : Qt::ElideRight, room), frame.left(), top,
              frame.width(), false);
    drawLines(canvas, layout, style, madeAt, frame.left(), top, frame.width(), true);
    // The first page's block stands below the small line, one Small line height and headGap
    // further down.
    if (firstPage && !head.block.isEmpty())
        drawLines(canvas, layout, Style::Body, head.block.join(QLatin1Char('\n')), frame.left(),
                  top + layout.lineHeight(Style::Small) + PageLayout::headGap, frame.width(), false);

    const qreal titlesTop = layout.columnTitlesTop(head, firstPage);
    for (const PageLayout::Column& column : layout.columns())
        drawLines(canvas, layout, Style::Bold, column.title, column.left, titlesTop, column.width,
                  column.alignedRight);
    // The rule lies halfway between the bottom of the column titles' line and the top of the body.
    rule(canvas, frame.left(), frame.right(),
         (titlesTop + layout.lineHeight(Style::Bold) + layout.bodyTop(head, firstPage)) / 2);
}

void PagePainter::paintLine(PageCanvas& canvas, const ReportLine& line, qreal top) const {
    const PageLayout& layout = report_.layout();
    const QList<PageLayout::Column>& columns = layout.columns();
    const qreal above = layout.spaceAbove(line.kind);
    if (line.kind == Kind::Subtotal || line.kind == Kind::Total) {
        // A rule over each sum, two over the total.
        for (qsizetype i = 1; i < line.cells.size() && i < columns.size(); ++i) {
            if (line.cells.at(i).isEmpty())
                continue;
            const PageLayout::Column& column = columns.at(i);
            // The rule stands in the middle of the space kept above the sum; a total's second rule
            // is 2.5 rule widths (10 units) higher.
            rule(canvas, column.left, column.right(), top + above / 2);
            if (line.kind == Kind::Total)
                rule(canvas, column.left, column.right(), top + above / 2 - 2.5 * thinRule);
        }
    }
    const Style style = PageLayout::styleOf(line.kind);
    // Right alignment only holds in lines of several cells; a line with a single cell is drawn
    // from its column's left.
    const bool table = line.cells.size() > 1;
    for (qsizetype i = 0; i < line.cells.size() && i < columns.size(); ++i) {
        const QString& cell = line.cells.at(i);
        if (cell.isEmpty())
            continue;
        const PageLayout::Column& column = columns.at(i);
        // A cell may reach across the empty columns after it; its width runs to the right edge of
        // the last column it spans.
        const qreal right = columns.at(layout.spanEnd(line, i) - 1).right();
        drawLines(canvas, layout, style, cell, column.left, top + above, right - column.left,
                  table && column.alignedRight);
    }
}

void PagePainter::paintFoot(PageCanvas& canvas, const ReportPage& page, int index) const {
    const PageLayout& layout = report_.layout();
    const QRectF frame = layout.frame();
    // The foot baseline less the ascent gives the top that drawLine expects, so the text sits on
    // that baseline.
    const qreal top = layout.footBaseline() - layout.metrics(Style::Small).ascent();
    // The mark note stands on the left only on pages with marks; the page number stands on the
    // right of every page.
    if (page.hasMarks())
        drawLines(canvas, layout, Style::Small, ReportNumbers::markNote(), frame.left(), top, frame.width(),
                  false);
    const QString number =
        QStringLiteral("Page %1 of %2").arg(QString::number(index + 1), QString::number(report_.pageCount()));
    drawLines(canvas, layout, Style::Small, number, frame.left(), top, frame.width(), true);
}
