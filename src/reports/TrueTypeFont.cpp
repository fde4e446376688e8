/*
 * Reads a TrueType font from the tables a caller hands over, checking every read against the
 * table's length, and gives its metrics scaled to thousandths of the em. The constructor checks
 * each `loca` entry through outline(), so later code can rely on every outline lying inside
 * `glyf`. subset() collects the wanted glyphs and all the parts of composite glyphs, rebuilds
 * `glyf` with a 32-bit `loca`, and writes a new font file around the kept tables.
 */
#include "reports/TrueTypeFont.h"

#include <QtEndian>
#include <algorithm>

namespace {

// A read past either end of the table gives 0, so a short or damaged table yields zeros and never
// reads outside its bytes.
quint16 u16(const QByteArray& bytes, qsizetype at) {
    if (at < 0 || at + 2 > bytes.size())
        return 0;
    return qFromBigEndian<quint16>(bytes.constData() + at);
}

qint16 s16(const QByteArray& bytes, qsizetype at) {
    return qint16(u16(bytes, at));
}

quint32 u32(const QByteArray& bytes, qsizetype at) {
    if (at < 0 || at + 4 > bytes.size())
        return 0;
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

void put16(QByteArray& bytes, quint16 value) {
    char b[2];
    qToBigEndian(value, b);
    bytes.append(b, 2);
}

void put32(QByteArray& bytes, quint32 value) {
    char b[4];
    qToBigEndian(value, b);
    bytes.append(b, 4);
}

// Sums big-endian 32-bit words. A last partial word is padded with zero bytes: a 6-byte table adds
// its first word, then bytes 4 and 5 followed by two zeros.
quint32 checksum(const QByteArray& table) {
    quint32 sum = 0;
    for (qsizetype at = 0; at < table.size(); at += 4) {
        char word[4] = {0, 0, 0, 0};
        std::copy_n(table.constData() + at, std::min<qsizetype>(4, table.size() - at), word);
        sum += qFromBigEndian<quint32>(word);
    }
    return sum;
}

// Flags of a part of a composite glyph.
enum : quint16 {
    argsAreWords = 0x0001,
    haveScale = 0x0008,
    moreParts = 0x0020,
    haveXYScale = 0x0040,
    haveTwoByTwo = 0x0080,
};

} // namespace

TrueTypeFont::TrueTypeFont(const std::function<QByteArray(const char* tag)>& table)
    : head_(table("head")), hhea_(table("hhea")), maxp_(table("maxp")), hmtx_(table("hmtx")),
      loca_(table("loca")), glyf_(table("glyf")), cvt_(table("cvt ")), fpgm_(table("fpgm")),
      prep_(table("prep")) {
    // Below these sizes the fields read next (head up to byte 51, hhea bytes 34 and 35, maxp bytes
    // 4 and 5) would lie outside their tables, and valid_ stays false.
    if (head_.size() < 54 || hhea_.size() < 36 || maxp_.size() < 6 || glyf_.isEmpty())
        return;
    unitsPerEm_ = u16(head_, 18);
    longOffsets_ = s16(head_, 50) == 1;
    glyphCount_ = u16(maxp_, 4);
    metricsCount_ = u16(hhea_, 34);
    // At least 16 units per em keeps scaled() from dividing by zero; `loca` needs glyphCount_ + 1
    // entries because each outline ends where the next one begins.
    valid_ = unitsPerEm_ >= 16 && glyphCount_ > 0 && metricsCount_ > 0 && metricsCount_ <= glyphCount_ &&
             hmtx_.size() >= qsizetype(metricsCount_) * 4 &&
             loca_.size() >= qsizetype(glyphCount_ + 1) * (longOffsets_ ? 4 : 2);
    // Every outline within the glyph table.
    for (int glyph = 0; valid_ && glyph < glyphCount_; ++glyph) {
        quint32 begin = 0;
        quint32 end = 0;
        valid_ = outline(glyph, begin, end);
    }
}

bool TrueTypeFont::outline(int glyph, quint32& begin, quint32& end) const {
    if (longOffsets_) {
        begin = u32(loca_, qsizetype(glyph) * 4);
        end = u32(loca_, qsizetype(glyph + 1) * 4);
    } else {
        // Short offsets are stored halved: an entry of 12 means byte 24.
        begin = quint32(u16(loca_, qsizetype(glyph) * 2)) * 2;
        end = quint32(u16(loca_, qsizetype(glyph + 1) * 2)) * 2;
    }
    // Entries out of order, or past the end of `glyf`, make the font invalid.
    return begin <= end && end <= quint32(glyf_.size());
}

int TrueTypeFont::scaled(int units) const {
    // Widened to 64 bits so that units times 1000 cannot overflow; 1638 units at 2048 per em give
    // 799, because the division truncates.
    return int(qint64(units) * 1000 / unitsPerEm_);
}

int TrueTypeFont::advance(quint16 glyph) const {
    // `hmtx` holds only metricsCount_ four-byte entries, and glyphs after them share the last
    // entry's advance.
    const int entry = std::min<int>(glyph, metricsCount_ - 1);
    return scaled(u16(hmtx_, qsizetype(entry) * 4));
}

QList<int> TrueTypeFont::box() const {
    return {scaled(s16(head_, 36)), scaled(s16(head_, 38)), scaled(s16(head_, 40)), scaled(s16(head_, 42))};
}

int TrueTypeFont::ascent() const {
    return scaled(s16(hhea_, 4));
}

int TrueTypeFont::descent() const {
    return scaled(s16(hhea_, 6));
}

QByteArray TrueTypeFont::subset(const std::vector<bool>& glyphs) const {
    // The glyphs to keep, with the parts of composite glyphs (which may be composite again).
    std::vector<bool> keep(std::size_t(glyphCount_), false);
    // Glyph 0 is always queued, so it is kept even when `glyphs` does not ask for it; entries of
    // `glyphs` past glyphCount_ are ignored.
    std::vector<int> pending{0};
    for (int glyph = 0; glyph < glyphCount_ && std::size_t(glyph) < glyphs.size(); ++glyph)
        if (glyphs[std::size_t(glyph)])
            pending.push_back(glyph);
    while (!pending.empty()) {
        const int glyph = pending.back();
        pending.pop_back();
        // Skipping a glyph already kept drops duplicates and ends composite glyphs that refer to
        // each other.
        if (keep[std::size_t(glyph)])
            continue;
        keep[std::size_t(glyph)] = true;
        quint32 begin = 0;
        quint32 end = 0;
        outline(glyph, begin, end);
        // A glyph with no 10-byte header, or with a contour count of 0 or more, has no parts; only
        // a negative count marks a composite glyph.
        if (end - begin < 10 || s16(glyf_, begin) >= 0)
            continue;
        qsizetype at = qsizetype(begin) + 10;
        // Starts with moreParts set so that the first part is read. Each part is flags, a glyph
        // number, 2 or 4 bytes of arguments, then 0, 2, 4 or 8 bytes of scale.
        quint16 flags = moreParts;
        while ((flags & moreParts) && at + 4 <= qsizetype(end)) {
            flags = u16(glyf_, at);
            const quint16 part = u16(glyf_, at + 2);
            // Part numbers outside the font are not followed.
            if (part < glyphCount_ && !keep[part])
                pending.push_back(part);
            at += 4 + ((flags & argsAreWords) ? 4 : 2);
            if (flags & haveScale)
                at += 2;
            else if (flags & haveXYScale)
                at += 4;
            else if (flags & haveTwoByTwo)
                at += 8;
        }
    }

    QByteArray glyf;
    QByteArray loca;
    // Every glyph gets a `loca` entry, kept or not, so glyph numbers stay the same; a dropped
    // glyph's entry equals the next one, giving it an empty outline.
    for (int glyph = 0; glyph < glyphCount_; ++glyph) {
        put32(loca, quint32(glyf.size()));
        quint32 begin = 0;
        quint32 end = 0;
        if (keep[std::size_t(glyph)] && outline(glyph, begin, end)) {
            glyf.append(glyf_.constData() + begin, end - begin);
            // Padding to 4 bytes keeps every offset a multiple of 4: a 22-byte outline is followed
            // by 2 zero bytes.
            while (glyf.size() % 4)
                glyf.append('\0');
        }
    }
    // The closing entry marks where the last outline ends.
    put32(loca, quint32(glyf.size()));
    QByteArray head = head_;
    head[50] = 0; // offsets in `loca` are 32 bits wide
    head[51] = 1;
    std::fill_n(head.data() + 8, 4, '\0'); // no whole-file checksum adjustment

    struct Table {
        const char* tag;
        const QByteArray* bytes;
    };
    QList<Table> tables;
    // Listed in ascending tag order, which the table directory requires; tables the font lacks are
    // left out.
    for (const Table& table : {Table{"cvt ", &cvt_}, Table{"fpgm", &fpgm_}, Table{"glyf", &glyf},
                               Table{"head", &head}, Table{"hhea", &hhea_}, Table{"hmtx", &hmtx_},
                               Table{"loca", &loca}, Table{"maxp", &maxp_}, Table{"prep", &prep_}})
        if (!table.bytes->isEmpty())
            tables.append(table);

    const auto count = quint16(tables.size());
    quint16 power = 1;
    quint16 log = 0;
    // power becomes the largest power of two not above count, and log its base-2 logarithm. With 9
    // tables that is 8 and 3, giving 128 and 16 as the two range fields.
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    QByteArray font;
    put32(font, 0x00010000);
    put16(font, count);
    put16(font, quint16(power * 16));
    put16(font, log);
    put16(font, quint16(count * 16 - power * 16));
    quint32 offset = 12 + quint32(count) * 16;
    for (const Table& table : tables) {
        font.append(table.tag, 4);
        put32(font, checksum(*table.bytes));
        put32(font, offset);
        put32(font, quint32(table.bytes->size()));
        // Each table starts at a multiple of 4, matching the padding written below. With 9 tables
        // the first one starts at 12 + 144 = 156, and a 54-byte head takes 56 bytes.
        offset += (quint32(table.bytes->size()) + 3) & ~3u;
    }
    for (const Table& table : tables) {
        font.append(*table.bytes);
        while (font.size() % 4)
            font.append('\0');
    }
    return font;
}
