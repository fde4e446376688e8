#include "shell/WholeListModel.h"

#include <QChar>
#include <algorithm>

namespace {

constexpr int headUnits = 8; // code units packed into an entry's head and tail

char16_t folded(QChar c) {
    const char16_t unit = c.unicode();
    if (unit < 0x80)
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
    return char16_t(QChar::toCaseFolded(unit));
}

// Texts compared code unit by code unit with letter case folded away; equal texts by that
// rule in plain code unit order, so that the order is total and always the same. The first
// `from` units are known to be equal when folded.
int compareLines(QStringView a, QStringView b, qsizetype from) {
    const qsizetype common = std::min(a.size(), b.size());
    // Units that are equal are equal folded too: the long runs that lines share (vendors of one
    // name) are passed over without folding.
    qsizetype i = from;
    while (i < common && a[i] == b[i])
        ++i;
    for (; i < common; ++i) {
        const char16_t x = folded(a[i]);
        const char16_t y = folded(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

// The first eight code units, folded, packed so that comparing the numbers compares those
// units: most lines are told apart by these alone, without reading their texts.
WholeListModel::Line WholeListModel::lineOf(ListEntry&& entry) {
    Line line{std::move(entry.text), std::move(entry.key)};
    quint64* parts[] = {&line.head, &line.tail};
    for (int i = 0; i < headUnits; ++i) {
        const char16_t unit = i < line.text.size() ? folded(line.text.at(i)) : 0;
        quint64& part = *parts[i / 4];
        part = (part << 16) | unit;
    }
    return line;
}

bool WholeListModel::before(const Line& a, const Line& b) {
    if (a.head != b.head)
        return a.head < b.head;
    if (a.tail != b.tail)
        return a.tail < b.tail;
    return compareLines(a.text, b.text, headUnits) < 0;
}

void WholeListModel::setEntries(QList<ListEntry> entries) {
    QList<Line> lines;
    lines.reserve(entries.size());
    for (ListEntry& entry : entries)
        lines.append(lineOf(std::move(entry)));
    entries.clear();
    setLines(std::move(lines));
}

void WholeListModel::fill(const std::function<void(const Visitor& visit)>& read) {
    QList<Line> lines;
    read([&lines](ListEntry&& entry) { lines.append(lineOf(std::move(entry))); });
    setLines(std::move(lines));
}

void WholeListModel::setLines(QList<Line> lines) {
    std::sort(lines.begin(), lines.end(), before);

    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

int WholeListModel::addEntry(ListEntry entry) {
    Line line = lineOf(std::move(entry));
    const auto place = std::upper_bound(lines_.begin(), lines_.end(), line, before);
    const int row = int(place - lines_.begin());
    beginInsertRows({}, row, row);
    lines_.insert(row, std::move(line));
    endInsertRows();
    return row;
}

void WholeListModel::removeEntry(int row) {
    beginRemoveRows({}, row, row);
    lines_.removeAt(row);
    endRemoveRows();
}

int WholeListModel::rowOfKey(const QString& key) const {
    for (qsizetype row = 0; row < lines_.size(); ++row)
        if (lines_.at(row).key == key)
            return int(row);
    return -1;
}

int WholeListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(lines_.size());
}

QVariant WholeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= lines_.size())
        return {};
    const Line& entry = lines_.at(index.row());
    if (role == Qt::DisplayRole)
        return entry.text;
    if (role == KeyRole)
        return entry.key;
    return {};
}
