#include "shell/ProgressWindow.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProgressDialog>

namespace {

// A unit is short (a line of a file): the clock is read once per this many units.
constexpr quint64 unitsPerLook = 256;
// While the dialog shows, its count and the windows are brought up to date this often.
constexpr qint64 updateEveryMs = 50;

} // namespace

ProgressWindow::ProgressWindow(QWidget* owner, QString title, QString label, int showAfterMs)
    : owner_(owner), title_(std::move(title)), label_(std::move(label)), showAfterMs_(showAfterMs) {
    clock_.start();
}

ProgressWindow::~ProgressWindow() = default;

bool ProgressWindow::advance(qint64 done) {
    if (calls_++ % unitsPerLook != 0)
        return !(dialog_ && dialog_->wasCanceled());
    const qint64 now = clock_.elapsed();
    if (!dialog_) {
        if (now < showAfterMs_)
            return true;
        show();
    } else if (now - updatedAtMs_ < updateEveryMs) {
        return !dialog_->wasCanceled();
    }
    dialog_->setLabelText(label_ + QLatin1Char('\n') + QLocale::system().toString(done));
    // Repaints, and the click on Cancel; the dialog is modal, so no other window takes input.
    QCoreApplication::processEvents();
    updatedAtMs_ = now;
    return !dialog_->wasCanceled();
}

void ProgressWindow::show() {
    dialog_ = std::make_unique<QProgressDialog>(owner_);
    dialog_->setWindowTitle(title_);
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setRange(0, 0); // the length of the task is not known beforehand
    dialog_->setMinimumDuration(0);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->show();
}
