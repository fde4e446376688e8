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

// The clickable "Help" label at the bottom left of a window: objectName "Help", white bold
// text; a click shows its window's help topic.
class HelpLabel : public QLabel {
    Q_OBJECT
public:
    HelpLabel(Workstation& ws, QString marker, QWidget* parent = nullptr);
    const QString& marker() const { return marker_; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Workstation& ws_;
    QString marker_;
};
