#include "transactions/LedgerLine.h"

#include <QStringView>

#include "store/ListEntry.h"

namespace LedgerLine {

namespace {

// Whether a character begins at `position`, not the second half of a surrogate pair.
bool startsCharacter(QStringView text, qsizetype position) {
    return position == 0 || position >= text.size() || !text[position].isLowSurrogate() ||
           !text[position - 1].isHighSurrogate();
}

// The last `width` characters of `text`, with blanks in front when it is shorter.
void appendColumn(QString& line, QStringView text, int width) {
    qsizetype from = text.size();
    int shown = 0;
    while (shown < width && from > 0) {
        --from;
        if (!startsCharacter(text, from))
            --from;
        ++shown;
    }
    line.append(QString(width - shown, u' ')).append(text.sliced(from));
}

// Where the character `count` characters after `position` begins.
qsizetype after(QStringView text, qsizetype position, int count) {
    for (; count > 0 && position < text.size(); --count) {
        ++position;
        if (!startsCharacter(text, position))
            ++position;
    }
    return position;
}

QString columnOf(QStringView line, qsizetype& position, int width) {
    const qsizetype end = after(line, position, width);
    const QString column = trimBlanks(line.sliced(position, end - position).toString());
    position = after(line, end, 1); // the bar after the column
    return column;
}

} // namespace

QString text(const QString& date, const QString& comment, const QString& quantity) {
    QString line;
    line.reserve(width);
    appendColumn(line, date, dateWidth);
    line.append(u'|');
    appendColumn(line, comment, commentWidth);
    line.append(u"| ");
    appendColumn(line, quantity, quantityWidth);
    line.append(u'|');
    return line;
}

Columns columns(const QString& line) {
    qsizetype position = 0;
    Columns shown;
    shown.date = columnOf(line, position, dateWidth);
    shown.comment = columnOf(line, position, commentWidth);
    position = after(line, position, 1); // the blank after the comment's bar
    shown.quantity = columnOf(line, position, quantityWidth);
    return shown;
}

QString stockDateId(const QString& stockId, const QString& date) {
    return trimBlanks(stockId) + trimBlanks(date);
}

} // namespace LedgerLine
