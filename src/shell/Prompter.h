#pragma once

#include <QString>

class QWidget;

// Every question and message the program puts to the user goes through a Prompter: QtPrompter
// shows the standard modal dialogs, ScriptedPrompter answers from a script in tests.
class Prompter {
public:
    // Button codes of message(); an exclamation or critical icon is part of the code.
    enum Buttons {
        Ok = 0,
        OkCancel = 1,
        OkExclamation = 48,
        OkCancelCritical = 273,  // Cancel is the default button
        YesNoCritical = 276,     // No is the default button
    };
    // What message() returns.
    enum Result { OkPressed = 1, CancelPressed = 2, YesPressed = 6, NoPressed = 7 };

    // The title shown when a message box is given no title of its own.
    static QString defaultTitle() { return QStringLiteral("Inventory Control"); }

    virtual ~Prompter() = default;

    // A modal message box; an empty title shows defaultTitle(). Returns a Result.
    virtual int message(const QString& prompt, int buttons = Ok, const QString& title = {}) = 0;
    // A modal input box; returns the typed text, or "" when cancelled.
    virtual QString input(const QString& prompt, const QString& title, const QString& defaultText = {}) = 0;
    // The Open and Save file dialogs. `filter` is in Qt's form ("DOZazor.mdb (DOZazor.mdb)").
    // Returns the full path chosen, or "" when cancelled.
    virtual QString openFile(const QString& title, const QString& startPath, const QString& filter) = 0;
    virtual QString saveFile(const QString& title, const QString& startPath, const QString& filter) = 0;

    // The window dialogs are centred on; may be null.
    void setParentWidget(QWidget* parent) { parent_ = parent; }
    QWidget* parentWidget() const { return parent_; }

private:
    QWidget* parent_ = nullptr;
};
