#include "shell/RecordWindow.h"

#include <QCloseEvent>

#include "shell/DatabaseOpener.h"
#include "shell/LockCharacters.h"
#include "shell/NoDataNotice.h"
#include "shell/Prompter.h"
#include "shell/Workstation.h"
#include "store/Database.h"
#include "store/RecordCursor.h"
#include "store/StoreError.h"

QString RecordWindow::refusedMessage(const QString& holder) {
    return QStringLiteral("Record In Use by ") + holder + QStringLiteral(" Please try Later ");
}

RecordWindow::RecordWindow(Workstation& ws, Kind kind, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ws_(ws),
      kind_(std::move(kind)), notice_(new NoDataNotice(this)) {}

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
        locks_ = std::make_unique<RecordLocks>(db_, kind_.keyIndex, *lockCharacters);
        main_ = new RecordCursor(db_, locks_->table(), this);
        main_->setIndex(kind_.keyIndex);
        openCursors();
        fillLists();
        switch (scanForFree(RecordLocks::Order::Table)) {
        case Scan::Opened:
            return true;
        case Scan::Empty:
            notice_->show();
            notice_->raise();
            return true;
        case Scan::AllInUse:
            ws_.prompter().message(allInUseMessage(), kind_.allInUseButtons, QStringLiteral("Continue"));
            enableMenuEntries();
            return false;
        }
    } catch (const StoreError& e) {
        ws_.prompter().message(e.message(), Prompter::OkExclamation);
        if (locks_) {
            try {
                locks_->release();
            } catch (const StoreError&) {
                // Already reported: the engine that failed above fails here too.
            }
        }
        enableMenuEntries();
    }
    return false;
}

bool RecordWindow::hasRecordOnView() const {
    return main_ != nullptr && !main_->eof();
}

QString RecordWindow::keyOnView() const {
    return hasRecordOnView() ? main_->value(locks_->keyColumn()) : QString();
}

void RecordWindow::openRecord(const QString& key) {
    if (!key.isEmpty()) {
        lookedUp_ = true;
        // Edits of the record on view are saved while it is still held.
        main_->flush();
        RecordLocks::Result result = locks_->take(key);
        if (result.outcome == RecordLocks::Outcome::Missing && kind_.createsMissing)
            result = locks_->create(key);
        switch (result.outcome) {
        case RecordLocks::Outcome::Held:
            ws_.prompter().message(refusedMessage(result.holder), kind_.refusedButtons,
                                   QStringLiteral("Record Lock"));
            return;
        case RecordLocks::Outcome::Missing:
            missingRecord(key);
            return;
        case RecordLocks::Outcome::Taken:
        case RecordLocks::Outcome::Created:
            bringOnView(key, result.outcome == RecordLocks::Outcome::Created);
            break;
        }
    }
    if (hasRecordOnView())
        notice_->hide();
}

// The record of `key` is held: moves the main cursor onto it. False when it was deleted in
// the moment since it was taken (its lock went with it): nothing is on view then.
bool RecordWindow::bringOnView(const QString& key, bool created) {
    lookedUp_ = true;
    if (!main_->seek(key)) {
        locks_->forget();
        nothingShown();
        return false;
    }
    recordShown(created);
    return true;
}

RecordWindow::Scan RecordWindow::scanForFree(RecordLocks::Order order) {
    main_->flush();
    for (;;) {
        const std::optional<QString> key = locks_->firstFree(order);
        if (!key)
            return locks_->hasRecords() ? Scan::AllInUse : Scan::Empty;
        const RecordLocks::Result result = locks_->take(*key);
        if (result.outcome == RecordLocks::Outcome::Taken && bringOnView(*key, false)) {
            notice_->hide();
            return Scan::Opened;
        }
        // Another workstation took or deleted it in the meantime: look again.
    }
}

void RecordWindow::deleteRecordOnView() {
    if (hasRecordOnView()) {
        const int answer =
            ws_.prompter().message(deleteQuestion(), Prompter::OkCancel, QStringLiteral("Delete Record"));
        if (answer == Prompter::OkPressed) {
            main_->remove(); // its lock goes with it
            locks_->forget();
            nothingShown();
        }
        // Cancel: the record stays held until the scan moves on; the scan counts it as free,
        // so it is released when another record is opened, and kept when it is the first.
    }
    switch (scanForFree(lookedUp_ ? RecordLocks::Order::Key : RecordLocks::Order::Table)) {
    case Scan::Opened:
        break;
    case Scan::Empty:
        notice_->show();
        notice_->raise();
        break;
    case Scan::AllInUse:
        closeAllInUse();
        break;
    }
}

void RecordWindow::reopenAfterRefresh(const QString& key) {
    main_->flush();
    if (key.isEmpty())
        return;
    lookedUp_ = true;
    const RecordLocks::Result result = locks_->take(key);
    switch (result.outcome) {
    case RecordLocks::Outcome::Taken:
    case RecordLocks::Outcome::Created:
        bringOnView(key, false);
        break;
    case RecordLocks::Outcome::Held:
        // All locks were cleared and another workstation took the record meanwhile.
        ws_.prompter().message(refusedMessage(result.holder), kind_.refusedButtons,
                               QStringLiteral("Record Lock"));
        break;
    case RecordLocks::Outcome::Missing:
        // Deleted by another workstation: not brought back to life.
        main_->seek(key); // finds nothing: no record is current
        locks_->forget();
        nothingShown();
        break;
    }
}

void RecordWindow::writePending() {
    main_->flush();
}

void RecordWindow::closeAllInUse() {
    ws_.prompter().message(allInUseMessage(), kind_.allInUseButtons, QStringLiteral("Continue"));
    runCloseSteps();
    close();
}

void RecordWindow::closeEvent(QCloseEvent* event) {
    // Whether Close was clicked or the desktop closes the window: no lock is left behind.
    runCloseSteps();
    event->accept();
}

void RecordWindow::runCloseSteps() {
    if (closed_)
        return;
    closed_ = true;
    enableMenuEntries();
    // The field being edited is left first, so its check runs before its text is saved.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    if (!main_ || !locks_)
        return;

    QString failure;
    try {
        main_->flush();
    } catch (const StoreError& e) {
        failure = e.message();
    }
    try {
        locks_->release();
    } catch (const StoreError& e) {
        if (failure.isEmpty())
            failure = e.message();
        locks_->forget();
    }
    if (!failure.isEmpty())
        ws_.prompter().message(failure, Prompter::OkExclamation);
}

void RecordWindow::enableMenuEntries() {
    if (kind_.entries == MenuEntries::Vendors)
        ws_.menu().setVendorsEnabled(true);
    else
        ws_.menu().setStockEnabled(true);
}

void RecordWindow::handle(const std::function<void()>& work) {
    try {
        work();
    } catch (const StoreError& e) {
        ws_.prompter().message(e.message(), Prompter::OkExclamation);
        recover();
    }
}

// After a failure: a cursor that failed has no current record. Then nothing is on view, and
// the lock this window still holds is let go.
void RecordWindow::recover() {
    if (!main_ || !locks_ || !main_->eof())
        return;
    try {
        locks_->release();
    } catch (const StoreError&) {
        locks_->forget(); // the engine is failing: the lock stays until locks are cleared
    }
    nothingShown();
}
