/*
 * Helpers that give each maintenance window its shared behaviour: setUp applies the flags, name,
 * title, deletion on close and Escape shortcut, while the others add a help row, style a display
 * label, and show a wait cursor for a scope.
 */
#include "shell/UtilityWindow.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QShortcut>

#include "shell/HelpTopic.h"

namespace UtilityWindow {

void setUp(QWidget& window, const QString& objectName, const QString& caption) {
    window.setWindowFlags(flags);
    window.setObjectName(objectName);
    window.setWindowTitle(caption);
    // The window is deleted after it closes, so no raw pointer to it may be kept past that.
    window.setAttribute(Qt::WA_DeleteOnClose);
    closeOnEscape(window);
}

void closeOnEscape(QWidget& window) {
    // The shortcut is the window's child and goes with it; close sends a closeEvent, so the
    // window's own handler may still refuse.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    QObject::connect(escape, &QShortcut::activated, &window, &QWidget::close);
}

void addHelpRow(QBoxLayout& layout, Workstation& ws, const QString& marker, QWidget& window) {
    auto* row = new QHBoxLayout;
    row->addWidget(new HelpLabel(ws, marker, &window));
    row->addStretch();
    layout.addLayout(row);
}

void makeDisplayLabel(QLabel& label) {
    label.setTextFormat(Qt::PlainText); // it shows paths and other texts as they are
    label.setFrameStyle(QFrame::Box | QFrame::Plain);
    label.setLineWidth(1);
    label.setMargin(3);
    // Fixed white and black rather than the theme's colours; autoFillBackground is needed or the
    // Window colour is never painted.
    QPalette colours = label.palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    label.setPalette(colours);
    label.setAutoFillBackground(true);
}

WaitCursor::WaitCursor() {
    // Qt stacks override cursors, so nested WaitCursors each push one and their destructors pop
    // one each.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
    QApplication::restoreOverrideCursor();
}

} // namespace UtilityWindow
