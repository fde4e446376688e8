/*
 * Keeps the read lines of a long sorted list as blocks of consecutive rows, sorted by start and
 * not overlapping, within a total of rows_ rows. The rows between blocks are gaps whose entries
 * are unknown but bounded by the entries of the lines next to them. readFor() picks how a gap is
 * read, place() puts the entries read into it and resizes the gap when its row count was wrong,
 * locate() finds or estimates an entry's row through the Order, and letGoFar() drops lines far
 * from a focus row. Each change of the row count is reported to the observer as a pair of calls
 * around the change, and mergeTouching() joins blocks that meet.
 */
#include "shell/RowBlocks.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

RowBlocks::RowBlocks(Order order, Observer& observer) : order_(std::move(order)), observer_(observer) {}

void RowBlocks::reset(int rows) {
    // Frees the blocks' memory as well; a negative row count becomes zero.
    blocks_.clear();
    blocks_.shrink_to_fit();
    rows_ = std::max(0, rows);
}

int RowBlocks::held() const {
    // Counts lines read, not rows; gaps add nothing.
    int lines = 0;
    for (const Block& block : blocks_)
        lines += int(block.lines.size());
    return lines;
}

// The last block that starts at or before `row`; -1 when none does.
int RowBlocks::blockBefore(int row) const {
    // Blocks are sorted by start. For starts 0, 10 and 40, row 5 gives 0, row 10 gives 1, and row
    // -1 gives -1.
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), row,
                                        [](int r, const Block& block) { return r < block.start; });
    return int(after - blocks_.begin()) - 1;
}

const RowBlocks::Line* RowBlocks::lineAt(int row) const {
    const int i = blockBefore(row);
    // A row past the block's last line lies in a gap, where nothing is known.
    if (i < 0 || row >= blocks_[std::size_t(i)].end())
        return nullptr;
    const Block& block = blocks_[std::size_t(i)];
    return &block.lines.at(row - block.start);
}

int RowBlocks::rowOfKey(const QString& key) const {
    // Only lines read are searched; a key in a gap gives -1.
    for (const Block& block : blocks_) {
        for (qsizetype i = 0; i < block.lines.size(); ++i) {
            if (block.lines.at(i).entry.key == key)
                return block.start + int(i);
        }
    }
    return -1;
}

// The rows between block `before` (-1: the list's start) and the block after it.
RowBlocks::Gap RowBlocks::gapAfter(int before) const {
    // lo stays unset at the list's start and hi at its end. With blocks at 0..9 and 40..49 and 100
    // rows, gapAfter(0) is 10..40 and gapAfter(1) is 50..100.
    Gap gap;
    gap.end = rows_;
    if (before >= 0) {
        const Block& block = blocks_[std::size_t(before)];
        gap.start = block.end();
        gap.lo = block.lines.last().entry;
    }
    const std::size_t next = std::size_t(before + 1);
    if (next < blocks_.size()) {
        gap.end = blocks_[next].start;
        gap.hi = blocks_[next].lines.first().entry;
    }
    return gap;
}

RowBlocks::Gap RowBlocks::gapAt(int row) const {
    return gapAfter(blockBefore(row));
}

RowBlocks::Read RowBlocks::readFor(int row, int pageRows) const {
    Read read;
    read.gap = gapAt(row);
    const int offset = row - read.gap.start;
    // For gap 10..40 and 5 rows a page: row 12 (offset 2) reads forward, row 37 (3 rows from the
    // end) backward, and row 25 around, at fraction (15 + 0.5) / 30.
    if (offset < pageRows) {
        read.kind = Read::Kind::Forward;
    } else if (read.gap.end - row <= pageRows) {
        read.kind = Read::Kind::Backward;
    } else {
        read.kind = Read::Kind::Around;
        read.fraction = (double(offset) + 0.5) / double(read.gap.size());
    }
    return read;
}

// Rows before or after `gap`'s lines: inserted (`rows` more than it has) or removed (fewer), at its
// end or its start.
void RowBlocks::resize(const Gap& gap, int rows, bool atEnd) {
    // For gap 10..40 resized to 25 rows at its end, change is -5 and rows 35..39 go.
    const int change = rows - gap.size();
    if (change == 0)
        return;
    if (change > 0) {
        const int at = atEnd ? gap.end : gap.start;
        observer_.inserting(at, at + change - 1);
        // Blocks after the gap move with it, keeping their lines' rows right.
        shiftFrom(gap.end, change);
        rows_ += change;
        observer_.inserted();
    } else {
        const int at = atEnd ? gap.end + change : gap.start;
        observer_.removing(at, at - change - 1);
        shiftFrom(gap.end, change);
        rows_ += change;
        observer_.removed();
        // A gap shrunk to nothing leaves two blocks touching; inserting rows never does.
        mergeTouching();
    }
}

// The blocks from `row` on move by `change` rows.
void RowBlocks::shiftFrom(int row, int change) {
    for (Block& block : blocks_) {
        if (block.start >= row)
            block.start += change;
    }
}

bool RowBlocks::place(const Gap& gap, Found found, int row, bool mayResize) {
    const int before = int(found.before.size());
    const int count = before + int(found.from.size());
    // Rows the gap needs: the entries read, and a row for each side that may hold more.
    const int needed = count + (found.beforeAll ? 0 : 1) + (found.fromAll ? 0 : 1);
    const bool exact = found.beforeAll && found.fromAll;
    // A gap read to both ends must match the count exactly; otherwise it only needs at least
    // `needed` rows.
    if (exact ? gap.size() != count : gap.size() < needed) {
        // Without leave to resize, a wrong-sized gap places nothing and the caller is told so.
        if (!mayResize)
            return false;
        // Rows come or go away from `row`, where they change nothing that is shown: a gap read
        // whole changes at its end farther from the row, one read back from its end at its start.
        const bool atEnd = exact ? row - gap.start < gap.end - row : !(found.fromAll && !found.beforeAll);
        resize(gap, exact ? count : needed, atEnd);
    }
    const int size = std::max(gap.size(), needed);
    const int end = gap.start + (exact ? count : size);
    // An open side keeps at least one unknown row. For gap 10..40, row 25 and 3 entries before,
    // start 22 lies within 11..29 and is kept.
    int start = row - before;
    if (found.beforeAll)
        start = gap.start;
    else if (found.fromAll)
        start = end - count;
    else
        start = std::clamp(start, gap.start + 1, end - 1 - count);
    QList<ListEntry> entries = std::move(found.before);
    entries.append(std::move(found.from));
    putBlock(start, entries);
    return true;
}

void RowBlocks::putBlock(int start, const QList<ListEntry>& entries) {
    // Nothing read adds no block.
    if (entries.isEmpty())
        return;
    Block block;
    block.start = start;
    block.lines.reserve(entries.size());
    for (const ListEntry& entry : entries)
        block.lines.append({entry, false});
    const auto at = std::upper_bound(blocks_.begin(), blocks_.end(), start,
                                     [](int r, const Block& b) { return r < b.start; });
    blocks_.insert(at, std::move(block));
    mergeTouching();
}

void RowBlocks::mergeTouching() {
    for (std::size_t i = 0; i + 1 < blocks_.size();) {
        // The index stays put after a merge, so a chain of touching blocks becomes one.
        if (blocks_[i].end() == blocks_[i + 1].start) {
            blocks_[i].lines.append(std::move(blocks_[i + 1].lines));
            blocks_.erase(blocks_.begin() + std::ptrdiff_t(i) + 1);
        } else {
            ++i;
        }
    }
}

RowBlocks::Place RowBlocks::locate(const ListEntry& entry) const {
    Place place;
    // Finds the last block whose first entry is not after `entry`.
    const auto next =
        std::upper_bound(blocks_.begin(), blocks_.end(), entry, [this](const ListEntry& e, const Block& b) {
            return order_.compare(e, b.lines.first().entry) < 0;
        });
    const int before = int(next - blocks_.begin()) - 1;
    if (before >= 0) {
        const Block& block = blocks_[std::size_t(before)];
        // Within that block's range the line is found by binary search; a miss means the entry was
        // added after both of its neighbours were read.
        if (order_.compare(entry, block.lines.last().entry) <= 0) {
            const auto at = std::lower_bound(
                block.lines.begin(), block.lines.end(), entry,
                [this](const Line& line, const ListEntry& e) { return order_.compare(line.entry, e) < 0; });
            const int row = block.start + int(at - block.lines.begin());
            if (order_.compare(at->entry, entry) == 0)
                place.row = row;
            else
                place.before = row; // between two lines read one after the other: added since
            return place;
        }
    }
    const Gap gap = gapAfter(before);
    // With no unknown rows between the blocks, the entry goes at the gap.
    if (gap.size() == 0) {
        // At the start or the end of the list, read up to there: added since.
        place.before = gap.start;
        return place;
    }
    const double fraction = std::clamp(order_.fraction(gap.from(), gap.to(), entry), 0.0, 1.0);
    // The estimate is clamped inside the gap. For gap 10..40 and fraction 0.5 it is 10 + 15 = 25.
    place.estimate = std::clamp(gap.start + int(std::lround(fraction * gap.size())), gap.start, gap.end - 1);
    place.gap = gap;
    return place;
}

void RowBlocks::insertLine(const Place& place, const ListEntry& entry) {
    const int row = place.before;
    observer_.inserting(row, row);
    // The line joins the block it stands in, starts or ends; alone in a list of no lines.
    const int i = blockBefore(row);
    std::size_t following = std::size_t(i + 1); // the first block after the line's
    // `row` up to and including the block's end joins it, so a row just past its last line extends
    // it.
    if (i >= 0 && row <= blocks_[std::size_t(i)].end()) {
        Block& target = blocks_[std::size_t(i)];
        target.lines.insert(row - target.start, {entry, false});
    } else {
        Block alone;
        alone.start = row;
        alone.lines.append({entry, false});
        blocks_.insert(blocks_.begin() + std::ptrdiff_t(following), std::move(alone));
        ++following;
    }
    // Each block after the new line moves down one row.
    for (std::size_t b = following; b < blocks_.size(); ++b)
        ++blocks_[b].start;
    ++rows_;
    observer_.inserted();
}

RowBlocks::Gap RowBlocks::growGap(const Gap& gap, int at) {
    // The new row is clamped into the gap; the returned gap is one row longer at its end.
    at = std::clamp(at, gap.start, gap.end);
    observer_.inserting(at, at);
    shiftFrom(gap.end, 1);
    ++rows_;
    observer_.inserted();
    Gap grown = gap;
    ++grown.end;
    return grown;
}

void RowBlocks::replaceLine(int row, const ListEntry& entry) {
    const int i = blockBefore(row);
    // A row in a gap is left as it is. The line's kept flag stays.
    if (i < 0 || row >= blocks_[std::size_t(i)].end())
        return;
    Block& block = blocks_[std::size_t(i)];
    block.lines[row - block.start].entry = entry;
}

void RowBlocks::keep(const QString& key) {
    for (Block& block : blocks_) {
        for (Line& line : block.lines) {
            // Each line with the key is marked, since keys are compared without regard to where
            // they stand.
            if (line.entry.key == key)
                line.kept = true;
        }
    }
}

void RowBlocks::letGoFar(int focus, int limit) {
    int lines = held();
    // Nothing is dropped within the limit or without a focus row.
    if (lines <= limit || focus < 0)
        return;
    const auto distance = [focus](const Block& block) {
        return focus < block.start ? block.start - focus : std::max(0, focus - (block.end() - 1));
    };
    std::vector<std::size_t> farthest(blocks_.size());
    for (std::size_t i = 0; i < farthest.size(); ++i)
        farthest[i] = i;
    // Farthest first; blocks holding `focus` have distance 0 and sort last.
    std::sort(farthest.begin(), farthest.end(),
              [&](std::size_t a, std::size_t b) { return distance(blocks_[a]) > distance(blocks_[b]); });
    std::vector<bool> dropped(blocks_.size(), false);
    for (std::size_t i : farthest) {
        // The sort puts the blocks at distance 0 last, so stopping at the first of them leaves
        // each of them whole.
        if (lines <= limit || distance(blocks_[i]) == 0)
            break;
        dropped[i] = true;
        lines -= int(blocks_[i].lines.size());
    }
    // Still too many: the block around `focus` keeps the rows nearest to it.
    const bool trim = lines > limit;
    // For limit 100 and focus 500 the kept rows are 450..550.
    const int first = focus - limit / 2;
    const int last = focus + limit / 2;
    std::vector<Block> left;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        Block& block = blocks_[b];
        const bool whole = !dropped[b] && !(trim && distance(block) == 0);
        for (qsizetype i = 0; i < block.lines.size(); ++i) {
            const int row = block.start + int(i);
            Line& line = block.lines[i];
            const bool near = !dropped[b] && row >= first && row <= last;
            // Kept lines survive any drop; a block split by dropped rows becomes several blocks.
            if (!whole && !near && !line.kept)
                continue;
            if (left.empty() || left.back().end() != row)
                left.push_back({row, {}});
            left.back().lines.append(std::move(line));
        }
    }
    blocks_ = std::move(left);
}

QString RowBlocks::layout() const {
    QStringList parts;
    for (const Block& block : blocks_)
        parts.append(QStringLiteral("[%1 %2..%3]")
                         .arg(block.start)
                         .arg(block.lines.first().entry.key, block.lines.last().entry.key));
    return parts.join(QLatin1Char(' '));
}
