#include "shell/RecordWindow.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QKeyEvent>

#include "shell/DatabaseOpener.h"
#include "shell/LockCharacters.h"
#include "shell/NoDataNotice.h"
#include "shell/Prompter.h"
#include "shell/StoredListModel.h"
#include "shell/Workstation.h"
#include "store/Database.h"
#include "store/RecordCursor.h"
#include "store/StoreError.h"

QString RecordWindow::refusedMessage(const QString& holder) {
    return QStringLiteral("Record In Use by ") + holder + QStringLiteral(" Please try Later ");
}

QString RecordWindow::notSavedMessage(const QString& key, const QString& holder) {
    const QString what = holder.isEmpty()
                             ? QStringLiteral("another workstation changed it after the database locks were "
                                              "cleared.")
                             : QStringLiteral("it is in use by ") + holder +
                                   QStringLiteral(" now (the database locks were cleared while it was on "
                                                  "view here).");
    return QStringLiteral("Your changes to ") + key + QStringLiteral(" were not saved: ") + what +
           QStringLiteral(" The window still shows what you typed, so that you can copy it.");
}

QString RecordWindow::notClosedMessage(const QString& failure) {
    return failure +
           QStringLiteral("\n\nThe window stays open, so that its record does not stay locked and nothing "
                          "typed is lost: press Close to try again.\n\nClose it anyway? The record then "
                          "stays locked until the database locks are cleared, and what was not saved is "
                          "lost.");
}

RecordWindow::RecordWindow(Workstation& ws, Rules rules, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ws_(ws),
      rules_(std::move(rules)) {
    if (rules_.hasNoDataNotice)
        notice_ = new NoDataNotice(this);
}

RecordWindow::~RecordWindow() = default;

bool RecordWindow::load() {
    const std::optional<QString> lockCharacters = LockCharacters::obtain(ws_);
    if (!lockCharacters) {
        enableMenuEntries();
        return false;
    }
    db_ = openDatabase(ws_);
    if (!db_) {
        enableMenuEntries();
        return false;
    }
    try {
        lookup_ = std::make_unique<RecordLookup>(db_, rules_.keyIndex, *lockCharacters, rules_.missing, this);
        if (vendor_)
            vendor_->open(db_);
        openCursors();
        fillLists();
        const RecordLookup::Scan scan = lookup_->openFirstFree();
        if (scan == RecordLookup::Scan::AllInUse) {
            ws_.prompter().message(allInUseMessage(), rules_.allInUseButtons, QStringLiteral("Continue"));
            enableMenuEntries();
            return false;
        }
        showScan(scan);
        showStateOnView();
        return true;
    } catch (const StoreError& e) {
        ws_.prompter().message(e.message(), Prompter::OkExclamation);
        if (lookup_) {
            try {
                lookup_->close();
            } catch (const StoreError&) {
                // Already reported: the engine that failed above fails here too.
            }
        }
        enableMenuEntries();
    }
    return false;
}

bool RecordWindow::hasRecordOnView() const {
    return lookup_ && lookup_->hasRecordOnView();
}

QString RecordWindow::keyOnView() const {
    return lookup_ ? lookup_->keyOnView() : QString();
}

void RecordWindow::showNoDataNotice(bool shown) {
    if (!notice_)
        return;
    notice_->setVisible(shown);
    if (shown)
        notice_->raise();
}

void RecordWindow::openRecord(const QString& key) {
    if (!key.isEmpty())
        showOutcome(key, lookup_->open(key));
    if (hasRecordOnView())
        showNoDataNotice(false);
}

void RecordWindow::showOutcome(const QString& key, const RecordLookup::Result& result) {
    switch (result.outcome) {
    case RecordLookup::Outcome::Taken:
    case RecordLookup::Outcome::Created:
        recordShown(result.outcome == RecordLookup::Outcome::Created);
        break;
    case RecordLookup::Outcome::Restored:
        recordRestored();
        break;
    case RecordLookup::Outcome::Held:
        showRefused(result.holder);
        break;
    case RecordLookup::Outcome::Missing:
        missingRecord(key);
        break;
    case RecordLookup::Outcome::Gone:
        nothingShown();
        break;
    }
}

void RecordWindow::showRefused(const QString& holder) {
    ws_.prompter().message(refusedMessage(holder), rules_.refusedButtons, QStringLiteral("Record Lock"));
}

void RecordWindow::showScan(RecordLookup::Scan scan) {
    switch (scan) {
    case RecordLookup::Scan::Opened:
        recordShown(false);
        showNoDataNotice(false);
        break;
    case RecordLookup::Scan::Empty:
        nothingShown();
        showNoDataNotice(true);
        break;
    case RecordLookup::Scan::AllInUse:
        nothingShown();
        closeAllInUse();
        break;
    }
}

void RecordWindow::refreshRecords() {
    handle([this] {
        const QString key = keyOnView();
        writePending();
        refillRecordList();
        const RecordLookup::Result result = lookup_->reopen(key, rules_.deletedOnView);
        if (!key.isEmpty())
            showOutcome(key, result);
        // Every record was deleted elsewhere meanwhile: the table is empty again.
        if (!hasRecordOnView() && notice_ && !lookup_->locks().hasRecords())
            showNoDataNotice(true);
    });
}

void RecordWindow::deleteRecord() {
    handle([this] {
        if (hasRecordOnView()) {
            const int answer =
                ws_.prompter().message(deleteQuestion(), Prompter::OkCancel, QStringLiteral("Delete Record"));
            if (answer == Prompter::OkPressed) {
                // The line of the deleted record stays listed until the list is read again.
                if (records_)
                    records_->keep(keyOnView());
                lookup_->removeOnView();
                nothingShown();
            }
            // Cancel: the record stays held until the scan moves on; the scan counts it as free,
            // so it is released when another record is opened, and kept when it is the first.
        }
        showScan(lookup_->openFirstFree());
    });
}

void RecordWindow::transferData() {
    handle([this] { rules_.transfer(ws_, *db_, [this] { writePending(); }); });
}

void RecordWindow::openListed(int row) {
    if (!records_ || row < 0 || row >= records_->rowCount())
        return;
    const QString key = records_->key(row);
    handle([this, key] { openRecord(key); });
}

void RecordWindow::chooseLinesOf(QAbstractItemView* list, std::function<void(const QModelIndex&)> choose) {
    connect(list, &QAbstractItemView::clicked, this, choose);
    choosers_.insert(list, std::move(choose));
    list->installEventFilter(this);
}

bool RecordWindow::eventFilter(QObject* watched, QEvent* event) {
    // Enter on a line of a list opens it, as a click does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const auto chooser = choosers_.constFind(watched);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && chooser != choosers_.constEnd()) {
            chooser.value()(static_cast<QAbstractItemView*>(watched)->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RecordWindow::showVendorIn(const QList<QLabel*>& labels, VendorDetails::Id id) {
    vendor_ = new VendorDetails(labels, id, this);
}

void RecordWindow::writePending() {
    mainCursor().flush();
}

void RecordWindow::leaveRecordOnView() {
    lookup_->leave();
    nothingShown();
}

void RecordWindow::closeAllInUse() {
    ws_.prompter().message(allInUseMessage(), rules_.allInUseButtons, QStringLiteral("Continue"));
    runCloseSteps();
    close();
}

void RecordWindow::closeEvent(QCloseEvent* event) {
    // Whether Close was clicked or the desktop closes the window: no lock is left behind, and
    // the window stays open while its edits could not be saved or its lock not released.
    if (runCloseSteps())
        event->accept();
    else
        event->ignore();
}

bool RecordWindow::runCloseSteps() {
    if (closed_)
        return true;
    // The field being edited is left first, so its check runs before its text is saved.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    if (lookup_) {
        try {
            lookup_->close();
        } catch (const SaveRefused& e) {
            showNotSaved(e);
            return false;
        } catch (const StoreError& e) {
            const int answer = ws_.prompter().message(notClosedMessage(e.message()), Prompter::YesNoQuestion,
                                                      QStringLiteral("Close"));
            if (answer != Prompter::YesPressed)
                return false;
            lookup_->abandon();
        }
    }
    closed_ = true;
    enableMenuEntries();
    return true;
}

void RecordWindow::showNotSaved(const SaveRefused& refused) {
    ws_.prompter().message(notSavedMessage(refused.key(), refused.holder()), rules_.refusedButtons,
                           QStringLiteral("Record Lock"));
}

void RecordWindow::enableMenuEntries() {
    if (rules_.entries == MenuEntries::Vendors)
        ws_.menu().setVendorsEnabled(true);
    else
        ws_.menu().setStockEnabled(true);
}

void RecordWindow::handle(const std::function<void()>& work) {
    try {
        work();
    } catch (const SaveRefused& e) {
        // The record on view stays on view with what was typed.
        showNotSaved(e);
    } catch (const StoreError& e) {
        ws_.prompter().message(e.message(), Prompter::OkExclamation);
        recover();
    }
    try {
        showStateOnView();
    } catch (const StoreError& e) {
        ws_.prompter().message(e.message(), Prompter::OkExclamation);
    }
}

void RecordWindow::markRecordOnView(QAbstractItemView* list, StoredListModel* model) {
    const int row = hasRecordOnView() ? model->rowOfKey(keyOnView()) : -1;
    if (row < 0)
        list->selectionModel()->clear();
    else
        list->selectionModel()->setCurrentIndex(model->index(row), QItemSelectionModel::ClearAndSelect);
}

void RecordWindow::reportReadFailures(StoredListModel* model) {
    connect(model, &StoredListModel::readFailed, this,
            [this](const QString& message) { ws_.prompter().message(message, Prompter::OkExclamation); });
}

// After a failure: a cursor that failed has no current record. Then nothing is on view, and
// the lock this window still holds is let go.
void RecordWindow::recover() {
    if (lookup_ && lookup_->recover())
        nothingShown();
}
