/*
 * Turns a database text into the one-line, length-limited text that a report cell shows.
 */
#include "reports/ReportText.h"

namespace ReportText {

namespace {

bool breaksLine(QChar c) {
    // ASCII characters are tested by value, controls below 0x20 and DEL. Other characters are
    // tested by Unicode category, which catches C1 controls and the line and paragraph separators.
    if (c.unicode() < 0x80)
        return c.unicode() < 0x20 || c.unicode() == 0x7F;
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

} // namespace

QString oneLine(QStringView text) {
    qsizetype kept = text.size();
    if (kept > cellLimit) {
        // One place is left for the ellipsis, so a cut text is 299 characters plus "…", which
        // makes 300. A kept high surrogate is dropped too, so a pair is never split.
        kept = cellLimit - 1;
        if (text.at(kept - 1).isHighSurrogate())
            --kept;
    }
    QString shown = text.first(kept).toString();
    for (QChar& c : shown) {
        if (breaksLine(c))
            c = QLatin1Char(' ');
    }
    if (kept < text.size())
        shown += QChar(0x2026);
    return shown;
}

} // namespace ReportText
