#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <array>
#include <vector>

#include "reports/ReportLine.h"
#include "reports/ReportOptions.h"

class QLocale;
class ReportNumbers;

// Where everything stands on the pages of a report, in the layout's own unit (a tenth of a point,
// 720 to the inch), the same on every device: the preview, a printer and a PDF file show the
// same lines on the same pages. Pages are in landscape, so that a line of the widest report
// (seven columns, descriptions of 75 characters) fits across.
//
// Fonts have their sizes in that unit (pixel sizes), without hinting, so that text measures the
// same wherever it is drawn; a painter maps the unit to its device (PagePainter).
class PageLayout {
public:
    static constexpr qreal unitsPerInch = 720;
    // A line of text takes at most this many lines on the page; the rest is cut with "…".
    static constexpr int wrapLimit = 4;
    // The space between the parts of a page's head.
    static constexpr qreal headGap = 40;
    // The width of a rule (0.4 point).
    static constexpr qreal thinRule = 4;

    enum class Style { Body, Bold, Title, Small, SmallBold };

    struct Column {
        QString title;
        qreal left = 0;
        qreal width = 0;
        bool alignedRight = false;
        qreal right() const { return left + width; }
    };

    PageLayout(ReportKind kind, const QPageSize& pageSize, const ReportNumbers& numbers);

    // The paper size the workstation's locale uses: Letter where it measures in inches (the
    // United States), else A4.
    static QPageSize defaultPageSize(const QLocale& locale);

    const QPageSize& pageSize() const { return pageSize_; }
    // The page, landscape.
    QSizeF size() const { return size_; }
    // The part of the page inside its margins.
    QRectF frame() const { return frame_; }
    const QList<Column>& columns() const { return columns_; }
    const QFont& font(Style style) const { return fonts_[std::size_t(style)]; }
    const QFontMetricsF& metrics(Style style) const { return metrics_[std::size_t(style)]; }
    qreal lineHeight(Style style) const { return lineHeights_[std::size_t(style)]; }
    static Style styleOf(ReportLine::Kind kind);

    // The head of a page: the title (large on the first page), the database and the time, the
    // first page's block, the column titles. Where the column titles and the lines below stand.
    qreal columnTitlesTop(const ReportHead& head, bool firstPage) const;
    qreal bodyTop(const ReportHead& head, bool firstPage) const;
    // Where the lines end and the foot (page number, note) begins.
    qreal bodyBottom() const;
    qreal footBaseline() const;

    // Wraps the text cells of `line` to the width they may take (their column, and the columns
    // after it while those are empty); numbers stay on one line.
    void fit(ReportLine& line) const;
    // The height of a line that has been fitted, with the space a heading or a sum keeps above.
    qreal height(const ReportLine& line) const;
    qreal spaceAbove(ReportLine::Kind kind) const;
    // The column after the last one that cell `index` of `line` reaches across.
    qsizetype spanEnd(const ReportLine& line, qsizetype index) const;

private:
    QString wrapped(const QString& text, Style style, qreal width) const;

    QPageSize pageSize_;
    QSizeF size_;
    QRectF frame_;
    QList<Column> columns_;
    std::array<QFont, 5> fonts_;
    std::vector<QFontMetricsF> metrics_;
    std::array<qreal, 5> lineHeights_{};
    std::array<qreal, 5> widestAscii_{}; // the widest printable ASCII character of each style
};
