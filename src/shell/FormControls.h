#pragma once

#include <QAnyStringView>
#include <initializer_list>

class QLineEdit;
class QPushButton;
class QWidget;

// The named controls the windows are built of: each carries its given name as objectName.
namespace FormControls {

// An edit field that takes at most `typingLimit` typed characters (text the program sets is
// never cut; 0: no limit) and is at least `widthInChars` average characters wide. An empty
// tool tip sets none.
QLineEdit* field(QWidget* parent, QAnyStringView name, int typingLimit, QAnyStringView toolTip,
                 int widthInChars);
// A push button; an empty tool tip sets none.
QPushButton* button(QWidget* parent, QAnyStringView name, QAnyStringView text, QAnyStringView toolTip = {});
// Tab goes through `controls` in this order (the order the window shows them in, top to bottom
// and left to right), whatever order they were made in.
void setTabOrder(std::initializer_list<QWidget*> controls);

} // namespace FormControls
