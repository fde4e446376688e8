#pragma once

#include "shell/Prompter.h"

// The Prompter of the running program: QMessageBox, QInputDialog, QFileDialog and
// QProgressDialog (ProgressWindow), all modal. Message and input boxes show their texts as
// Prompter::shownText gives them.
class QtPrompter : public Prompter {
public:
    int message(const QString& prompt, int buttons = Ok, const QString& title = {}) override;
    std::optional<QString> askText(const QString& prompt, const QString& title,
                                   const QString& defaultText = {}) override;
    QString openFile(const QString& title, const QString& startPath, const QString& filter) override;
    QString saveFile(const QString& title, const QString& startPath, const QString& filter) override;
    std::unique_ptr<Progress> progress(const QString& title, const QString& label) override;
    int runDialog(QDialog& dialog) override;
};
