#include "shell/FieldCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>

#include "shell/Prompter.h"

FieldCheck::FieldCheck(Prompter& prompter, QObject* parent) : QObject(parent), prompter_(prompter) {}

void FieldCheck::watch(QLineEdit* field, Rule rule) {
    fields_.append({field, std::move(rule)});
    field->installEventFilter(this);
}

const FieldCheck::Watched* FieldCheck::find(const QLineEdit* field) const {
    for (const Watched& watched : fields_) {
        if (watched.field == field)
            return &watched;
    }
    return nullptr;
}

bool FieldCheck::check(QLineEdit* field) {
    const Watched* watched = find(field);
    if (checking_ || watched == nullptr)
        return true;
    const std::optional<Correction> correction = watched->rule(field->text());
    if (!correction)
        return true;
    const QScopedValueRollback guard(checking_, true);
    if (field->text() != correction->text)
        field->setText(correction->text);
    if (!correction->message.isEmpty()) {
        prompter_.message(correction->message, Prompter::Ok);
        return false;
    }
    return true;
}

bool FieldCheck::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // Only a move to another control of the window is a leave: not the window losing the
        // focus to another window, a menu or a popup (the message box of the check among them).
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool leaves = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                            reason != Qt::MenuBarFocusReason;
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (leaves && field && find(field)) {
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
void FieldCheck::finishClick(const QPointer<QAbstractButton>& button) {
    QTimer::singleShot(0, button, [button] {
        if (button && button->isDown() && QGuiApplication::mouseButtons() == Qt::NoButton) {
            button->setDown(false);
            button->click();
        }
    });
}
