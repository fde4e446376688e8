#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "shell/Progress.h"

class QDialog;
class QWidget;

// Every question and message the program puts to the user goes through a Prompter: QtPrompter
// shows the standard modal dialogs, ScriptedPrompter answers from a script in tests. Prompts
// and titles are plain text: whatever characters a message holds (IDs, lock characters, paths,
// engine texts) are shown as they are, never read as markup.
class Prompter {
public:
    // Button codes of message(); an exclamation or critical icon is part of the code.
    enum Buttons {
        Ok = 0,
        OkCancel = 1,
        OkExclamation = 48,
        OkCancelCritical = 273, // Cancel is the default button
        YesNoCritical = 276,    // No is the default button
        YesNoQuestion = 292,    // Yes and No with a question icon, No the default button
    };
    // What message() returns.
    enum Result { OkPressed = 1, CancelPressed = 2, YesPressed = 6, NoPressed = 7 };

    // The title shown when a message box is given no title of its own.
    static QString defaultTitle() { return QStringLiteral("Inventory Control"); }
    // The Result of the default button of a button code (what Enter chooses).
    static int defaultResult(int buttons);
    // The Result of closing the box without choosing (Escape or the close box): Cancel when
    // there is a Cancel button, No for Yes and No, else OK.
    static int escapeResult(int buttons);

    // The longest line a box shows, and the most lines, in characters.
    static constexpr qsizetype shownLineLimit = 500;
    static constexpr qsizetype shownLinesLimit = 40;
    // A text as a box shows it: each line (ended by LF or CR) cut to shownLineLimit characters,
    // ending in "…" where it was cut, and at most shownLinesLimit lines, a last line "…" where
    // lines were left out. A text read from a file or the database can be of any length; shown
    // whole, it would keep the program busy laying it out for minutes.
    static QString shownText(const QString& text);

    virtual ~Prompter() = default;

    // A modal message box; an empty title shows defaultTitle(). Returns a Result.
    virtual int message(const QString& prompt, int buttons = Ok, const QString& title = {}) = 0;
    // A modal input box: the text typed when OK is pressed (empty when nothing was typed), or
    // nullopt when it is cancelled.
    virtual std::optional<QString> askText(const QString& prompt, const QString& title,
                                           const QString& defaultText = {}) = 0;
    // The same for a question where Cancel and an empty answer mean the same: "" when cancelled.
    QString input(const QString& prompt, const QString& title, const QString& defaultText = {}) {
        return askText(prompt, title, defaultText).value_or(QString());
    }
    // The Open and Save file dialogs. `filter` is in Qt's form ("DOZazor.mdb (DOZazor.mdb)").
    // Returns the full path chosen, or "" when cancelled. The Save dialog does not ask before
    // an existing file is chosen: the caller replaces it.
    virtual QString openFile(const QString& title, const QString& startPath, const QString& filter) = 0;
    virtual QString saveFile(const QString& title, const QString& startPath, const QString& filter) = 0;
    // The progress of a long task that the user may stop: `label` says what is done, the units
    // done so far show below it.
    virtual std::unique_ptr<Progress> progress(const QString& title, const QString& label) = 0;
    // A modal dialog of a window's own (the print dialog), set up by the window: shown and left
    // to the user. Returns QDialog::Accepted or QDialog::Rejected.
    virtual int runDialog(QDialog& dialog) = 0;

    // The window dialogs are centred on when no window of the program is active; may be null.
    void setParentWidget(QWidget* parent) { parent_ = parent; }
    QWidget* parentWidget() const { return parent_; }

private:
    QWidget* parent_ = nullptr;
};
