#pragma once

#include <QAbstractListModel>
#include <optional>
#include <vector>

#include "store/ListPages.h"

// The lines of a selection list of any length (the stock list, a vendor combo): it knows how
// many lines the list has and reads them in pages (ListPages) as they come into view, keeping
// only a few pages, those nearest the part of the list last looked at. Each line shows its entry's text and
// keeps its record's key beside it (KeyRole), so choosing a line opens exactly that record.
//
// The count and the lines never disagree. Lines read stay as they were read until the list is
// shown afresh; when reading a part of the list not read yet shows that other workstations added
// or deleted entries there, rows are inserted or removed in that part, so no line is blank,
// listed twice or passed over. Lines this window adds come in at their place (addEntry),
// without the list being read again.
//
// A view shows the lines it is about to paint through prefetch() (UniformListView::rowsShown).
// Reads that Qt asks for on its own (data() while painting, match()) cannot throw: a failure
// there is reported through readFailed(), once until the list is shown afresh.
class PagedListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole;
    // Entries read at a time, and about how many are kept.
    static constexpr int pageRows = 64;
    static constexpr int keptRows = 32 * pageRows;

    using Entry = ListPages::Entry;

    using QAbstractListModel::QAbstractListModel;
    ~PagedListModel() override;

    // Shows the list of `pages` afresh: its count now, its entries as they come into view. The
    // lines held before are let go first. Throws StoreError; the list is then empty.
    void show(ListPages pages);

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
    struct Line {
        Entry entry;
        bool kept = false;
    };
    // Lines read one after the other, from row `start` on.
    struct Block {
        int start = 0;
        QList<Line> lines;
        int end() const { return start + int(lines.size()); }
    };
    // Rows not read yet, between the lines `lo` and `hi` (none: the list's start, its end).
    struct Gap {
        int start = 0;
        int end = 0;
        std::optional<Entry> lo;
        std::optional<Entry> hi;
        int size() const { return end - start; }
        const Entry* from() const { return lo ? &*lo : nullptr; }
        const Entry* to() const { return hi ? &*hi : nullptr; }
    };

    const Line* lineAt(int row) const;
    int blockBefore(int row) const;
    Gap gapBetween(int before) const;
    bool load(int row, bool mayReshape);
    bool loadInGap(int row, bool mayReshape);
    int locate(const Entry& entry, bool replace);
    void place(int start, const QList<Entry>& entries);
    void resizeGap(const Gap& gap, int actual, bool atEnd);
    void insertLine(std::size_t block, int position, const Entry& entry);
    void mergeTouching();
    void letGoFarLines(int focus);
    void reshapeLater(int row);
    void fail(const QString& message);

    std::optional<ListPages> pages_;
    std::vector<Block> blocks_; // by row; two blocks never touch (touching ones are one block)
    int rows_ = 0;
    bool failed_ = false;
    QList<int> reshapeRows_; // rows whose reading waits for a moment it may change the count
};
