#pragma once

#include "shell/Prompter.h"

// The Prompter of the running program: QMessageBox, QInputDialog and QFileDialog, all modal.
class QtPrompter : public Prompter {
public:
    int message(const QString& prompt, int buttons = Ok, const QString& title = {}) override;
    std::optional<QString> askText(const QString& prompt, const QString& title,
                                   const QString& defaultText = {}) override;
    QString openFile(const QString& title, const QString& startPath, const QString& filter) override;
    QString saveFile(const QString& title, const QString& startPath, const QString& filter) override;
};
