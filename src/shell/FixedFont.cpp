/*
 * Finds a font in which every column character advances equally. It tries the platform's fixed
 * font at the asked size, then the first installed listed family that passes at that same size,
 * and otherwise returns the platform font anyway.
 */
#include "shell/FixedFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>

namespace FixedFont {

QString columnCharacters() {
    return QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz |/.,-'");
}

bool evenlySpaced(const QFont& font) {
    const QFontMetricsF metrics(font);
    const QString characters = columnCharacters();
    // Each character is compared with the first one's advance; the character string is never
    // empty, so front() always has a character.
    const qreal width = metrics.horizontalAdvance(characters.front());
    for (const QChar c : characters) {
        if (metrics.horizontalAdvance(c) != width)
            return false;
    }
    return true;
}

QFont pick(qreal pointSize) {
    QFont platform = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (pointSize > 0)
        platform.setPointSizeF(pointSize);
    if (evenlySpaced(platform))
        return platform;
    for (const char* family : {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "Noto Mono",
                               "Courier New", "Consolas", "Menlo"}) {
        if (!QFontDatabase::hasFamily(QLatin1String(family)))
            continue;
        QFont known{QString::fromLatin1(family)};
        // Measured at the platform font's size, which already holds pointSize when one was given,
        // so any font returned has the asked size.
        known.setPointSizeF(platform.pointSizeF());
        if (evenlySpaced(known))
            return known;
    }
    return platform;
}

} // namespace FixedFont
