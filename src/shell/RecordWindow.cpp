/*
 * Runs the record window's life: load() gets the lock characters, opens the database, claims the
 * characters in the workstation register, builds the lookup and its cursors, then runs the first
 * free record scan. After that, event handlers run through handle(), which shows a StoreError or
 * SaveRefused in a message box and then always calls showStateOnView(). Lists and combos register
 * a chooser in choosers_, and the event filter tracks key presses, so that a line reached with the
 * keyboard is opened only once the KeyPause ends. Closing runs runCloseSteps() once, guarded by
 * closed_: it releases the record through the lookup and enables the menu entries again.
 */
#include "shell/RecordWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScreen>

#include "shell/DatabaseOpener.h"
#include "shell/FindSuggestions.h"
#include "shell/KeyPause.h"
#include "shell/LockCharacters.h"
#include "shell/NoDataNotice.h"
#include "shell/Prompter.h"
#include "shell/SeenText.h"
#include "shell/StoredListModel.h"
#include "shell/Workstation.h"
#include "shell/WorkstationPresence.h"
#include "store/Database.h"
#include "store/RecordCursor.h"
#include "store/StoreError.h"
#include "store/Suggestions.h"

QString RecordWindow::refusedMessage(const QString& holder) {
    // The holder's text is placed as given, and the message keeps its trailing space.
    return QStringLiteral("Record In Use by ") + holder + QStringLiteral(" Please try Later ");
}

QString RecordWindow::notSavedMessage(const QString& key, const QString& holder) {
    // An empty holder picks the "changed" wording. For key "A1" and holder "" the message reads
    // "Your changes to A1 were not saved: another workstation changed it after the database locks
    // were cleared. The window still shows ...".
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
    keyPause_ = ws_.keyPauses().make(this);
    // The pause's end is what opens a line reached with the keys (keysRested()).
    connect(keyPause_, &KeyPause::ended, this, &RecordWindow::keysRested);
}

RecordWindow::~RecordWindow() = default;

// Each step is taken only when the one before it succeeded. Each early return enables the menu
// entries again, so a window that returns false leaves them usable.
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
    if (!claimLockCharacters(*lockCharacters)) {
        // The database is let go when another workstation has the characters, so nothing stays
        // held after a false return.
        db_.reset();
        enableMenuEntries();
        return false;
    }
    try {
        lookup_ = std::make_unique<RecordLookup>(db_, rules_.keyIndex, *lockCharacters, rules_.missing, this);
        lookup_->takeOwnLeftovers(ws_.presence().ownsLeftovers(*lockCharacters));
        // vendor_ exists only when showVendorIn() ran before load(); it is opened on the same
        // database as the lookup.
        if (vendor_)
            vendor_->open(db_);
        openCursors();
        fillLists();
        const RecordLookup::Scan scan = lookup_->openFirstFree();
        // All in use here only shows the message and returns false, without close(), because the
        // window was never shown.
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
        // lookup_ is null when the failure came before it was made. A second failure while closing
        // it is swallowed, so the user sees one message.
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
    // False before load() has made the lookup.
    return lookup_ && lookup_->hasRecordOnView();
}

QString RecordWindow::keyOnView() const {
    return lookup_ ? lookup_->keyOnView() : QString();
}

void RecordWindow::placeNoDataNotice(QGridLayout* grid, int row, int column, int rowSpan, int columnSpan) {
    noticePlace_ = {grid, row, column, rowSpan, columnSpan};
}

void RecordWindow::showNoDataNotice(bool shown) {
    // Hiding a notice that was never made does nothing, so most windows never create one.
    if (!rules_.hasNoDataNotice || (!shown && notice_ == nullptr))
        return;
    if (notice_ == nullptr) {
        notice_ = new NoDataNotice(this);
        const NoticePlace& at = noticePlace_;
        // Without placeNoDataNotice() the notice is made but not added to any grid.
        if (at.grid != nullptr)
            at.grid->addWidget(notice_, at.row, at.column, at.rowSpan, at.columnSpan);
    }
    notice_->setVisible(shown);
    if (shown)
        notice_->raise();
}

void RecordWindow::openRecord(const QString& key) {
    // An empty key skips the lookup, but the notice is still hidden when a record is on view.
    if (!key.isEmpty())
        showOutcome(key, lookup_->open(key));
    if (hasRecordOnView())
        showNoDataNotice(false);
}

void RecordWindow::showOutcome(const QString& key, const RecordLookup::Result& result) {
    switch (result.outcome) {
    // Taken and Created share recordShown(); only Created passes true.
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

// Two workstations at work with the same lock characters would each take the other's locks for
// their own: false, the user told why, when another has them (or the register cannot be read).
bool RecordWindow::claimLockCharacters(const QString& characters) {
    try {
        // claim() returns another workstation's row when it already uses these characters; none
        // means the claim succeeded.
        if (const std::optional<WorkstationRow> other = ws_.presence().claim(characters)) {
            ws_.prompter().message(WorkstationPresence::sameCharactersMessage(characters, *other),
                                   Prompter::OkExclamation, QStringLiteral("Record Lock"));
            return false;
        }
    } catch (const StoreError& e) {
        ws_.prompter().message(e.message(), Prompter::OkExclamation);
        return false;
    }
    return true;
}

void RecordWindow::showRefused(const QString& holder) {
    // Who the holder is, when the register knows: a line under the message. A register that
    // cannot be read leaves the message as it is.
    QString details;
    try {
        // Details are looked up only once a database is open; a read failure falls back to the
        // bare message.
        if (db_) {
            if (const auto known = ws_.presence().holder(*db_, holder))
                details =
                    holderDetails(holder, known->first, known->second, ws_.presence().registerOf(*db_).now());
        }
    } catch (const StoreError&) {
        details.clear();
    }
    if (details.isEmpty())
        ws_.prompter().message(refusedMessage(holder), rules_.refusedButtons, QStringLiteral("Record Lock"));
    else
        ws_.prompter().message(refusedMessage(holder), details, rules_.refusedButtons,
                               QStringLiteral("Record Lock"));
}

QString RecordWindow::holderDetails(const QString& holder, const WorkstationRow& row, WorkstationState state,
                                    qint64 now) {
    // For holder "AB" on host "host1" with user "user1" this gives "AB is the workstation host1
    // (user1), last seen " followed by SeenText's text for lastSeen judged against `now`.
    QString details = QStringLiteral("%1 is the workstation %2 (%3), last seen %4.")
                          .arg(holder, row.host, row.user, SeenText::of(row.lastSeen, now));
    if (state == WorkstationState::Stopped)
        details +=
            QStringLiteral(" It seems to have stopped; Utilities, Lock Holders can release its records.");
    return details;
}

// Opened hides the notice and Empty shows it. AllInUse closes the window, so it is used only after
// load().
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
        // mayGoOn() comes first, so a refusal changes nothing.
        if (!mayGoOn())
            return;
        // The key is taken before anything moves. The edits are written before the list is read
        // again, so the new list sees them.
        const QString key = keyOnView();
        writePending();
        refillRecordList();
        // reopen() runs even with nothing on view; its outcome is shown only when there was a key.
        const RecordLookup::Result result = lookup_->reopen(key, rules_.deletedOnView);
        if (!key.isEmpty())
            showOutcome(key, result);
        // Every record was deleted elsewhere meanwhile: the table is empty again.
        if (!hasRecordOnView() && rules_.hasNoDataNotice && !lookup_->locks().hasRecords())
            showNoDataNotice(true);
    });
}

void RecordWindow::deleteRecord() {
    handle([this] {
        // Nothing on view skips the question; the scan below still runs.
        if (hasRecordOnView()) {
            const int answer = ws_.prompter().message(deleteQuestion(), deleteDetails(), Prompter::OkCancel,
                                                      QStringLiteral("Delete Record"));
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
        // The scan runs after OK, after Cancel and with nothing on view. An AllInUse result closes
        // the window.
        showScan(lookup_->openFirstFree());
    });
}

void RecordWindow::transferData() {
    // Needs a loaded window, since *db_ is dereferenced. The callback lets the transfer write the
    // main cursor's pending edits.
    handle([this] { rules_.transfer(ws_, *db_, [this] { writePending(); }); });
}

void RecordWindow::openListed(int row) {
    // Rows outside the model are ignored. The key comes from the model, not from the line's text.
    if (!records_ || row < 0 || row >= records_->rowCount())
        return;
    const QString key = records_->key(row);
    handle([this, key] { openRecord(key); });
}

void RecordWindow::chooseLinesOf(QAbstractItemView* list, std::function<void(const QModelIndex&)> choose) {
    connect(list, &QAbstractItemView::clicked, this, [this, choose](const QModelIndex& index) {
        // A click chooses at once, so a pending pause from earlier keys must not choose again.
        keyPause_->stop(); // the click chooses the line now
        choose(index);
    });
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, list] {
        // Only a current-line change made while a key is down in this list starts the pause.
        // Changes made by markRecordOnView() (marking_) or by the mouse are ignored.
        if (!marking_ && keyIn_ == list)
            keyMoved(list);
    });
    // The click handler holds its own copy of `choose`, so moving it here is fine. Enter and
    // keysRested() reach the line through this entry.
    choosers_.insert(list, [list, choose = std::move(choose)] { choose(list->currentIndex()); });
    list->installEventFilter(this);
}

void RecordWindow::chooseEntriesOf(QComboBox* combo) {
    // A closed combo steps to the next entry with each key and reports it as chosen.
    connect(combo, &QComboBox::activated, this, [this, combo](int row) {
        // activated from a closed combo with a key down is a keyboard step, so it waits for the
        // pause. A choice from the open popup or by mouse opens at once.
        if (keyIn_ == combo && !combo->view()->isVisible()) {
            keyMoved(combo);
            return;
        }
        keyPause_->stop();
        openListed(row);
    });
    choosers_.insert(combo, [this, combo] { openListed(combo->currentIndex()); });
    combo->installEventFilter(this);
}

void RecordWindow::keyMoved(QObject* list) {
    // Each step restarts the pause, so a run of keys opens only the last line reached.
    pausedIn_ = list;
    keyPause_->restart();
}

void RecordWindow::keysRested() {
    const auto chooser = choosers_.constFind(pausedIn_);
    // An unregistered list, a closed window or a hidden one gets nothing opened.
    if (chooser != choosers_.constEnd() && !closed_ && isVisible())
        chooser.value()();
}

bool RecordWindow::eventFilter(QObject* watched, QEvent* event) {
    if (choosers_.contains(watched)) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            // Only registered lists and combos are watched here; all events still go on to
            // QWidget::eventFilter unless Enter is consumed.
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter on a line of a list opens it, as a click does.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
                qobject_cast<QAbstractItemView*>(watched)) {
                keyPause_->stop();
                choosers_.value(watched)();
                return true;
            }
            keyIn_ = watched; // a line it moves to is chosen after the pause
            break;
        }
        case QEvent::KeyRelease:
        case QEvent::FocusOut:
        case QEvent::MouseButtonPress:
            // keyIn_ marks a key as down. A release, a lost focus or a mouse press ends it, so
            // later current-line changes are not taken as key moves.
            keyIn_ = nullptr;
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RecordWindow::showVendorIn(const QList<QLabel*>& labels, VendorDetails::Id id) {
    // Call before load(), which opens vendor_ on the database.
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

// sized_ makes this run on the first show only, so a size the user chose later is kept.
void RecordWindow::showEvent(QShowEvent* event) {
    if (!sized_) {
        sized_ = true;
        // Qt would hold a new window to two thirds of the screen: the controls' own size, unless
        // the screen is smaller.
        const QSize room = screen() ? screen()->availableGeometry().size() : sizeHint();
        resize(sizeHint().boundedTo(room).expandedTo(minimumSize()));
    }
    QWidget::showEvent(event);
}

void RecordWindow::closeEvent(QCloseEvent* event) {
    // Whether Close was clicked or the desktop closes the window: no lock is left behind, and
    // the window stays open while its edits could not be saved or its lock not released.
    if (!closed_) {
        bool goOn = false;
        // Running mayGoOn() through handle() turns a StoreError into a message with goOn left
        // false, so the window stays open.
        handle([this, &goOn] { goOn = mayGoOn(); });
        if (!goOn) {
            event->ignore();
            return;
        }
    }
    if (runCloseSteps())
        event->accept();
    else
        event->ignore();
}

bool RecordWindow::runCloseSteps() {
    // Running again after success does nothing and reports success.
    if (closed_)
        return true;
    keyPause_->stop();
    // The field being edited is left first, so its check runs before its text is saved.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // Without a lookup, nothing is held and closing succeeds.
    if (lookup_) {
        try {
            lookup_->close();
        } catch (const SaveRefused& e) {
            // A refused save keeps the window, its edits and its lock; closed_ stays false so
            // Close can retry.
            showNotSaved(e);
            return false;
        } catch (const StoreError& e) {
            const int answer = ws_.prompter().message(notClosedMessage(e.message()), Prompter::YesNoQuestion,
                                                      QStringLiteral("Close"));
            // Only Yes goes on; abandon() gives up the lookup, and the record stays locked.
            if (answer != Prompter::YesPressed)
                return false;
            lookup_->abandon();
        }
    }
    // Set only after the lock is released or abandoned; the menu entries follow.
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
    // A SaveRefused gets its own message and no recover(), so the record and its edits stay on
    // view.
    try {
        work();
    } catch (const SaveRefused& e) {
        // The record on view stays on view with what was typed.
        showNotSaved(e);
    } catch (const StoreError& e) {
        ws_.prompter().message(e.message(), Prompter::OkExclamation);
        // After a store failure the window is brought back to a state with nothing on view when
        // the lookup reports it lost its record.
        recover();
    }
    try {
        // This runs whatever the work did, so lists follow the state left. Its own failure is
        // shown separately.
        showStateOnView();
    } catch (const StoreError& e) {
        ws_.prompter().message(e.message(), Prompter::OkExclamation);
    }
}

void RecordWindow::markRecordOnView(QAbstractItemView* list, StoredListModel* model) {
    // -1 when nothing is on view or the model holds no line of that key; the selection is then
    // cleared.
    const int row = hasRecordOnView() ? model->rowOfKey(keyOnView()) : -1;
    // marking_ stays true until the function returns, so the currentChanged handler does not take
    // this move as the user's.
    const QScopedValueRollback marking(marking_, true);
    if (row < 0)
        list->selectionModel()->clear();
    else
        list->selectionModel()->setCurrentIndex(model->index(row), QItemSelectionModel::ClearAndSelect);
}

void RecordWindow::reportReadFailures(StoredListModel* model) {
    // Each failure gets its own message box.
    connect(model, &StoredListModel::readFailed, this,
            [this](const QString& message) { ws_.prompter().message(message, Prompter::OkExclamation); });
}

SuggestionSource RecordWindow::suggestionsOf(const WordIndex& index) {
    // `index` is captured by reference and must outlive the source. db_ is checked on each call,
    // so before load() nothing is suggested.
    return [this, &index](const QString& typed) {
        return db_ ? Suggestions::find(*db_, index, typed) : QList<Suggestion>();
    };
}

FindSuggestions* RecordWindow::suggestUnder(QLineEdit* field, const WordIndex& index,
                                            QAbstractButton* button) {
    auto* suggestions = new FindSuggestions(field, suggestionsOf(index));
    // Choosing a suggestion clicks `button`, so the find runs through the button's own handler.
    connect(suggestions, &FindSuggestions::chosen, button, &QAbstractButton::click);
    connect(suggestions, &FindSuggestions::failed, this,
            [this](const QString& message) { ws_.prompter().message(message, Prompter::OkExclamation); });
    return suggestions;
}

// After a failure: a cursor that failed has no current record. Then nothing is on view, and
// the lock this window still holds is let go.
void RecordWindow::recover() {
    // nothingShown() is called only when the lookup reports that its record was let go.
    if (lookup_ && lookup_->recover())
        nothingShown();
}
