/*
 * Draws its text on a single line, cut with "…" to fit the room inside the frame and margin, while
 * text() still returns the whole string. The size hints come from the character count given to the
 * constructor, never from the text. A tool tip shows the whole text only when the label had to cut
 * it.
 */
#include "shell/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

ElidedLabel::ElidedLabel(int widthInChars, QWidget* parent) : QLabel(parent), widthInChars_(widthInChars) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString ElidedLabel::shownText() const {
    // One line: a line end stored in the data would otherwise push the rest out of sight.
    QString line = text();
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Cuts the text to the width of textRoom(), the same rectangle that paintEvent draws into.
    return fontMetrics().elidedText(line, Qt::ElideRight, textRoom().width());
}

QRect ElidedLabel::textRoom() const {
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

QSize ElidedLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    // The margin and the frame lie on both sides, hence the doubling.
    const int around = 2 * (margin() + frameWidth());
    return {fontMetrics().averageCharWidth() * widthInChars_ + around + margins.left() + margins.right(),
            fontMetrics().height() + around + margins.top() + margins.bottom()};
}

QSize ElidedLabel::minimumSizeHint() const {
    // Equal to the hint, so a layout cannot squeeze the label below the width it asks for.
    return sizeHint();
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event)
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, textRoom(), int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          shownText(), foregroundRole());
}

bool ElidedLabel::event(QEvent* event) {
    // A tool tip set on the label by the window comes first.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        // The whole text, only when the label cannot show it.
        const auto* help = static_cast<QHelpEvent*>(event);
        // Because line ends are replaced in shownText(), a text holding a line end always gets the
        // tool tip.
        if (shownText() != text())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        // Taking the event keeps QLabel from handling it as well.
        return true;
    }
    return QLabel::event(event);
}
