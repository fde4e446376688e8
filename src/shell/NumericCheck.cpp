#include "shell/NumericCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>

#include "shell/Prompter.h"
#include "store/NumberText.h"

bool NumericCheck::isNumeric(const QString& text, const QLocale& locale) {
    // The same reading as a numeric column's: what passes the check is stored as typed.
    return NumberText::parse(text, locale).has_value();
}

NumericCheck::NumericCheck(Prompter& prompter, QObject* parent) : QObject(parent), prompter_(prompter) {}

void NumericCheck::watch(QLineEdit* field) {
    fields_.append(field);
    field->installEventFilter(this);
}

bool NumericCheck::check(QLineEdit* field) {
    if (checking_ || isNumeric(field->text()))
        return true;
    const QScopedValueRollback guard(checking_, true);
    field->setText(QStringLiteral("0"));
    prompter_.message(message(), Prompter::Ok);
    return false;
}

bool NumericCheck::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // Only a move to another control of the window is a leave: not the window losing the
        // focus to another window, a menu or a popup (the message box of the check among them).
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool leaves = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                            reason != Qt::MenuBarFocusReason;
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (leaves && field && fields_.contains(field)) {
            // A button pressed with the mouse has the focus already; its click comes with the
            // release of the mouse button.
            QPointer<QAbstractButton> pressed;
            if (reason == Qt::MouseFocusReason)
                pressed = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            if (!check(field) && pressed)
                finishClick(pressed);
        }
    }
    return QObject::eventFilter(watched, event);
}

// The message box of the check came up between the press and the release of the mouse button
// on `button`: the release went to the box, and the button would wait for another one. The
// click the user made is finished here, after the check, as the user asked.
void NumericCheck::finishClick(const QPointer<QAbstractButton>& button) {
    QTimer::singleShot(0, button, [button] {
        if (button && button->isDown() && QGuiApplication::mouseButtons() == Qt::NoButton) {
            button->setDown(false);
            button->click();
        }
    });
}
