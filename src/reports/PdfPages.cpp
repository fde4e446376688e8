/*
 * Writes report pages as a PDF through PdfFile. begin() reserves object numbers for the page tree,
 * the shared resources and the two fonts, so that every page can refer to them before they are
 * written. Between newPage() and endPage(), text() and rule() collect drawing in two buffers, and
 * endPage() writes them as one content stream and a page object. finish() fills the reserved
 * objects and adds the catalog and the information dictionary. Once a text cannot be set, covered_
 * stays false and text() and endPage() add nothing more.
 */
#include "reports/PdfPages.h"

#include <QDateTime>
#include <cmath>
#include <optional>

namespace {

// A PDF date: "(D:20261214093000+01'00')".
QByteArray dateOf(const QDateTime& time) {
    // offsetFromUtc() gives seconds, so this is minutes: UTC+01:00 gives 3600 / 60 = 60, written
    // "+01'00'"; UTC-05:30 gives -330, written "-05'30'"; an offset of 0 is written "Z".
    const int offset = time.offsetFromUtc() / 60;
    QString zone = QStringLiteral("Z");
    if (offset != 0)
        zone = QStringLiteral("%1%2'%3'")
                   .arg(offset > 0 ? QLatin1Char('+') : QLatin1Char('-'))
                   .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                   .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    // The digits are the time as `time` holds it, and the zone suffix above tells how far that is
    // from UTC.
    return "(D:" + (time.toString(QStringLiteral("yyyyMMddHHmmss")) + zone).toLatin1() + ')';
}

} // namespace

PdfPages::PdfPages(QIODevice& device, const PageLayout& layout)
    : layout_(layout), file_(device), regular_(layout.font(PageLayout::Style::Body)),
      bold_(layout.font(PageLayout::Style::Bold)) {}

// The fonts are checked before anything reaches the device, so a refused begin() leaves the device
// untouched for another writer.
bool PdfPages::begin() {
    if (!regular_.usable() || !bold_.usable())
        return false;
    file_.begin();
    pagesNumber_ = file_.reserve();
    resourcesNumber_ = file_.reserve();
    regularNumber_ = file_.reserve();
    boldNumber_ = file_.reserve();
    return true;
}

// Td moves relative to where the last text began, and each page's text is its own BT block
// starting at the origin, so the text state must start again at 0 with no font chosen.
void PdfPages::newPage() {
    rules_.clear();
    text_.clear();
    face_ = nullptr;
    x_ = 0;
    y_ = 0;
}

// The font operator is written only when the face or the size differs from the last text on this
// page.
void PdfPages::text(PageLayout::Style style, const QPointF& origin, const QString& text) {
    if (!covered_ || text.isEmpty())
        return;
    PdfFont& face = faceOf(style);
    // A failed encode() cuts the buffer back to here, so the Tf and Td just added go too, while
    // face_, size_, x_ and y_ still describe what stays in it.
    const qsizetype start = text_.size();
    const int size = layout_.font(style).pixelSize();
    if (&face != face_ || size != size_) {
        text_ += &face == &regular_ ? "/F1 " : "/F2 ";
        text_ += QByteArray::number(size);
        text_ += " Tf\n";
    }
    // Text space: the layout's unit, upwards from the foot of the page.
    const long long x = std::llround(origin.x() * 10);
    const long long y = std::llround((layout_.size().height() - origin.y()) * 10);
    PdfFile::appendTenths(text_, x - x_);
    text_.append(' ');
    PdfFile::appendTenths(text_, y - y_);
    text_.append(" Td ");
    // The rejected text is taken out again, and covered_ turns false, so endPage() writes nothing
    // from here on.
    if (!face.encode(text, text_)) {
        text_.truncate(start);
        covered_ = false;
        return;
    }
    text_ += "Tj\n";
    face_ = &face;
    size_ = size;
    x_ = x;
    y_ = y;
}

// A measured width is still needed for layout when this writer cannot set the text; text() would
// then clear covered_ anyway.
qreal PdfPages::width(PageLayout::Style style, const QString& text) {
    const QFont& font = layout_.font(style);
    const std::optional<qreal> width = faceOf(style).width(text, font.pixelSize());
    // A text the font cannot set is not drawn by this writer: its width as Qt measures it.
    return width ? *width : layout_.metrics(style).horizontalAdvance(text);
}

// Rules are in layout units with y flipped to count up from the foot of the page; endPage() scales
// them with the text.
void PdfPages::rule(const QPointF& from, const QPointF& to) {
    const qreal height = layout_.size().height();
    PdfFile::appendNumber(rules_, from.x());
    rules_.append(' ');
    PdfFile::appendNumber(rules_, height - from.y());
    rules_.append(" m ");
    PdfFile::appendNumber(rules_, to.x());
    rules_.append(' ');
    PdfFile::appendNumber(rules_, height - to.y());
    rules_.append(" l S\n");
}

// The cm matrix scales layout units to points, thinRule sets the line width in the same units, and
// black is set for strokes and fills. Rules come before BT because path operators may not stand
// inside a text block.
void PdfPages::endPage() {
    if (!covered_)
        return;
    // The layout's unit is a tenth of a point.
    QByteArray content = "q 0.1 0 0 0.1 0 0 cm ";
    PdfFile::appendNumber(content, PageLayout::thinRule);
    content += " w 0 G 0 g\n" + rules_ + "BT\n" + text_ + "ET\nQ\n";
    const int contents = file_.reserve();
    file_.stream(contents, {}, content);
    const int page = file_.reserve();
    QByteArray box = "[0 0 ";
    // The media box is in points: a page 8420 units wide is 842 points.
    PdfFile::appendNumber(box, layout_.size().width() / 10);
    box.append(' ');
    PdfFile::appendNumber(box, layout_.size().height() / 10);
    box.append(']');
    file_.object(page, "<< /Type /Page /Parent " + QByteArray::number(pagesNumber_) + " 0 R /MediaBox " +
                           box + " /Resources " + QByteArray::number(resourcesNumber_) + " 0 R /Contents " +
                           QByteArray::number(contents) + " 0 R >>");
    pages_.append(page);
}

// The fonts are written only after every page, so their embedded glyphs cover all the text of the
// file. Each font gets its own subset tag.
void PdfPages::finish(const QString& title) {
    regular_.write(file_, regularNumber_, "ICAAAA");
    bold_.write(file_, boldNumber_, "ICAAAB");
    file_.object(resourcesNumber_, "<< /Font << /F1 " + QByteArray::number(regularNumber_) + " 0 R /F2 " +
                                       QByteArray::number(boldNumber_) + " 0 R >> /ProcSet [/PDF /Text] >>");
    QByteArray kids;
    kids.reserve(pages_.size() * 10);
    // Kids keep the pages in the order endPage() wrote them; Count matches them.
    for (const int page : pages_) {
        kids += QByteArray::number(page);
        kids += " 0 R ";
    }
    file_.object(pagesNumber_,
                 "<< /Type /Pages /Count " + QByteArray::number(pages_.size()) + " /Kids [" + kids + "] >>");
    const int catalog = file_.reserve();
    file_.object(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(pagesNumber_) + " 0 R >>");
    const int info = file_.reserve();
    file_.object(info, "<< /Title " + PdfFile::textString(title) + " /Creator " +
                           PdfFile::textString(QStringLiteral("Inventory Control")) + " /Producer " +
                           PdfFile::textString(QStringLiteral("Inventory Control")) + " /CreationDate " +
                           dateOf(QDateTime::currentDateTime()) + " >>");
    file_.finish(catalog, info);
}
