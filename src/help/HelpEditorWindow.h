#pragma once

#include <QString>
#include <QTime>
#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class WindowRegistry;
class Workstation;

// The help editor (VERezedIrarUvuz): the whole help text of the program folder in one edit
// field, written back whole by Save (or the Escape key). When the program folder has no help
// text yet, the editor starts from the text shipped with the program and saves it into the
// program folder (ShippedFiles says where the shipped text is read from).
class HelpEditorWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpEditorWindow(Workstation& ws, QWidget* parent = nullptr);

    // Reads the help file into the edit field. A file that cannot be opened (too large,
    // unreadable) leaves the field empty and Save disabled, so it is never overwritten.
    void load();
    // Writes the edit field to the help file; the caption then says when it was saved. A text
    // whose file would be larger than the editor opens is refused with a message and kept.
    // False when nothing was written.
    bool save();

    static QString saveQuestion() { return QStringLiteral("Save the changes to the help text?"); }

    // The clock the caption's save time is read from (tests set a fixed one).
    void setClock(std::function<QTime()> clock) { clock_ = std::move(clock); }

protected:
    // Closed with changes not saved: saveQuestion(); Save writes them first (the window stays
    // open when that fails), Discard drops them, Cancel keeps the window open.
    void closeEvent(QCloseEvent* event) override;

private:
    void refuse(const QString& message);
    bool unsaved() const;

    Workstation& ws_;
    QPlainTextEdit* text_;
    QPushButton* save_;
    QLabel* currentFile_;
    std::function<QTime()> clock_ = [] { return QTime::currentTime(); };
};
