#include "shell/PagedListModel.h"

#include <QMetaObject>
#include <algorithm>

#include "store/StoreError.h"

PagedListModel::~PagedListModel() = default;

void PagedListModel::show(ListPages pages) {
    beginResetModel();
    // The lines held go first: never two lists at once.
    blocks_.clear();
    blocks_.shrink_to_fit();
    pages_.reset();
    rows_ = 0;
    failed_ = false;
    reshapeRows_.clear();
    try {
        pages_.emplace(std::move(pages));
        // The count and the first page in one reading: they agree.
        pages_->reading([this] {
            rows_ = pages_->count();
            if (rows_ > 0)
                loadInGap(0, false);
        });
    } catch (...) {
        pages_.reset();
        blocks_.clear();
        rows_ = 0;
        endResetModel();
        throw;
    }
    endResetModel();
}

int PagedListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

// The last block that starts at or before `row`; -1 when none does.
int PagedListModel::blockBefore(int row) const {
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), row,
                                        [](int r, const Block& block) { return r < block.start; });
    return int(after - blocks_.begin()) - 1;
}

const PagedListModel::Line* PagedListModel::lineAt(int row) const {
    const int i = blockBefore(row);
    if (i < 0 || row >= blocks_[std::size_t(i)].end())
        return nullptr;
    const Block& block = blocks_[std::size_t(i)];
    return &block.lines.at(row - block.start);
}

// The rows between block `before` (-1: the list's start) and the block after it.
PagedListModel::Gap PagedListModel::gapBetween(int before) const {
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

QVariant PagedListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || (role != Qt::DisplayRole && role != KeyRole))
        return {};
    const int row = index.row();
    const Line* line = lineAt(row);
    if (line == nullptr) {
        // A row that no view announced (a combo's current text, a view without prefetch): read
        // now, but the count may not change while Qt reads; that waits for a moment.
        auto* self = const_cast<PagedListModel*>(this);
        try {
            if (!self->load(row, false))
                self->reshapeLater(row);
        } catch (const StoreError& e) {
            self->fail(e.message());
        }
        line = lineAt(row);
        if (line == nullptr)
            return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    }
    return role == Qt::DisplayRole ? line->entry.text : line->entry.key;
}

QString PagedListModel::key(int row) const {
    return data(index(row), KeyRole).toString();
}

void PagedListModel::prefetch(int first, int last) {
    if (!pages_)
        return;
    try {
        // Each read fills at least the row it is for, or takes rows away: a few reads at most.
        for (int row = std::max(first, 0), reads = 0; row <= last && row < rows_ && reads < 64; ++row) {
            if (lineAt(row) == nullptr) {
                load(row, true);
                ++reads;
            }
        }
    } catch (const StoreError& e) {
        fail(e.message());
    }
}

bool PagedListModel::load(int row, bool mayReshape) {
    bool loaded = true;
    pages_->reading([&] { loaded = loadInGap(row, mayReshape); });
    if (loaded)
        letGoFarLines(row);
    return loaded;
}

// Reads the page of `row`, which is not read yet: from the start of its gap, back from its end,
// or, far from both, at its place counted from the start. The first two show how many entries
// the gap really holds when it holds fewer than a page and then some, the third when it holds
// fewer than counted; then rows are inserted or removed (when `mayReshape`, else false).
bool PagedListModel::loadInGap(int row, bool mayReshape) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (row >= rows_ || lineAt(row) != nullptr)
            return true;
        const Gap gap = gapBetween(blockBefore(row));
        const int size = gap.size();
        const int offset = row - gap.start;
        constexpr int n = pageRows;
        if (offset < n || size - offset <= n) {
            const bool forward = offset < n;
            const int wanted = std::min(size, n);
            QList<Entry> found = forward ? pages_->after({gap.from(), false}, gap.to(), wanted + 1)
                                         : pages_->before(gap.to(), gap.from(), wanted + 1);
            int actual = size;
            if (found.size() <= wanted)
                actual = int(found.size()); // the whole gap
            else if (size <= n)
                actual = pages_->countBetween(gap.from(), gap.to()); // more than it seemed
            if (actual != size) {
                if (!mayReshape)
                    return false;
                resizeGap(gap, actual, forward);
            }
            const int count = std::min(int(found.size()), n);
            if (forward) {
                found.resize(count);
                place(gap.start, found);
            } else {
                found.remove(0, found.size() - count);
                place(gap.start + actual - count, found);
            }
            return true;
        }
        // Far from both ends: the row comes to stand in the middle of its page.
        const int start = std::clamp(offset - n / 2, 1, size - n - 1);
        const QList<Entry> found = pages_->after({gap.from(), false}, gap.to(), n, start);
        if (found.size() == n) {
            place(gap.start + start, found);
            return true;
        }
        if (!mayReshape)
            return false;
        resizeGap(gap, pages_->countBetween(gap.from(), gap.to()), true);
    }
    return true;
}

// Puts `entries`, read one after the other, at rows from `start` on, which are not read yet.
void PagedListModel::place(int start, const QList<Entry>& entries) {
    if (entries.isEmpty())
        return;
    Block block;
    block.start = start;
    block.lines.reserve(entries.size());
    for (const Entry& entry : entries)
        block.lines.append({entry, false});
    const auto at = std::upper_bound(blocks_.begin(), blocks_.end(), start,
                                     [](int r, const Block& b) { return r < b.start; });
    blocks_.insert(at, std::move(block));
    mergeTouching();
}

void PagedListModel::mergeTouching() {
    for (std::size_t i = 0; i + 1 < blocks_.size();) {
        if (blocks_[i].end() == blocks_[i + 1].start) {
            blocks_[i].lines.append(std::move(blocks_[i + 1].lines));
            blocks_.erase(blocks_.begin() + std::ptrdiff_t(i) + 1);
        } else {
            ++i;
        }
    }
}

// The gap holds `actual` entries: rows are inserted or removed at its end (`atEnd`) or start.
void PagedListModel::resizeGap(const Gap& gap, int actual, bool atEnd) {
    const int change = actual - gap.size();
    if (change == 0)
        return;
    const auto shiftFollowing = [&] {
        for (Block& block : blocks_) {
            if (block.start >= gap.end)
                block.start += change;
        }
    };
    if (change > 0) {
        const int at = atEnd ? gap.end : gap.start;
        beginInsertRows({}, at, at + change - 1);
        shiftFollowing();
        rows_ += change;
        endInsertRows();
    } else {
        const int at = atEnd ? gap.end + change : gap.start;
        beginRemoveRows({}, at, at - change - 1);
        shiftFollowing();
        rows_ += change;
        endRemoveRows();
        mergeTouching();
    }
}

void PagedListModel::insertLine(std::size_t block, int position, const Entry& entry) {
    Block& target = blocks_[block];
    const int row = target.start + position;
    beginInsertRows({}, row, row);
    target.lines.insert(position, {entry, false});
    for (std::size_t i = block + 1; i < blocks_.size(); ++i)
        ++blocks_[i].start;
    ++rows_;
    endInsertRows();
}

// The row of `entry`, which the list holds now, with its page read. Inside a reading.
// `replace`: the window lists it, in place of a line read of that key; otherwise an entry added
// since its part of the list was read is not listed (-1).
int PagedListModel::locate(const Entry& entry, bool replace) {
    const auto next =
        std::upper_bound(blocks_.begin(), blocks_.end(), entry, [this](const Entry& e, const Block& b) {
            return pages_->compare(e, b.lines.first().entry) < 0;
        });
    const int before = int(next - blocks_.begin()) - 1;
    if (before >= 0) {
        Block& block = blocks_[std::size_t(before)];
        if (pages_->compare(entry, block.lines.last().entry) <= 0) {
            const auto at = std::lower_bound(
                block.lines.begin(), block.lines.end(), entry,
                [this](const Line& line, const Entry& e) { return pages_->compare(line.entry, e) < 0; });
            const int position = int(at - block.lines.begin());
            const int row = block.start + position;
            if (pages_->compare(at->entry, entry) == 0) {
                if (replace) {
                    at->entry = entry;
                    emit dataChanged(index(row), index(row));
                }
                return row;
            }
            // Added since the block was read: listed now only when the window lists it.
            if (!replace)
                return -1;
            insertLine(std::size_t(before), position, entry);
            return row;
        }
    }
    const Gap gap = gapBetween(before);
    if (gap.size() == 0) {
        // At the start or the end of the list, read up to there: added since.
        if (!replace)
            return -1;
        if (before >= 0) {
            insertLine(std::size_t(before), int(blocks_[std::size_t(before)].lines.size()), entry);
            return blocks_[std::size_t(before)].end() - 1;
        }
        if (!blocks_.empty()) {
            insertLine(0, 0, entry);
            return 0;
        }
        beginInsertRows({}, 0, 0);
        blocks_.push_back({0, {{entry, false}}});
        rows_ = 1;
        endInsertRows();
        return 0;
    }
    const int offset = pages_->countBetween(gap.from(), &entry);
    QList<Entry> found = pages_->after({&entry, true}, gap.to(), pageRows + 1);
    const bool listed = !found.isEmpty() && pages_->compare(found.first(), entry) == 0;
    if (!listed)
        found.prepend(entry); // gone already: listed all the same, as the window asked
    else if (replace)
        found.first() = entry;
    Gap within = gap;
    if (replace) {
        // A line the window adds is one more than the gap was counted with: its row comes in at
        // its place.
        const int at = gap.start + std::min(offset, gap.size());
        beginInsertRows({}, at, at);
        for (Block& block : blocks_) {
            if (block.start >= gap.end)
                ++block.start;
        }
        ++rows_;
        endInsertRows();
        ++within.end;
    }
    int actual = within.size();
    if (found.size() <= pageRows)
        actual = offset + int(found.size());
    else if (actual <= offset + pageRows)
        actual = pages_->countBetween(gap.from(), gap.to()) + (listed ? 0 : 1);
    resizeGap(within, actual, true);
    found.resize(std::min(int(found.size()), pageRows));
    place(gap.start + offset, found);
    return gap.start + offset;
}

int PagedListModel::rowOfKey(const QString& key) {
    if (!pages_ || key.isEmpty())
        return -1;
    for (const Block& block : blocks_) {
        for (qsizetype i = 0; i < block.lines.size(); ++i) {
            if (block.lines.at(i).entry.key == key)
                return block.start + int(i);
        }
    }
    int row = -1;
    pages_->reading([&] {
        if (const std::optional<Entry> entry = pages_->find(key))
            row = locate(*entry, false);
    });
    letGoFarLines(row);
    return row;
}

int PagedListModel::addEntry(const QString& key, const QString& shownColumn) {
    if (!pages_)
        return -1;
    const Entry entry = pages_->entryOf(key, shownColumn);
    int row = -1;
    pages_->reading([&] { row = locate(entry, true); });
    letGoFarLines(row);
    return row;
}

void PagedListModel::keep(const QString& key) {
    for (Block& block : blocks_) {
        for (Line& line : block.lines) {
            if (line.entry.key == key)
                line.kept = true;
        }
    }
}

// Lets go of lines, the blocks farthest from `focus` first, until about keptRows are held; a
// block of more than that around `focus` keeps the rows nearest to it. Lines kept stay. The
// blocks left over the list let later reads and counts start near where they are needed.
void PagedListModel::letGoFarLines(int focus) {
    int held = 0;
    for (const Block& block : blocks_)
        held += int(block.lines.size());
    if (held <= keptRows || focus < 0)
        return;
    const auto distance = [focus](const Block& block) {
        return focus < block.start ? block.start - focus : std::max(0, focus - (block.end() - 1));
    };
    std::vector<std::size_t> farthest(blocks_.size());
    for (std::size_t i = 0; i < farthest.size(); ++i)
        farthest[i] = i;
    std::sort(farthest.begin(), farthest.end(),
              [&](std::size_t a, std::size_t b) { return distance(blocks_[a]) > distance(blocks_[b]); });
    std::vector<bool> dropped(blocks_.size(), false);
    for (std::size_t i : farthest) {
        if (held <= keptRows || distance(blocks_[i]) == 0)
            break;
        dropped[i] = true;
        held -= int(blocks_[i].lines.size());
    }
    // Still too many: the block around `focus` keeps the rows nearest to it.
    const bool trim = held > keptRows;
    const int first = focus - keptRows / 2;
    const int last = focus + keptRows / 2;
    std::vector<Block> left;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        Block& block = blocks_[b];
        const bool whole = !dropped[b] && !(trim && distance(block) == 0);
        for (qsizetype i = 0; i < block.lines.size(); ++i) {
            const int row = block.start + int(i);
            Line& line = block.lines[i];
            const bool near = !dropped[b] && row >= first && row <= last;
            if (!whole && !near && !line.kept)
                continue;
            if (left.empty() || left.back().end() != row)
                left.push_back({row, {}});
            left.back().lines.append(std::move(line));
        }
    }
    blocks_ = std::move(left);
}

void PagedListModel::reshapeLater(int row) {
    if (reshapeRows_.contains(row))
        return;
    reshapeRows_.append(row);
    if (reshapeRows_.size() > 1)
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QList<int> rows = std::exchange(reshapeRows_, {});
            for (int waiting : rows) {
                prefetch(waiting, waiting);
                if (waiting < rows_)
                    emit dataChanged(index(waiting), index(waiting));
            }
        },
        Qt::QueuedConnection);
}

void PagedListModel::fail(const QString& message) {
    if (failed_)
        return;
    failed_ = true;
    QMetaObject::invokeMethod(
        this, [this, message] { emit readFailed(message); }, Qt::QueuedConnection);
}

QModelIndexList PagedListModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                      Qt::MatchFlags flags) const {
    const bool prefixSearch = (flags & Qt::MatchTypeMask) == Qt::MatchStartsWith &&
                              !(flags & Qt::MatchCaseSensitive) && role == Qt::DisplayRole && hits == 1;
    if (!pages_ || !prefixSearch || start.parent().isValid() || start.row() < 0 || start.row() >= rows_)
        return QAbstractListModel::match(start, role, value, hits, flags);
    auto* self = const_cast<PagedListModel*>(this);
    const QString prefix = value.toString();
    int row = -1;
    try {
        self->prefetch(start.row(), start.row());
        const Line* line = lineAt(start.row());
        const std::optional<Entry> from = line ? std::optional<Entry>(line->entry) : std::nullopt;
        pages_->reading([&] {
            std::optional<Entry> found = pages_->firstStartingWith(prefix, from ? &*from : nullptr);
            if (!found && (flags & Qt::MatchWrap))
                found = pages_->firstStartingWith(prefix, nullptr);
            if (found)
                row = self->locate(*found, false);
        });
        self->letGoFarLines(row);
    } catch (const StoreError& e) {
        self->fail(e.message());
    }
    if (row < 0)
        return {};
    return {index(row)};
}
