#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

// A TrueType font (outlines in its `glyf` table) read from its tables, for embedding in a PDF
// file: its metrics, and a copy of itself holding only the glyphs a document draws. Reads every
// table with its bounds checked; a font it cannot read whole is not valid().
class TrueTypeFont {
public:
    // `table` gives the bytes of the table named by a four-letter tag ("glyf"), empty when the
    // font has none.
    explicit TrueTypeFont(const std::function<QByteArray(const char* tag)>& table);

    bool valid() const { return valid_; }
    int unitsPerEm() const { return unitsPerEm_; }
    int glyphCount() const { return glyphCount_; }
    // The advance of glyph `glyph`, in thousandths of the em.
    int advance(quint16 glyph) const;
    // The box every glyph fits in, the ascent and the descent, in thousandths of the em.
    QList<int> box() const;
    int ascent() const;
    int descent() const;

    // The font with the outlines of `glyphs` (and the glyphs they are made of, and glyph 0)
    // only; every other glyph is left empty, so that glyph numbers stay as they are. A whole
    // font file (offset table, table directory, tables).
    QByteArray subset(const std::vector<bool>& glyphs) const;

private:
    // Where glyph `glyph`'s outline begins and ends in `glyf`.
    bool outline(int glyph, quint32& begin, quint32& end) const;
    int scaled(int units) const;

    bool valid_ = false;
    QByteArray head_, hhea_, maxp_, hmtx_, loca_, glyf_, cvt_, fpgm_, prep_;
    int unitsPerEm_ = 0;
    int glyphCount_ = 0;
    int metricsCount_ = 0;
    bool longOffsets_ = false;
};
