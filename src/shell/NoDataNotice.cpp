#include "shell/NoDataNotice.h"

#include <QPalette>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

namespace {

constexpr qreal largest = 18;
constexpr qreal smallest = 8;

} // namespace

QString NoDataNotice::text() {
    return QStringLiteral("No data appears to have been entered \r\n"
                          "into the database please enter first \r\n"
                          "record via Add/Find button.\r\n");
}

NoDataNotice::NoDataNotice(QWidget* parent) : QTextEdit(parent) {
    setObjectName(QStringLiteral("txtNoRecordsEntered"));
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::NoWrap);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    QFont big = font();
    big.setPointSizeF(largest);
    big.setBold(true);
    setFont(big);

    // On the light grey of the desktop's scroll bars.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Active, QPalette::Button));
    setPalette(colours);

    // The document keeps lines, not line ends: one centred paragraph per line of the notice. The
    // lines and their centring are one edit, so the document is laid out once, not per step.
    QString shown = text();
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QTextDocument* notice = document();
    notice->setUndoRedoEnabled(false); // nothing to undo: the notice is not typed
    QTextCursor edit(notice);
    edit.beginEditBlock();
    edit.insertText(shown.chopped(1));
    edit.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignCenter);
    edit.mergeBlockFormat(centred);
    edit.endEditBlock();
    notice->setUndoRedoEnabled(true);
    QTextCursor start = textCursor();
    start.clearSelection();
    start.movePosition(QTextCursor::Start);
    setTextCursor(start);
    hide();
}

void NoDataNotice::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    fitText();
}

void NoDataNotice::fitText() {
    QTextFrame* frame = document()->rootFrame();
    QTextFrameFormat margins = frame->frameFormat();
    margins.setTopMargin(document()->documentMargin());
    frame->setFrameFormat(margins);

    QFont letters = font();
    letters.setPointSizeF(largest);
    QSizeF needed;
    const QSize room = viewport()->size();
    for (;;) {
        setFont(letters);
        document()->adjustSize();
        needed = document()->size();
        if ((needed.width() <= room.width() && needed.height() <= room.height()) ||
            letters.pointSizeF() <= smallest)
            break;
        letters.setPointSizeF(letters.pointSizeF() - 1);
    }
    // Each line is centred across the whole room (not only across the longest line), and the
    // height left over is shared above and below the lines.
    document()->setTextWidth(room.width());
    const qreal spare = room.height() - needed.height();
    if (spare > 0) {
        margins.setTopMargin(document()->documentMargin() + spare / 2);
        frame->setFrameFormat(margins);
    }
}
