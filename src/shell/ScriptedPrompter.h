#pragma once

#include <QList>
#include <QQueue>
#include <QString>
#include <QVariant>
#include <functional>

#include "shell/Prompter.h"

// A Prompter for tests: answers come from a script in order, and every prompt shown is
// recorded as a box would show it (Prompter::shownText). A message with no scripted answer gets its default
// button (OK, or No for 276 and 292, Cancel for 273); an input or file dialog with no scripted answer is
// cancelled. A progress runs to its end unless a stop was scripted for it. A window's own dialog
// is rejected unless an answer was scripted for it.
class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        enum Box { Message, Input, OpenFile, SaveFile, Progress, Dialog } box;
        QString prompt; // a progress's label
        QString title;  // as given, before the default title is applied; a dialog's window title
        int buttons = 0;
        QString defaultText; // an input box's default text, a file dialog's start path
        QString filter;      // a file dialog's filter
    };

    void answerMessage(int result) { messageAnswers_.enqueue(result); }
    // The next input box is answered with `text` and OK ("" is an empty answer, not Cancel).
    void answerInput(const QString& text) { textAnswers_.enqueue(text); }
    // The next input box is cancelled.
    void cancelInput() { textAnswers_.enqueue(std::nullopt); }
    // The next file dialog chooses `path` ("" cancels it).
    void answerFile(const QString& path) { textAnswers_.enqueue(path); }
    // The next progress is stopped by the user when it reaches `done` units.
    void stopProgressAt(qint64 done) { progressStops_.enqueue(done); }
    // The next window's dialog is answered by `answer`, which may set the dialog up as the user
    // would and returns QDialog::Accepted or QDialog::Rejected.
    using DialogAnswer = std::function<int(QDialog& dialog)>;
    void answerDialog(DialogAnswer answer) { dialogAnswers_.enqueue(std::move(answer)); }

    const QList<Shown>& shown() const { return shown_; }
    QStringList messages() const; // the prompts of the message boxes shown, in order
    // Forgets the prompts shown and any answers not used yet.
    void clear();

    int message(const QString& prompt, int buttons = Ok, const QString& title = {}) override;
    std::optional<QString> askText(const QString& prompt, const QString& title,
                                   const QString& defaultText = {}) override;
    QString openFile(const QString& title, const QString& startPath, const QString& filter) override;
    QString saveFile(const QString& title, const QString& startPath, const QString& filter) override;
    std::unique_ptr<::Progress> progress(const QString& title, const QString& label) override;
    int runDialog(QDialog& dialog) override;

private:
    QQueue<int> messageAnswers_;
    std::optional<QString> nextText();

    QQueue<std::optional<QString>> textAnswers_;
    QQueue<qint64> progressStops_;
    QQueue<DialogAnswer> dialogAnswers_;
    QList<Shown> shown_;
};
