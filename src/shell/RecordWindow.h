#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "shell/SuggestionSource.h"
#include "shell/VendorDetails.h"
#include "store/RecordLookup.h"
#include "store/WorkstationRegister.h"

class Database;
class FindSuggestions;
class NoDataNotice;
class QGridLayout;
class QAbstractButton;
class QLineEdit;
struct WordIndex;
class StoredListModel;
class KeyPause;
class QAbstractItemView;
class QComboBox;
class QLabel;
class QModelIndex;
class RecordCursor;
class SaveRefused;
class Workstation;

// What the record windows (Stock Record, Vendors, Stock Transactions) share: the window that
// shows one record of a locked table at a time, and holds the lock of exactly that record. The
// lock protocol itself is the store's RecordLookup; this class adds what the user sees: the
// messages, the no-data notice, the menu entries and the handling of failures.
//
// A subclass builds its controls in its constructor, then its factory calls load():
//
//     return RecordWindow::openLoaded<StockRecordWindow>(ws);  // nullptr: closed itself, never shown
//
// load() runs the load step: the lock characters (asked for when RURadi.ini has none), the
// database of VUDavarUdo.ini, the lookup and its main cursor, the subclass's openCursors() and
// fillLists(), then the first free record scan in the table's own order. An empty table opens
// with nothing on view (and the no-data notice shown, for a window that has one). When every
// record is held elsewhere the window shows "All records currently in use please try later"
// (titled "Continue") and closes.
//
// Every change of the record on view goes through openRecord(key), the window's lookup
// (RecordLookup::open): an empty key changes nothing; held elsewhere shows "Record In Use by
// <holder> Please try Later " (titled "Record Lock") and the window keeps its record and lock;
// a missing key is created already locked, or missingRecord() is called; the record reached
// is shown through recordShown().
//
// The handlers the record windows share: refreshRecords() (Refresh), deleteRecord() (Delete),
// transferData() (Transfer Data), openListed() (a line of the window's record list chosen), and
// close() / a close by the desktop, which runs the Close steps: pending edits written, the lock released,
// then the menu entries enabled and the window closed. When the edits cannot be saved or the lock cannot be
// released, a message says so and the window stays open, still holding its record, its edits and its menu
// entries, so Close can be tried again; only when the user answers Yes to "Close it anyway?" (No is the
// default) does it close, the record then staying locked. The window has no close box.
//
// Event handlers run their work through handle(): a StoreError shows one message box with the
// engine's text, and the window is put back to a state the invariant allows. A save refused
// because another workstation took or changed the record after all locks were cleared
// (SaveRefused) shows notSavedMessage(), titled "Record Lock", and the window keeps showing the
// record with what was typed; the next save of the same edits gives them up.
class RecordWindow : public QWidget {
    Q_OBJECT
public:
    // The coordinated main-menu entries that opening the window disabled.
    enum class MenuEntries { Stock, Vendors };

    // How one record window takes part in the protocol.
    struct Rules {
        QString keyIndex;        // the key index of the locked table: "StockRef", "VendorID"
        int refusedButtons = 0;  // buttons of "Record In Use by ..." (Prompter button code)
        int allInUseButtons = 0; // buttons of "All records currently in use ..."
        RecordLookup::Missing missing = RecordLookup::Missing::Create;
        // What Refresh does with the record on view when another workstation deleted it.
        RecordLookup::Deleted deletedOnView = RecordLookup::Deleted::Leave;
        MenuEntries entries = MenuEntries::Stock;
        bool hasNoDataNotice = true;
        // "Transfer Data": writes the window's transfer file. `saveEdits` writes the pending edits
        // of the record on view: called before the table is read when the file holds that table.
        std::function<void(Workstation& ws, Database& db, const std::function<void()>& saveEdits)> transfer;
    };

    static QString allInUseMessage() {
        return QStringLiteral("All records currently in use please try later");
    }
    static QString refusedMessage(const QString& holder);
    // The line under refusedMessage() when the register knows the holder: who and where it is,
    // when it was last seen (`now`: the time by which the row was judged), and, when it seems
    // to have stopped, where its records can be released.
    static QString holderDetails(const QString& holder, const WorkstationRow& row, WorkstationState state,
                                 qint64 now);
    static QString deleteQuestion() { return QStringLiteral("Do you really want to Delete this Record"); }
    // A save of the record on view refused (SaveRefused): `holder` holds it now, or, when empty,
    // another workstation changed it.
    static QString notSavedMessage(const QString& key, const QString& holder);
    // Close could not save the edits or release the lock (`failure`, the store's text): the
    // question whether to close anyway.
    static QString notClosedMessage(const QString& failure);

    ~RecordWindow() override;

    // The load step (above). False when the window closed itself: the user cancelled the lock
    // characters or the database, the database failed, or every record is in use. The menu
    // entries are then enabled again and nothing is held; delete the window unshown.
    bool load();

    // A new window of type W (a RecordWindow) after its load step; nullptr, with the window
    // deleted unshown, when the load step closed it. The factory of every record window.
    template <typename W> static QWidget* openLoaded(Workstation& ws) {
        auto window = std::make_unique<W>(ws);
        if (!window->load())
            return nullptr;
        return window.release();
    }

    // The lookup (above).
    void openRecord(const QString& key);

    bool hasRecordOnView() const;
    // The key column of the record on view as stored; empty when nothing is on view.
    QString keyOnView() const;

    // ---- The handlers the record windows share ----
    // Refresh: the pending edits of the record on view are written, the record list is read
    // afresh (refillRecordList()), and the record that was on view is looked up again and stays
    // held. When another workstation deleted it meanwhile, Rules::deletedOnView decides: nothing
    // is on view, or it is added again as the window showed it (then recordRestored()). A table
    // emptied meanwhile shows the no-data notice.
    void refreshRecords();
    // Delete: asks deleteQuestion() (titled "Delete Record", OK and Cancel) when a record is on
    // view; OK deletes it, its line staying listed until the list is read again. Either way the
    // first free record scan follows (in key order once a lookup has run), or the notice when
    // the table is empty, or the all-in-use close.
    void deleteRecord();
    // Transfer Data (Rules::transfer); the record on view, its lock and the window's cursors stay
    // as they are.
    void transferData();
    // The line `row` of the record list was chosen: its record is looked up by the line's own key
    // (its text cannot tell where a key holding " | " ends). Nothing for a row not listed.
    void openListed(int row);

protected:
    RecordWindow(Workstation& ws, Rules rules, QWidget* parent = nullptr);

    Workstation& workstation() const { return ws_; }
    Database& database() const { return *db_; }
    const std::shared_ptr<Database>& databaseHandle() const { return db_; }
    // Valid from load() on: the main cursor over the locked table, whose current record is the
    // record on view (bind the window's fields to it in openCursors()).
    RecordCursor& mainCursor() const { return lookup_->cursor(); }

    // ---- Set up by the window's constructor ----
    // The list of the window's records (the stock list, the vendor combo): openListed() opens its
    // lines, and a deleted record's line stays in it until it is read again.
    void setRecordList(StoredListModel* model) { records_ = model; }
    // Clicking a line of `list`, or Enter on its current line, calls `choose` with its index; so
    // does a line reached with the keyboard (arrow keys, Page Up/Down, Home/End, type-ahead) once
    // the keys rest for a KeyPause.
    void chooseLinesOf(QAbstractItemView* list, std::function<void(const QModelIndex&)> choose);
    // The same for the record list shown as a combo (the vendor list): choosing an entry opens its
    // record (openListed()); stepping through the entries with the keys, after the pause.
    void chooseEntriesOf(QComboBox* combo);
    // The window shows the vendor of its record in `labels`: in this order, the vendor's ID when
    // `id` is Shown, its five address lines, its telephone and fax. They read the vendors of the
    // window's database from load() on, through vendorDetails().
    void showVendorIn(const QList<QLabel*>& labels, VendorDetails::Id id);
    VendorDetails* vendorDetails() const { return vendor_; }
    // Where the no-data notice lies when it is shown: over these cells of `grid`, the window's
    // record fields. The notice itself is made the first time it is shown (most windows never
    // show it), raised over the fields.
    void placeNoDataNotice(QGridLayout* grid, int row, int column, int rowSpan, int columnSpan);
    void showNoDataNotice(bool shown);

    // ---- Hooks for the window's own parts ----
    // Bind fields to the main cursor and open the window's other cursors.
    virtual void openCursors() {}
    // Fill the window's selection lists (at load).
    virtual void fillLists() {}
    // Read the record list afresh (Refresh).
    virtual void refillRecordList() {}
    // The main cursor has just moved onto the record of the lookup, which is held. `created`:
    // the record was added by this lookup.
    virtual void recordShown(bool created) { Q_UNUSED(created) }
    // Refresh added the record on view again, with the values it showed, after another
    // workstation deleted it (Rules::deletedOnView); it is held. The window's lists, read
    // afresh just before, do not hold it yet.
    virtual void recordRestored() { recordShown(false); }
    // Nothing is on view any more (deleted, gone, left, or after an engine failure).
    virtual void nothingShown() {}
    // The line of details of the Delete question: what refers to the record on view. May throw
    // StoreError.
    virtual QString deleteDetails() { return {}; }
    // Before Refresh and Close (and the window's own actions that change what it shows): false
    // when the user chose to stop, and the action then does nothing. May throw StoreError.
    virtual bool mayGoOn() { return true; }
    // A lookup of a key that does not exist, when the window does not create records. The
    // record on view stays on view and held.
    virtual void missingRecord(const QString& key) { Q_UNUSED(key) }
    // After the load step and after every event handler run through handle(), whatever the
    // handler did (a refused lookup and a failure included): the window shows the state it left,
    // for instance a list whose current entry is the record on view, or none. May throw
    // StoreError (shown in a message box).
    virtual void showStateOnView() {}

    // ---- Shared actions ----
    // Runs an event handler's work: a StoreError is shown (one message box, the engine's text)
    // and the window is made consistent again; then showStateOnView().
    void handle(const std::function<void()>& work);
    // Marks the line of the record on view in `list`, which shows `model`: its current and
    // selected line; none when nothing is on view or the list has no line of it. Throws
    // StoreError.
    void markRecordOnView(QAbstractItemView* list, StoredListModel* model);
    // A failure to read a line of `model` while the user scrolls is shown in a message box.
    void reportReadFailures(StoredListModel* model);
    // What a find field of this window suggests: the records of `index` the text typed finds,
    // read through the window's database.
    SuggestionSource suggestionsOf(const WordIndex& index);
    // Suggestions under the find field `field`: choosing one puts its key into the field and
    // clicks `button`, exactly as the user does after typing the key. A failed query is shown in
    // a message box.
    FindSuggestions* suggestUnder(QLineEdit* field, const WordIndex& index, QAbstractButton* button);
    // Writes the pending edits of the record on view (before reading the table afresh).
    void writePending();
    // Saves the pending edits of the record on view and releases it: nothing is on view.
    void leaveRecordOnView();

    void closeEvent(QCloseEvent* event) override;
    // The first show gives the window the size of its controls, as far as the screen has room;
    // the user may make it larger (not smaller than its controls fit).
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showOutcome(const QString& key, const RecordLookup::Result& result);
    bool claimLockCharacters(const QString& characters);
    void showRefused(const QString& holder);
    void showScan(RecordLookup::Scan scan);
    void closeAllInUse();
    bool runCloseSteps();
    void showNotSaved(const SaveRefused& refused);
    void enableMenuEntries();
    void recover();

    Workstation& ws_;
    Rules rules_;
    std::shared_ptr<Database> db_;
    std::unique_ptr<RecordLookup> lookup_;
    NoDataNotice* notice_ = nullptr; // made when first shown
    struct NoticePlace {
        QGridLayout* grid = nullptr;
        int row = 0;
        int column = 0;
        int rowSpan = 1;
        int columnSpan = 1;
    } noticePlace_;
    StoredListModel* records_ = nullptr;
    VendorDetails* vendor_ = nullptr;
    // The record lists, each with what choosing its current line does.
    QHash<QObject*, std::function<void()>> choosers_;
    // The list a key is being pressed in (the current line it moves to is chosen after the pause),
    // and the list whose line the pending pause will choose.
    QObject* keyIn_ = nullptr;
    QObject* pausedIn_ = nullptr;
    KeyPause* keyPause_ = nullptr;
    bool marking_ = false; // markRecordOnView() is moving a list's current line
    void keyMoved(QObject* list);
    void keysRested();
    bool closed_ = false; // the Close steps have run
    bool sized_ = false;  // the first show has sized the window
};
