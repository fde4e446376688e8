#pragma once

#include <QString>
#include <QWidget>

class QBoxLayout;
class QLabel;
class Workstation;

// What every maintenance window shares: a top-level window with a title bar and a close box
// but no minimise or maximise button, deleted when it closes.
namespace UtilityWindow {

inline constexpr Qt::WindowFlags flags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Also: Escape closes the window, as its close box does.
void setUp(QWidget& window, const QString& objectName, const QString& caption);
// Escape anywhere in `window` closes it (its closeEvent decides, as for the close box).
void closeOnEscape(QWidget& window);
// Adds the window's Help label at the bottom left of `layout`.
void addHelpRow(QBoxLayout& layout, Workstation& ws, const QString& marker, QWidget& window);
// A white, bordered label of plain text (the look of the windows' display fields).
void makeDisplayLabel(QLabel& label);

// Shows the wait cursor for as long as it lives.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace UtilityWindow
