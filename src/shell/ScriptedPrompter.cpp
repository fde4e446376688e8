/*
 * Stands in for the real prompts in tests. Each prompt method first appends a Shown record to
 * shown_, then takes its answer from the head of its own queue, or a fixed default when that queue
 * is empty. askText, openFile and saveFile all draw from the one text queue through nextText, so
 * answers must be scripted in the order the prompts will come, whatever their kind. Progress stops
 * and dialog answers each have their own queue, and clear empties the record and every queue
 * together.
 */
#include "shell/ScriptedPrompter.h"

#include <QDialog>
#include <optional>

namespace {

class ScriptedProgress : public Progress {
public:
    explicit ScriptedProgress(std::optional<qint64> stopAt) : stopAt_(stopAt) {}
    // With a stop of 50, advance(49) goes on and advance(50) stops; with no stop it always goes
    // on.
    bool advance(qint64 done) override { return !stopAt_ || done < *stopAt_; }

private:
    std::optional<qint64> stopAt_;
};

} // namespace

QStringList ScriptedPrompter::messages() const {
    QStringList prompts;
    for (const Shown& shown : shown_)
        if (shown.box == Shown::Message)
            prompts << shown.prompt;
    return prompts;
}

void ScriptedPrompter::clear() {
    shown_.clear();
    messageAnswers_.clear();
    textAnswers_.clear();
    progressStops_.clear();
    dialogAnswers_.clear();
}

int ScriptedPrompter::message(const QString& prompt, int buttons, const QString& title) {
    shown_.append({Shown::Message, shownText(prompt), shownText(title), buttons, {}, {}});
    return messageAnswers_.isEmpty() ? defaultResult(buttons) : messageAnswers_.dequeue();
}

std::optional<QString> ScriptedPrompter::nextText() {
    return textAnswers_.isEmpty() ? std::nullopt : textAnswers_.dequeue();
}

std::optional<QString> ScriptedPrompter::askText(const QString& prompt, const QString& title,
                                                 const QString& defaultText) {
    shown_.append({Shown::Input, shownText(prompt), shownText(title), 0, defaultText, {}});
    return nextText();
}

QString ScriptedPrompter::openFile(const QString& title, const QString& startPath, const QString& filter) {
    shown_.append({Shown::OpenFile, QString(), title, 0, startPath, filter});
    // A cancelInput scripted for an input box but met here gives an empty path, which means
    // cancelled.
    return nextText().value_or(QString());
}

QString ScriptedPrompter::saveFile(const QString& title, const QString& startPath, const QString& filter) {
    shown_.append({Shown::SaveFile, QString(), title, 0, startPath, filter});
    return nextText().value_or(QString());
}

std::unique_ptr<Progress> ScriptedPrompter::progress(const QString& title, const QString& label) {
    shown_.append({Shown::Progress, label, title, 0, {}, {}});
    return std::make_unique<ScriptedProgress>(
        progressStops_.isEmpty() ? std::nullopt : std::optional(progressStops_.dequeue()));
}

int ScriptedPrompter::runDialog(QDialog& dialog) {
    shown_.append({Shown::Dialog, QString(), dialog.windowTitle(), 0, {}, {}});
    return dialogAnswers_.isEmpty() ? int(QDialog::Rejected) : dialogAnswers_.dequeue()(dialog);
}
