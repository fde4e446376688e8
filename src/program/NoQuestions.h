#pragma once

#include <QDialog>

#include "shell/Prompter.h"

// The prompter of a command run without a display: nothing is asked, the options answer
// beforehand, and every message takes its default button.
class NoQuestions : public Prompter {
public:
    using Prompter::message;
    int message(const QString&, int buttons, const QString&) override { return defaultResult(buttons); }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    std::unique_ptr<Progress> progress(const QString&, const QString&) override { return nullptr; }
    int runDialog(QDialog&) override { return QDialog::Rejected; }
};
