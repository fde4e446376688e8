#pragma once

#include <QByteArray>
#include <QRawFont>
#include <QString>
#include <optional>
#include <vector>

#include "reports/TrueTypeFont.h"

class PdfFile;
class QFont;

// A font of a PDF file the program writes: the TrueType font a QFont draws with, embedded with
// the glyphs the file uses, its characters coded as glyph numbers (two bytes each), with the
// table that turns them back into text (so that the file can be searched and copied from).
//
// It sets text as the layout measures it (no kerning, no shaping): one glyph per character.
// Text that needs more (a script whose letters join or are placed by the font's rules, marks
// to be placed over a letter, right-to-left text, a character the font lacks) it does not set.
class PdfFont {
public:
    explicit PdfFont(const QFont& font);

    // False when the font cannot be embedded this way (its outlines are not TrueType ones).
    bool usable() const { return font_.valid(); }
    // Appends `text` to `out` as a string of a content stream, "(…)". False, with nothing
    // appended, when a character of it cannot be set (see above).
    bool encode(const QString& text, QByteArray& out);
    // The width of `text` at `size` (in any unit, the width in the same): the advances of its
    // glyphs. Nothing when a character of it cannot be set.
    std::optional<qreal> width(const QString& text, int size);
    // Writes the font's objects into `file`, its font dictionary as object `number`.
    void write(PdfFile& file, int number, const QByteArray& subsetTag) const;

private:
    // The glyph that draws `c`, or 0 when it cannot be set.
    quint16 glyphOf(char16_t c);
    QByteArray toUnicode() const;
    QByteArray widths() const;

    static constexpr quint16 unknown = 0xffff;
    QRawFont raw_;
    TrueTypeFont font_;
    QByteArray name_;
    std::vector<quint16> glyphs_;    // of each character of the basic plane; `unknown` until asked
    std::vector<char16_t> unicodes_; // of each glyph drawn so far; 0 for a glyph not used
};
