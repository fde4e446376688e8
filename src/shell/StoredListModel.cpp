#include "shell/StoredListModel.h"

#include <QComboBox>
#include <QMetaObject>
#include <algorithm>

#include "shell/UniformListView.h"
#include "store/StoreError.h"

namespace {

// A view reads the lines it is about to show.
void readBeforePainting(UniformListView* view, StoredListModel* model) {
    QObject::connect(view, &UniformListView::rowsShown, model, &StoredListModel::prefetch);
}

} // namespace

StoredListModel::StoredListModel(QObject* parent)
    : QAbstractListModel(parent),
      rows_({[this](const ListEntry& a, const ListEntry& b) { return list_->compare(a, b); },
             [this](const ListEntry* lo, const ListEntry* hi, const ListEntry& entry) {
                 return list_->fraction(lo, hi, entry);
             }},
            *this) {}

StoredListModel::~StoredListModel() = default;

UniformListView* StoredListModel::listView(QWidget* parent, QAnyStringView name, QAnyStringView toolTip,
                                           StoredListModel* model) {
    auto* view = new UniformListView(parent);
    view->setObjectName(name.toString());
    view->setToolTip(toolTip.toString());
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    readBeforePainting(view, model);
    return view;
}

QComboBox* StoredListModel::comboBox(QWidget* parent, QAnyStringView name, QAnyStringView toolTip,
                                     StoredListModel* model, int minimumChars) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name.toString());
    combo->setToolTip(toolTip.toString());
    // The model first: the view then takes it once, not the combo's own empty model before it.
    combo->setModel(model);
    auto* popup = new UniformListView(combo);
    combo->setView(popup);
    readBeforePainting(popup, model);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(minimumChars);
    combo->setMaxVisibleItems(20);
    combo->setCurrentIndex(-1);
    return combo;
}

void StoredListModel::show(StoredList list) {
    beginResetModel();
    // The lines held go first: never two lists at once.
    rows_.reset(0);
    list_.reset();
    failed_ = false;
    reshapeRows_.clear();
    try {
        list_.emplace(std::move(list));
        // The count and the first and last pages in one reading: they agree.
        list_->reading([this] {
            using Found = RowBlocks::Found;
            QList<ListEntry> first = list_->after({}, nullptr, pageRows + 1);
            if (first.size() <= pageRows) {
                rows_.reset(int(first.size()));
                rows_.place(rows_.gapAt(0), Found{{}, true, first, true}, 0, false);
                return;
            }
            first.removeLast();
            QList<ListEntry> last = list_->before(nullptr, &first.last(), pageRows + 1);
            if (last.size() <= pageRows) {
                rows_.reset(pageRows + int(last.size()));
                rows_.place(rows_.gapAt(0), Found{{}, true, first + last, true}, 0, false);
                return;
            }
            last.removeFirst();
            // Between them, as many rows as the count says, and one at least: the list holds more.
            rows_.reset(std::max(list_->size(), 2 * pageRows + 1));
            rows_.place(rows_.gapAt(0), Found{{}, true, first, false}, 0, false);
            rows_.place(rows_.gapAt(rows_.rows() - 1), Found{last, false, {}, true}, rows_.rows(), false);
        });
    } catch (...) {
        list_.reset();
        rows_.reset(0);
        endResetModel();
        throw;
    }
    endResetModel();
}

void StoredListModel::inserting(int first, int last) {
    beginInsertRows({}, first, last);
}

void StoredListModel::inserted() {
    endInsertRows();
}

void StoredListModel::removing(int first, int last) {
    beginRemoveRows({}, first, last);
}

void StoredListModel::removed() {
    endRemoveRows();
}

int StoredListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_.rows();
}

QVariant StoredListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.rows() || (role != Qt::DisplayRole && role != KeyRole))
        return {};
    const int row = index.row();
    const RowBlocks::Line* line = rows_.lineAt(row);
    if (line == nullptr) {
        // A row that no view announced (a combo's current text, a view without prefetch): read
        // now, but the rows may not change while Qt reads; that waits for a moment.
        auto* self = const_cast<StoredListModel*>(this);
        try {
            if (changing_ == 0) {
                const Changing changing(*self);
                self->load(row, false);
            }
        } catch (const StoreError& e) {
            self->fail(e.message());
        }
        line = rows_.lineAt(row);
        if (line == nullptr) {
            self->reshapeLater(row);
            return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
        }
    }
    return role == Qt::DisplayRole ? line->entry.text : line->entry.key;
}

QString StoredListModel::key(int row) const {
    return data(index(row), KeyRole).toString();
}

StoredListModel::Changing::~Changing() {
    if (--model_.changing_ > 0 || !model_.asked_)
        return;
    const auto [first, last] = *std::exchange(model_.asked_, std::nullopt);
    model_.prefetch(first, last);
}

void StoredListModel::prefetch(int first, int last) {
    if (!list_)
        return;
    if (changing_ > 0) {
        asked_ = {first, last};
        return;
    }
    const Changing changing(*this);
    readRows(first, last);
}

void StoredListModel::readRows(int first, int last) {
    try {
        // Each read fills rows or takes rows away: a few reads at most.
        for (int row = std::max(first, 0), reads = 0; row <= last && row < rows_.rows() && reads < 64;
             ++row) {
            if (rows_.lineAt(row) == nullptr) {
                load(row, true);
                ++reads;
            }
        }
    } catch (const StoreError& e) {
        fail(e.message());
    }
}

bool StoredListModel::load(int row, bool mayReshape) {
    bool loaded = true;
    list_->reading([&] { loaded = loadInGap(row, mayReshape); });
    if (loaded)
        rows_.letGoFar(row, keptRows);
    return loaded;
}

// Reads the page of `row`, which is not read yet: the entries next to its gap's start or end
// when it is that near one of them, else those around where it is thought to stand.
bool StoredListModel::loadInGap(int row, bool mayReshape) {
    if (row >= rows_.rows() || rows_.lineAt(row) != nullptr)
        return true;
    using Kind = RowBlocks::Read::Kind;
    const RowBlocks::Read read = rows_.readFor(row, pageRows);
    const RowBlocks::Gap& gap = read.gap;
    RowBlocks::Found found;
    // A place the estimate cannot give strictly inside the gap is read from the gap's start.
    std::optional<ListEntry> place;
    if (read.kind == Kind::Around)
        place = list_->at(gap.from(), gap.to(), read.fraction);
    switch (place || read.kind != Kind::Around ? read.kind : Kind::Forward) {
    case Kind::Forward:
        found.beforeAll = true;
        found.from = list_->after({gap.from(), false}, gap.to(), pageRows + 1);
        found.fromAll = found.from.size() <= pageRows;
        if (!found.fromAll)
            found.from.removeLast();
        break;
    case Kind::Backward:
        found.fromAll = true;
        found.before = list_->before(gap.to(), gap.from(), pageRows + 1);
        found.beforeAll = found.before.size() <= pageRows;
        if (!found.beforeAll)
            found.before.removeFirst();
        break;
    case Kind::Around:
        found = readAround(gap, *place);
        break;
    }
    return rows_.place(gap, std::move(found), row, mayReshape);
}

// Half a page of the entries of `gap` before `place` and half a page from it on.
RowBlocks::Found StoredListModel::readAround(const RowBlocks::Gap& gap, const ListEntry& place) const {
    constexpr int half = pageRows / 2;
    RowBlocks::Found found;
    found.before = list_->before(&place, gap.from(), half + 1);
    found.beforeAll = found.before.size() <= half;
    if (!found.beforeAll)
        found.before.removeFirst();
    found.from = list_->after({&place, true}, gap.to(), half + 1);
    found.fromAll = found.from.size() <= half;
    if (!found.fromAll)
        found.from.removeLast();
    return found;
}

// The row of `entry`, which the list holds now, with the lines around it read. Inside a reading.
// `listIt`: the window lists it, in place of a line read of that key; otherwise an entry added
// since its part of the list was read is not listed (-1).
int StoredListModel::rowOfEntry(const ListEntry& entry, bool listIt) {
    const RowBlocks::Place place = rows_.locate(entry);
    if (place.row >= 0) {
        if (listIt) {
            rows_.replaceLine(place.row, entry);
            emit dataChanged(index(place.row), index(place.row));
        }
        return place.row;
    }
    if (!place.gap) {
        if (!listIt)
            return -1;
        rows_.insertLine(place, entry);
        return place.before;
    }
    RowBlocks::Gap gap = *place.gap;
    RowBlocks::Found found = readAround(gap, entry);
    const bool listed = !found.from.isEmpty() && list_->compare(found.from.first(), entry) == 0;
    if (!listed) {
        if (!listIt)
            return -1;
        found.from.prepend(entry); // gone already: listed all the same, as the window asked
    } else if (listIt) {
        found.from.first() = entry;
    }
    if (listIt) // a row more: the line the window adds
        gap = rows_.growGap(gap, place.estimate);
    rows_.place(gap, std::move(found), place.estimate, true);
    return rows_.rowOfKey(entry.key);
}

int StoredListModel::rowOfKey(const QString& key) {
    if (!list_ || key.isEmpty())
        return -1;
    int row = rows_.rowOfKey(key);
    if (row >= 0)
        return row;
    const Changing changing(*this);
    list_->reading([&] {
        if (const std::optional<ListEntry> entry = list_->find(key))
            row = rowOfEntry(*entry, false);
    });
    rows_.letGoFar(row, keptRows);
    return row;
}

int StoredListModel::addEntry(const QString& key, const QString& shownColumn) {
    if (!list_)
        return -1;
    const ListEntry entry = list_->entryOf(key, shownColumn);
    int row = -1;
    const Changing changing(*this);
    list_->reading([&] { row = rowOfEntry(entry, true); });
    rows_.letGoFar(row, keptRows);
    return row;
}

void StoredListModel::keep(const QString& key) {
    rows_.keep(key);
}

void StoredListModel::reshapeLater(int row) {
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
                if (waiting < rows_.rows())
                    emit dataChanged(index(waiting), index(waiting));
            }
        },
        Qt::QueuedConnection);
}

void StoredListModel::fail(const QString& message) {
    if (failed_)
        return;
    failed_ = true;
    QMetaObject::invokeMethod(
        this, [this, message] { emit readFailed(message); }, Qt::QueuedConnection);
}

QModelIndexList StoredListModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                       Qt::MatchFlags flags) const {
    const bool prefixSearch = (flags & Qt::MatchTypeMask) == Qt::MatchStartsWith &&
                              !(flags & Qt::MatchCaseSensitive) && role == Qt::DisplayRole && hits == 1;
    if (!list_ || !prefixSearch || start.parent().isValid() || start.row() < 0 || start.row() >= rows_.rows())
        return QAbstractListModel::match(start, role, value, hits, flags);
    auto* self = const_cast<StoredListModel*>(this);
    const QString prefix = value.toString();
    int row = -1;
    try {
        self->prefetch(start.row(), start.row());
        const Changing changing(*self);
        const RowBlocks::Line* line = rows_.lineAt(start.row());
        const std::optional<ListEntry> from = line ? std::optional<ListEntry>(line->entry) : std::nullopt;
        list_->reading([&] {
            std::optional<ListEntry> found = list_->firstStartingWith(prefix, from ? &*from : nullptr);
            if (!found && (flags & Qt::MatchWrap))
                found = list_->firstStartingWith(prefix, nullptr);
            if (found)
                row = self->rowOfEntry(*found, false);
        });
        self->rows_.letGoFar(row, keptRows);
    } catch (const StoreError& e) {
        self->fail(e.message());
    }
    if (row < 0)
        return {};
    return {index(row)};
}
