/*
 * Hands a help topic to the help viewer through a one-line file in the workstation's folder, and
 * provides the Help label that does so. The label's triggers all go through activate(), which
 * emits clicked() before the topic is shown: a left-button release inside it, Space or Enter with
 * no modifier or only the keypad one, and the window-wide help shortcut. Painting adds a dotted
 * focus frame over the label's coloured box.
 */
#include "shell/HelpTopic.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QShortcut>

#include "shell/Prompter.h"
#include "shell/TextFile.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"
#include "shell/Workstation.h"

namespace HelpTopic {

void show(Workstation& ws, const QString& marker) {
    const FileResult written = TextFile::writeLine(ws.filePath(QString::fromLatin1(handOffFileName)), marker);
    if (!written.ok())
        ws.prompter().message(QStringLiteral("The help topic could not be handed to the help window.\n%1")
                                  .arg(written.message()),
                              Prompter::OkExclamation);
    // The help text is worth showing even when its topic could not be handed over.
    ws.windows().show(WindowNames::helpViewer);
}

} // namespace HelpTopic

HelpLabel::HelpLabel(Workstation& ws, QString marker, QWidget* parent)
    : QLabel(QStringLiteral("Help"), parent), ws_(ws), marker_(std::move(marker)) {
    setObjectName(QStringLiteral("Help"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Show the help for this window (F1)"));
    setFocusPolicy(Qt::StrongFocus);
    setMargin(3);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // The program's font in bold, whatever font the window around it uses.
    QFont bold = QApplication::font();
    bold.setBold(true);
    setFont(bold);

    // White text on the desktop's dark selection colour, also while the window is inactive.
    QPalette colours = palette();
    // setColor without a colour group sets every group, so the Active highlight also serves the
    // inactive and disabled states; autoFill then paints it behind the text.
    colours.setColor(QPalette::Window, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);

    auto* helpKey = new QShortcut(QKeySequence::HelpContents, this);
    helpKey->setContext(Qt::WindowShortcut);
    connect(helpKey, &QShortcut::activated, this, &HelpLabel::activate);
}

void HelpLabel::activate() {
    emit clicked();
    HelpTopic::show(ws_, marker_);
}

void HelpLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Only a release inside the label counts, so a press dragged out and released elsewhere goes
    // to QLabel instead.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        activate();
        event->accept();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void HelpLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The keypad modifier is allowed because the keypad's Enter carries it; these keys with
        // Shift, Ctrl or Alt fall through to QLabel.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            activate();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}

void HelpLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // The keyboard focus: a dotted frame inside the coloured box.
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    // Inset by one pixel on each side and one more at the right and bottom, because a one-pixel
    // pen's rectangle reaches one pixel past its width and height.
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}
