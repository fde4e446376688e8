#pragma once

#include <QFont>
#include <QString>

// A font in which the characters of a column layout all have one width, for the texts whose
// columns must stand under each other (the ledger and its heading, the help text): the
// platform's fixed font when it is such a font, else the first such font of a few well-known
// fixed families, else the platform's fixed font after all. What a font says of itself
// (QFontInfo::fixedPitch) is not asked: Noto Sans Mono says it is not fixed, although its
// digits and letters all have one width.
namespace FixedFont {

// The characters that must have one width: digits, letters, the blank, "|", and the signs of
// dates and numbers.
QString columnCharacters();
// True when every one of columnCharacters() advances by the same width in `font`.
bool evenlySpaced(const QFont& font);
// The font (above) at `pointSize`; 0 keeps the platform fixed font's own size.
QFont pick(qreal pointSize = 0);

} // namespace FixedFont
