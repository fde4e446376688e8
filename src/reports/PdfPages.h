#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

#include "reports/PageCanvas.h"
#include "reports/PdfFile.h"
#include "reports/PdfFont.h"

class QIODevice;

// The pages of a report written as a PDF file by the program itself: text in the layout's two
// faces (embedded, with only the glyphs used) and thin rules, nothing else, each page's drawing
// compressed. Much quicker than a painter on a PDF device, which places every glyph by itself.
//
// It sets only text its fonts can set alone (PdfFont); once a text needs more, covered() is
// false and the file must be written another way.
class PdfPages final : public PageCanvas {
public:
    PdfPages(QIODevice& device, const PageLayout& layout);

    // False when the layout's fonts cannot be embedded this way; nothing is written then.
    bool begin();
    void newPage();
    void text(PageLayout::Style style, const QPointF& origin, const QString& text) override;
    void rule(const QPointF& from, const QPointF& to) override;
    qreal width(PageLayout::Style style, const QString& text) override;
    // Writes the page in hand.
    void endPage();
    // Writes the fonts, the list of pages and the document's title, creator and date (now).
    void finish(const QString& title);

    bool covered() const { return covered_; }
    bool failed() const { return file_.failed(); }

private:
    PdfFont& faceOf(PageLayout::Style style) { return layout_.font(style).bold() ? bold_ : regular_; }

    const PageLayout& layout_;
    PdfFile file_;
    PdfFont regular_;
    PdfFont bold_;
    int pagesNumber_ = 0;
    int resourcesNumber_ = 0;
    int regularNumber_ = 0;
    int boldNumber_ = 0;
    QList<int> pages_;
    QByteArray rules_;
    QByteArray text_;
    // The text state of the page in hand: its font, and where the last text began (tenths of
    // the layout's unit).
    const PdfFont* face_ = nullptr;
    int size_ = 0;
    long long x_ = 0;
    long long y_ = 0;
    bool covered_ = true;
};
