/*
 * Embeds a font in a PDF as a subset: text is written as two-byte glyph indexes, and the character
 * behind each glyph used is remembered so that the file carries only those glyphs, their widths
 * and a map back to Unicode. glyphOf() looks up and caches the glyph of each UTF-16 unit,
 * answering 0 for one it will not set alone; encode() and width() give up on a whole text when any
 * unit has glyph 0. write() comes after the encode() calls, since the widths, the subset and the
 * ToUnicode map are built from the glyphs recorded by then.
 */
#include "reports/PdfFont.h"

#include <QFont>

#include "reports/PdfFile.h"

namespace {

// Whether `c` stands on its own as one glyph: no shaping, no placing over another letter, left to
// right.
bool setsAlone(char16_t c) {
    // Each UTF-16 unit is mapped on its own, so surrogate halves are refused, and marks, format
    // and control characters do not stand as a glyph of their own.
    const QChar ch(c);
    if (ch.isSurrogate() || ch.isMark() || ch.category() == QChar::Other_Format ||
        ch.category() == QChar::Other_Control)
        return false;
    // Right-to-left characters and embedding or isolate controls would need reordering.
    switch (ch.direction()) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirLRI:
    case QChar::DirFSI:
    case QChar::DirPDF:
    case QChar::DirPDI:
        return false;
    default:
        break;
    }
    // Common holds digits, punctuation and symbols; the other scripts listed are set letter by
    // letter.
    switch (ch.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Armenian:
    case QChar::Script_Georgian:
        return true;
    default:
        return false;
    }
}

// The characters a PDF name may hold as they are.
QByteArray nameOf(const QString& family, const QString& style) {
    QByteArray name;
    // Only ASCII letters, digits and hyphens pass: family "Example Sans" with style "Bold" gives
    // "ExampleSans-Bold".
    for (const QChar c : QString(family + QLatin1Char('-') + style))
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-')
            name.append(char(c.unicode()));
    return name.isEmpty() ? QByteArray("Font") : name;
}

void appendHex4(QByteArray& out, unsigned value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out.append(digits[(value >> 12) & 15]);
    out.append(digits[(value >> 8) & 15]);
    out.append(digits[(value >> 4) & 15]);
    out.append(digits[value & 15]);
}

} // namespace

PdfFont::PdfFont(const QFont& font)
    : raw_(QRawFont::fromFont(font)),
      font_([this](const char* tag) { return raw_.isValid() ? raw_.fontTable(tag) : QByteArray(); }),
      name_(nameOf(raw_.familyName(), raw_.styleName())), glyphs_(0x10000, unknown) {
    // One entry for each glyph of the font; 0 marks a glyph not used yet.
    unicodes_.resize(std::size_t(font_.glyphCount()), 0);
}

quint16 PdfFont::glyphOf(char16_t c) {
    quint16& glyph = glyphs_[c];
    if (glyph == unknown) {
        // Setting 0 first caches a failed lookup too.
        glyph = 0;
        if (setsAlone(c)) {
            const QChar ch(c);
            quint32 index = 0;
            int count = 1;
            // Glyph 0 is the font's missing glyph, and indexes past the font's count are refused
            // as well.
            if (raw_.glyphIndexesForChars(&ch, 1, &index, &count) && count == 1 && index > 0 &&
                index < quint32(font_.glyphCount()))
                glyph = quint16(index);
        }
    }
    return glyph;
}

bool PdfFont::encode(const QString& text, QByteArray& out) {
    const qsizetype start = out.size();
    out.append('(');
    for (const QChar c : text) {
        const quint16 glyph = glyphOf(c.unicode());
        if (glyph == 0) {
            // On failure `out` is cut back to its size before, leaving nothing of the part already
            // written.
            out.truncate(start);
            return false;
        }
        // The first character that reached a glyph is the one the ToUnicode map gives for it.
        if (unicodes_[glyph] == 0)
            unicodes_[glyph] = c.unicode();
        // Two bytes, big-endian; those a string must escape, escaped (a carriage return would
        // be read as an end of line).
        for (const char byte : {char(glyph >> 8), char(glyph & 0xff)}) {
            switch (byte) {
            case '(':
            case ')':
            case '\\':
                out.append('\\');
                out.append(byte);
                break;
            case '\r':
                out.append("\\r");
                break;
            default:
                out.append(byte);
            }
        }
    }
    out.append(')');
    return true;
}

std::optional<qreal> PdfFont::width(const QString& text, int size) {
    qint64 thousandths = 0;
    for (const QChar c : text) {
        const quint16 glyph = glyphOf(c.unicode());
        if (glyph == 0)
            return std::nullopt;
        thousandths += font_.advance(glyph);
    }
    // The advances are thousandths of the size: advances of 500 and 600 at size 100 give 1100 *
    // 100 / 1000 = 110.
    return qreal(thousandths) * size / 1000;
}

QByteArray PdfFont::toUnicode() const {
    // The code space 0000 to FFFF matches the two-byte codes encode() writes.
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    QByteArray block;
    int inBlock = 0;
    const auto flush = [&] {
        if (inBlock == 0)
            return;
        map += QByteArray::number(inBlock) + " beginbfchar\n" + block + "endbfchar\n";
        block.clear();
        inBlock = 0;
    };
    for (std::size_t glyph = 0; glyph < unicodes_.size(); ++glyph) {
        if (unicodes_[glyph] == 0)
            continue;
        block.append('<');
        appendHex4(block, unsigned(glyph));
        block.append("> <");
        appendHex4(block, unicodes_[glyph]);
        block.append(">\n");
        // A bfchar block holds at most 100 entries in a CMap, so a block is closed every 100 and
        // once at the end.
        if (++inBlock == 100)
            flush();
    }
    flush();
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

QByteArray PdfFont::widths() const {
    QByteArray w = "[";
    for (std::size_t glyph = 0; glyph < unicodes_.size(); ++glyph)
        if (unicodes_[glyph] != 0)
            w += QByteArray::number(qsizetype(glyph)) + " [" +
                 QByteArray::number(font_.advance(quint16(glyph))) + "] ";
    return w + ']';
}

void PdfFont::write(PdfFile& file, int number, const QByteArray& subsetTag) const {
    // Four more object numbers are reserved here; `number` must already be reserved by the caller.
    const int descendant = file.reserve();
    const int descriptor = file.reserve();
    const int fontFile = file.reserve();
    const int unicode = file.reserve();
    const QByteArray name = subsetTag + '+' + name_;
    // Identity-H with a CIDToGIDMap of Identity makes the two-byte codes from encode() the glyph
    // indexes themselves.
    file.object(number, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                            " /Encoding /Identity-H /DescendantFonts [" + QByteArray::number(descendant) +
                            " 0 R] /ToUnicode " + QByteArray::number(unicode) + " 0 R >>");
    file.object(descendant, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                                " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                                " /FontDescriptor " +
                                QByteArray::number(descriptor) + " 0 R /CIDToGIDMap /Identity /W " +
                                widths() + " >>");
    QByteArray box;
    for (const int edge : font_.box())
        box += ' ' + QByteArray::number(edge);
    // Flags 4 marks the font as symbolic.
    file.object(descriptor, "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [" +
                                box.mid(1) + "] /ItalicAngle 0 /Ascent " +
                                QByteArray::number(font_.ascent()) + " /Descent " +
                                QByteArray::number(font_.descent()) + " /CapHeight " +
                                QByteArray::number(font_.ascent()) + " /StemV 80 /FontFile2 " +
                                QByteArray::number(fontFile) + " 0 R >>");
    // Glyph 0 is never recorded by encode(), so the used list holds only the glyphs the text
    // needed.
    std::vector<bool> used(unicodes_.size());
    for (std::size_t glyph = 0; glyph < unicodes_.size(); ++glyph)
        used[glyph] = unicodes_[glyph] != 0;
    const QByteArray subset = font_.subset(used);
    // Length1 gives the size of the font program before the stream compresses it.
    file.stream(fontFile, " /Length1 " + QByteArray::number(subset.size()), subset);
    file.stream(unicode, {}, toUnicode());
}
