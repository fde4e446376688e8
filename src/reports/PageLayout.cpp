/*
 * Works out where everything of a report stands on a landscape page, in tenths of a point. The
 * constructor fixes the frame, five fonts with their metrics and line heights, and the report
 * kind's columns: numbers as wide as their widest value, texts sharing the rest by weight. The
 * line methods give a line's height, the columns a cell may spill across, and how a cell wraps to
 * its width.
 */
#include "reports/PageLayout.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QTextLayout>
#include <algorithm>

#include "reports/ReportColumns.h"
#include "reports/ReportNumbers.h"

namespace {

// In layout units of a tenth of a point, this is 34 pt on each side.
constexpr qreal margin = 340; // 12 mm
constexpr qreal columnGap = 80;

QFont fontOf(int pixelSize, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    // A text's width is the sum of its characters' (the quick test of wrapping relies on it), and
    // a PDF file gives back the letters written ("fi", not a ligature).
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Only printable ASCII takes the quick width test, since widestAscii_ is measured over those
// characters alone.
bool isPlainAscii(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

} // namespace

PageLayout::PageLayout(ReportKind kind, const QPageSize& pageSize, const ReportNumbers& numbers)
    : pageSize_(pageSize), fonts_{fontOf(80, false), fontOf(80, true), fontOf(130, true), fontOf(70, false),
                                  fontOf(70, true)} {
    const QSizeF points = pageSize.size(QPageSize::Point);
    // Points times ten, the longer side as width: A4, about 595 × 842 pt, becomes about 8419 ×
    // 5953 units.
    size_ = QSizeF(std::max(points.width(), points.height()) * 10,
                   std::min(points.width(), points.height()) * 10);
    frame_ = QRectF(QPointF(margin, margin), size_ - QSizeF(2 * margin, 2 * margin));

    // Each index i is taken as Style(i), so the order of the fonts listed above is the order of
    // the Style values.
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        const QFontMetricsF& fm = metrics_.emplace_back(fonts_[i]);
        const Style style = Style(i);
        lineHeights_[i] = fm.lineSpacing() * (style == Style::Body || style == Style::Bold ? 1.1 : 1.0);
        // widestAscii_ keeps the largest advance among the 95 printable ASCII characters, for the
        // quick test in wrapped.
        for (char16_t c = 0x20; c < 0x7F; ++c)
            widestAscii_[i] = std::max(widestAscii_[i], fm.horizontalAdvance(QChar(c)));
    }

    // Numbers as wide as their widest value (sums in bold), texts share what is left.
    using Content = ReportColumn::Content;
    const QFontMetricsF& body = metrics(Style::Body);
    const QFontMetricsF& bold = metrics(Style::Bold);
    const QList<ReportColumn>& definitions = ReportColumns::of(kind);
    QList<qreal> widths;
    qreal fixed = columnGap * qreal(definitions.size() - 1);
    double weights = 0;
    for (const ReportColumn& column : definitions) {
        qreal width = 0;
        switch (column.content) {
        case Content::Text:
            weights += column.weight;
            break;
        case Content::Quantity:
            // Widths are measured on sample values with the most digits and a minus sign, as
            // ReportNumbers formats them in its locale.
            width = body.horizontalAdvance(numbers.quantity(-99999999));
            break;
        case Content::MoneyEach:
            width = body.horizontalAdvance(numbers.money(-99999999.99));
            break;
        case Content::MoneyTotal:
            width = bold.horizontalAdvance(numbers.money(-(ReportNumbers::largestPlainMoney - 0.01)));
            break;
        }
        if (column.content != Content::Text)
            width = std::max(width, bold.horizontalAdvance(column.title));
        widths.append(width);
        fixed += width;
    }
    // Text columns get at least a fifth of the frame, even when the number columns leave less, so
    // the row can then run past the frame's right edge.
    const qreal shared = std::max(frame_.width() - fixed, frame_.width() * 0.2);
    qreal left = frame_.left();
    for (qsizetype i = 0; i < definitions.size(); ++i) {
        const ReportColumn& column = definitions.at(i);
        // Example: shared 4000 and two text columns weighted 2 and 1 give widths of about 2667 and
        // 1333.
        const qreal width = column.content == Content::Text ? shared * column.weight / weights : widths.at(i);
        columns_.append({column.title, left, width, column.alignedRight()});
        left += width + columnGap;
    }
}

QPageSize PageLayout::defaultPageSize(const QLocale& locale) {
    return QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                             : QPageSize::A4);
}

PageLayout::Style PageLayout::styleOf(ReportLine::Kind kind) {
    switch (kind) {
    case ReportLine::Kind::Heading:
    case ReportLine::Kind::Subtotal:
    case ReportLine::Kind::Total:
        return Style::Bold;
    case ReportLine::Kind::Item:
    case ReportLine::Kind::Text:
        break;
    }
    return Style::Body;
}

// The first page carries the title, a small line and the head's block at body height per line, and
// later pages only a small bold line; either way 1.5 headGap follows.
qreal PageLayout::columnTitlesTop(const ReportHead& head, bool firstPage) const {
    qreal y = frame_.top();
    if (firstPage) {
        y += lineHeight(Style::Title) + headGap + lineHeight(Style::Small);
        if (!head.block.isEmpty())
            y += headGap + lineHeight(Style::Body) * qreal(head.block.size());
    } else {
        y += lineHeight(Style::SmallBold);
    }
    return y + 1.5 * headGap;
}

qreal PageLayout::bodyTop(const ReportHead& head, bool firstPage) const {
    return columnTitlesTop(head, firstPage) + lineHeight(Style::Bold) + headGap;
}

qreal PageLayout::bodyBottom() const {
    return frame_.bottom() - lineHeight(Style::Small) - headGap;
}

qreal PageLayout::footBaseline() const {
    return frame_.bottom() - metrics(Style::Small).descent();
}

qsizetype PageLayout::spanEnd(const ReportLine& line, qsizetype index) const {
    // A single cell spans the whole row, and a right-aligned column keeps to itself. A
    // left-aligned cell spills over the columns after it that are empty or have no cell.
    if (line.cells.size() == 1)
        return columns_.size();
    if (columns_.at(index).alignedRight)
        return index + 1;
    qsizetype end = index + 1;
    // Example: cells {A, "", "", B} in four columns give cell 0 an end of 3, so it spans columns 0
    // to 2.
    while (end < columns_.size() && (end >= line.cells.size() || line.cells.at(end).isEmpty()))
        ++end;
    return end;
}

void PageLayout::fit(ReportLine& line) const {
    const Style style = styleOf(line.kind);
    for (qsizetype i = 0; i < line.cells.size() && i < columns_.size(); ++i) {
        // Right-aligned cells are not wrapped, unless the line has only one cell, which then wraps
        // to the full row.
        if (columns_.at(i).alignedRight && line.cells.size() > 1)
            continue;
        const qreal width = columns_.at(spanEnd(line, i) - 1).right() - columns_.at(i).left;
        line.cells[i] = wrapped(line.cells.at(i), style, width);
    }
}

qreal PageLayout::spaceAbove(ReportLine::Kind kind) const {
    switch (kind) {
    case ReportLine::Kind::Heading:
        return lineHeight(Style::Body) * 0.6;
    case ReportLine::Kind::Subtotal:
        return headGap;
    case ReportLine::Kind::Total:
        return 2 * headGap;
    case ReportLine::Kind::Item:
    case ReportLine::Kind::Text:
        break;
    }
    return 0;
}

qreal PageLayout::height(const ReportLine& line) const {
    qsizetype lines = 1;
    // A line is as tall as its cell with the most text lines, plus the space its kind asks above
    // it.
    for (const QString& cell : line.cells)
        lines = std::max(lines, cell.count(QLatin1Char('\n')) + 1);
    return spaceAbove(line.kind) + lineHeight(styleOf(line.kind)) * qreal(lines);
}

QString PageLayout::wrapped(const QString& text, Style style, qreal width) const {
    const std::size_t s = std::size_t(style);
    // Example: 12 ASCII characters fit without measuring when 12 times the widest advance is
    // within the width.
    if (isPlainAscii(text) && qreal(text.size()) * widestAscii_[s] <= width)
        return text;
    const QFontMetricsF& fm = metrics_[s];
    if (fm.horizontalAdvance(text) <= width)
        return text;
    // Only text wider than the width gets here; breaks fall at word boundaries, or inside a word
    // too wide for a line of its own.
    QTextLayout layout(text, fonts_[s]);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList pieces;
    layout.beginLayout();
    for (QTextLine piece = layout.createLine(); piece.isValid(); piece = layout.createLine()) {
        piece.setLineWidth(width);
        // The piece at wrapLimit takes all the remaining text, elided to the width, so a cell
        // never grows past wrapLimit lines.
        if (pieces.size() == wrapLimit - 1) {
            pieces << fm.elidedText(text.mid(piece.textStart()), Qt::ElideRight, width);
            break;
        }
        QString shown = text.mid(piece.textStart(), piece.textLength());
        while (shown.endsWith(QLatin1Char(' ')))
            shown.chop(1);
        pieces << shown;
    }
    layout.endLayout();
    return pieces.join(QLatin1Char('\n'));
}
