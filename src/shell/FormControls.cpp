/*
 * Makes named edit fields and push buttons, and chains the tab order. Each control gets its
 * objectName from the given name, and a tool tip only when the given one is non-empty.
 */
#include "shell/FormControls.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "shell/TypingLimit.h"

namespace FormControls {

QLineEdit* field(QWidget* parent, QAnyStringView name, int typingLimit, QAnyStringView toolTip,
                 int widthInChars) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name.toString());
    if (typingLimit > 0)
        TypingLimit::apply(edit, typingLimit);
    if (!toolTip.isEmpty())
        edit->setToolTip(toolTip.toString());
    // The width comes from the field's own font: an average character of 7 pixels and widthInChars
    // 10 give a minimum of 70 pixels.
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * widthInChars);
    return edit;
}

QPushButton* button(QWidget* parent, QAnyStringView name, QAnyStringView text, QAnyStringView toolTip) {
    auto* push = new QPushButton(text.toString(), parent);
    push->setObjectName(name.toString());
    if (!toolTip.isEmpty())
        push->setToolTip(toolTip.toString());
    return push;
}

void setTabOrder(std::initializer_list<QWidget*> controls) {
    QWidget* previous = nullptr;
    // Each control is chained after the one before it, so a list of one control or none sets
    // nothing.
    for (QWidget* control : controls) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

} // namespace FormControls
