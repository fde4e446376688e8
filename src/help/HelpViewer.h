#pragma once

#include <QStringList>
#include <QWidget>

class QListWidget;
class Workstation;

// The help viewer VORivodUrer: the whole help text, one list item per line, scrolled so that
// the last line holding the topic marker last handed over (HelpModuleItem.ini) is at the top.
// A program folder without help text of its own shows the text shipped with the program
// (ShippedFiles).
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    // The largest help text shown, in bytes: many times any real help text (the help editor
    // saves at most 65000 bytes), and still quick to show.
    static constexpr qint64 sizeLimit = 1024 * 1024;

    // Reads the hand-off file and the help text and makes the viewer; nullptr, after telling
    // the user, when the help text cannot be read. The window is not shown yet.
    static HelpViewer* open(Workstation& ws);

    // The line scrolled to the top when the viewer is shown (0-based).
    int topLine() const { return topLine_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    HelpViewer(const QStringList& lines, const QString& marker);
    void scrollToTopLine();

    QListWidget* lstHelp_ = nullptr;
    int topLine_ = 0;
    bool scrolled_ = false;
};
