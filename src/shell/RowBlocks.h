#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "store/ListEntry.h"

// Which rows of a long list are read, and where the rest stand: the bookkeeping of a list read in
// pages (ListModel), with no database and no Qt model in it.
//
// The list's rows are blocks of lines read one after the other, and gaps between them of rows not
// read yet. A gap lies between the last line of the block before it and the first of the block
// after it (none: the list's start, its end), and its size is how many entries it is thought to
// hold: known when it was counted or read to its end, else estimated from where its neighbours'
// keys stand (Order::fraction). Two blocks touch, and are one block, only when reading showed that
// no entry stands between them; a gap that may hold entries keeps at least one row. So a list read
// anywhere, in any order, shows every entry once when every row has been read, whatever the
// estimates were: when reading shows a gap holds more or fewer entries than rows, rows are inserted
// or removed there (the Observer is told before and after), and a block read in the middle of a gap
// is placed where its keys are thought to stand, never so close to a neighbour that it would seem
// to touch it.
class RowBlocks {
public:
    // The list's order.
    struct Order {
        std::function<int(const ListEntry& a, const ListEntry& b)> compare;
        // Where `entry` stands between `lo` and `hi` (nullptr: the list's start, its end), from 0 at
        // lo to 1 at hi: an estimate from their texts.
        std::function<double(const ListEntry* lo, const ListEntry* hi, const ListEntry& entry)> fraction;
    };
    // Told of rows inserted and removed, before and after the change (a Qt model's begin and end).
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void inserting(int first, int last) = 0;
        virtual void inserted() = 0;
        virtual void removing(int first, int last) = 0;
        virtual void removed() = 0;
    };

    struct Line {
        ListEntry entry;
        bool kept = false; // stays when far lines are let go
    };
    // Rows not read, from `start` to before `end`, between the lines `lo` and `hi`.
    struct Gap {
        int start = 0;
        int end = 0;
        std::optional<ListEntry> lo;
        std::optional<ListEntry> hi;
        int size() const { return end - start; }
        const ListEntry* from() const { return lo ? &*lo : nullptr; }
        const ListEntry* to() const { return hi ? &*hi : nullptr; }
    };
    // What to read for a row not read yet.
    struct Read {
        enum class Kind {
            Forward,  // the entries after the gap's lo
            Backward, // the entries before the gap's hi
            Around,   // the entries before and from the place `fraction` of the way from lo to hi
        };
        Kind kind = Kind::Forward;
        Gap gap;
        double fraction = 0;
    };
    // Entries read in a gap: `before` come before the place read from, `from` from it on, each in
    // the list's order. `beforeAll`: no entry of the gap comes before them (they follow its lo);
    // `fromAll`: none comes after them (its hi follows).
    struct Found {
        QList<ListEntry> before;
        bool beforeAll = false;
        QList<ListEntry> from;
        bool fromAll = false;
    };

    RowBlocks(Order order, Observer& observer);

    // Every line let go; `rows` rows, none read. The observer is not told (the model is reset).
    void reset(int rows);
    int rows() const { return rows_; }
    // The lines held.
    int held() const;

    const Line* lineAt(int row) const;
    // The row of the line whose key is exactly `key` among the lines held; -1 when none is.
    int rowOfKey(const QString& key) const;
    // The gap of a row not read.
    Gap gapAt(int row) const;
    // What to read for `row`, not read, with pages of `pageRows`: the page next to a neighbour when
    // the row is that near it, else the page around where it is thought to stand.
    Read readFor(int row, int pageRows) const;

    // Puts what was read in `gap` (as gapAt gave it) in its rows, the first entry of `found.from`
    // at `row` or as near it as the gap allows; rows are inserted or removed where the gap turns
    // out to hold more or fewer entries than rows. Without `mayResize` nothing changes when that
    // would be needed, and it returns false.
    bool place(const Gap& gap, Found found, int row, bool mayResize);

    // Where `entry` stands: the row of its line, or -1 with its gap when it is in one, or -1 and
    // no gap when it is not read but its neighbours on both sides are (it was added since).
    struct Place {
        int row = -1;
        std::optional<Gap> gap;
        int estimate = -1; // in a gap: the row it is thought to stand in
        int before = -1;   // not in a gap: the row it would come in at
    };
    Place locate(const ListEntry& entry) const;

    // Lists `entry` at `place.before` (locate() said it is not read and no gap is there); the row
    // is inserted.
    void insertLine(const Place& place, const ListEntry& entry);
    // A row more in `gap` (as gapAt gave it): an entry added there; the row at `place`.
    Gap growGap(const Gap& gap, int at);
    // Replaces the entry of the line at `row`.
    void replaceLine(int row, const ListEntry& entry);
    // The lines of `key` stay when far lines are let go.
    void keep(const QString& key);
    // Lets go of lines, the blocks farthest from `focus` first, until about `limit` are held; a
    // block of more than that around `focus` keeps the rows nearest to it. Lines kept stay.
    void letGoFar(int focus, int limit);

    // Blocks as text, for tests and failure messages: "[0 a..c] [10 x..y]".
    QString layout() const;

private:
    struct Block {
        int start = 0;
        QList<Line> lines;
        int end() const { return start + int(lines.size()); }
    };

    int blockBefore(int row) const;
    Gap gapAfter(int block) const;
    void resize(const Gap& gap, int rows, bool atEnd);
    void shiftFrom(int row, int change);
    void putBlock(int start, const QList<ListEntry>& entries);
    void mergeTouching();

    Order order_;
    Observer& observer_;
    std::vector<Block> blocks_; // by row; never touching (touching ones are one block)
    int rows_ = 0;
};
