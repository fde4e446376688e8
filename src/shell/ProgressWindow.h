#pragma once

#include <QElapsedTimer>
#include <QString>
#include <memory>

#include "shell/Progress.h"

class QProgressDialog;
class QWidget;

// The progress of the running program: nothing while the task is short; once it has run for
// `showAfterMs`, a modal QProgressDialog with the label, the units done so far on the line below
// it, a busy bar and Cancel. While it shows, the program's windows keep repainting.
class ProgressWindow : public Progress {
public:
    static constexpr int defaultShowAfterMs = 500;

    ProgressWindow(QWidget* owner, QString title, QString label, int showAfterMs = defaultShowAfterMs);
    ~ProgressWindow() override;

    bool advance(qint64 done) override;
    // The dialog once it shows; nullptr before.
    QProgressDialog* dialog() const { return dialog_.get(); }

private:
    void show();

    QWidget* owner_;
    QString title_;
    QString label_;
    int showAfterMs_;
    QElapsedTimer clock_;
    qint64 updatedAtMs_ = 0;
    quint64 calls_ = 0;
    std::unique_ptr<QProgressDialog> dialog_;
};
