#pragma once

#include <QAbstractListModel>
#include <QAnyStringView>
#include <optional>

#include "shell/RowBlocks.h"
#include "store/StoredList.h"

class QComboBox;
class UniformListView;

// The lines of a selection list of any length (the stock list, a vendor combo), read from the
// database (StoredList) a page at a time as they come into view, keeping only a few pages, those
// nearest the part of the list last looked at (RowBlocks does that bookkeeping). Each line shows
// its entry's text and keeps its record's key beside it (KeyRole), so choosing a line opens
// exactly that record.
//
// Nothing is counted: the list has as many rows as the database's count of its records when it
// is shown, and a line far from those read is placed where its key is thought to stand. Reading
// corrects the rows: when reading a part of the list shows that it holds more or fewer entries
// than rows (other workstations added or deleted entries there, or the estimate was off), rows
// are inserted or removed in that part, so no line is blank, listed twice or passed over. Lines
// read stay as they were read until the list is shown afresh. Lines this window adds come in at
// their place (addEntry), without the list being read again.
//
// A view shows the lines it is about to paint through prefetch() (UniformListView::rowsShown;
// listView() and comboBox() make such views). Reads that Qt asks for on its own (data() while
// painting, match()) cannot throw: a failure there is reported through readFailed(), once until
// the list is shown afresh.
class StoredListModel : public QAbstractListModel, private RowBlocks::Observer {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole;
    // Entries read at a time, and about how many are kept.
    static constexpr int pageRows = 64;
    static constexpr int keptRows = 32 * pageRows;

    explicit StoredListModel(QObject* parent = nullptr);
    ~StoredListModel() override;

    // A list of single lines showing `model`, one selected at a time, not editable.
    static UniformListView* listView(QWidget* parent, QAnyStringView name, QAnyStringView toolTip,
                                     StoredListModel* model);
    // A drop-down list showing `model`, at least `minimumChars` average characters wide (never
    // measured against every entry), on no entry until one is chosen.
    static QComboBox* comboBox(QWidget* parent, QAnyStringView name, QAnyStringView toolTip,
                               StoredListModel* model, int minimumChars);

    // Shows `list` afresh: as many rows as it has records, its first and last entries read. The
    // lines held before are let go first. Throws StoreError; the list is then empty.
    void show(StoredList list);

    // The key of the line at `row`; empty when there is none or it cannot be read.
    QString key(int row) const;
    // The row of the line of `key` (exactly as stored), its part of the list read when it is not
    // read yet; -1 when the list has no entry of it (also when it was added after its part of
    // the list was read: it is listed when the list is shown afresh). Throws StoreError.
    int rowOfKey(const QString& key);
    // Lists the entry of a record this window has just added or brought back (`key` and the
    // column shown beside it, as the window shows them) at its place; a line of that key already
    // read shows the new text instead. Returns its row; -1 without a list. Throws StoreError.
    int addEntry(const QString& key, const QString& shownColumn);
    // The line of `key`, when read, stays until the list is shown afresh, also once its record
    // is gone (this window deleted it).
    void keep(const QString& key);

    // Reads the lines from `first` to `last` that are not read yet (before a view paints them).
    void prefetch(int first, int last);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Typing to select a line (QAbstractItemView::keyboardSearch): the first line from `start`
    // on whose text starts with the text typed, letter case aside, found by the store.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith |
                                                                Qt::MatchWrap)) const override;

signals:
    void readFailed(const QString& message);

private:
    void inserting(int first, int last) override;
    void inserted() override;
    void removing(int first, int last) override;
    void removed() override;

    bool load(int row, bool mayReshape);
    bool loadInGap(int row, bool mayReshape);
    int rowOfEntry(const ListEntry& entry, bool listIt);
    RowBlocks::Found readAround(const RowBlocks::Gap& gap, const ListEntry& place) const;
    void reshapeLater(int row);
    void fail(const QString& message);
    void readRows(int first, int last);

    // While the rows change, views told of it may ask for lines (their rows moved): they are read
    // once the change is done, never in the middle of it.
    class Changing {
    public:
        explicit Changing(StoredListModel& model) : model_(model) { ++model_.changing_; }
        ~Changing();
        Changing(const Changing&) = delete;
        Changing& operator=(const Changing&) = delete;

    private:
        StoredListModel& model_;
    };

    std::optional<StoredList> list_;
    RowBlocks rows_;
    bool failed_ = false;
    QList<int> reshapeRows_; // rows whose reading waits for a moment it may change the count
    int changing_ = 0;
    std::optional<std::pair<int, int>> asked_; // rows a view asked for while they changed
};
