#include "shell/FormControls.h"

#include <QLineEdit>
#include <QPushButton>

#include "shell/TypingLimit.h"

namespace FormControls {

QLineEdit* field(QWidget* parent, const QString& name, int typingLimit, const QString& toolTip,
                 int widthInChars) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    TypingLimit::apply(edit, typingLimit);
    if (!toolTip.isEmpty())
        edit->setToolTip(toolTip);
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * widthInChars);
    return edit;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, const QString& toolTip) {
    auto* push = new QPushButton(text, parent);
    push->setObjectName(name);
    if (!toolTip.isEmpty())
        push->setToolTip(toolTip);
    return push;
}

} // namespace FormControls
