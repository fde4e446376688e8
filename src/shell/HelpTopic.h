#pragma once

#include <QLabel>
#include <QString>

class Workstation;

namespace HelpTopic {

inline constexpr auto handOffFileName = "HelpModuleItem.ini";
inline constexpr auto helpFileName = "VORivodUrer.txt";

// Writes the topic marker ("** Stock Record **") to HelpModuleItem.ini in the program folder
// and opens the help viewer, or brings it forward when it is open already. A hand-off file
// that cannot be written is reported through the prompter.
void show(Workstation& ws, const QString& marker);

} // namespace HelpTopic

// The "Help" label at the bottom left of a window: objectName "Help", white bold text on the
// desktop's selection colour, the same in every window. It shows its window's help topic when it
// is clicked, when it has the focus and Space or Enter is pressed (Tab reaches it like a button),
// and when F1 (the desktop's help key) is pressed anywhere in its window.
class HelpLabel : public QLabel {
    Q_OBJECT
public:
    HelpLabel(Workstation& ws, QString marker, QWidget* parent = nullptr);
    const QString& marker() const { return marker_; }

    // Shows the topic, as a click does.
    void activate();

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Workstation& ws_;
    QString marker_;
};
