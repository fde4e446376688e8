#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <functional>

#include "store/ListEntry.h"

// The lines of a sorted list held whole (the ledger lines of one stock item): each line shows
// its text and keeps the key of its record beside it (Qt::UserRole), so choosing a line opens
// exactly that record whatever characters its text holds. Lists of any length are
// StoredListModel's.
//
// Lines stand in ascending order of their texts without regard to letter case, character by
// character (texts that differ only in case keep a fixed order between them). A whole list is put in at once
// and sorted once, so lists of a hundred thousand lines fill quickly.
class WholeListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole;

    using Visitor = std::function<void(ListEntry&& entry)>;

    using QAbstractListModel::QAbstractListModel;

    // Replaces every line.
    void setEntries(QList<ListEntry> entries);
    // Replaces every line by the entries a reader hands on, without holding them twice.
    void fill(const std::function<void(const Visitor& visit)>& read);
    // Adds one line in its sorted place; returns its row.
    int addEntry(ListEntry entry);
    // Removes the line at `row`.
    void removeEntry(int row);
    void clear() { setEntries({}); }

    const QString& text(int row) const { return lines_.at(row).text; }
    const QString& key(int row) const { return lines_.at(row).key; }
    // The row of the first line whose key is exactly `key`, or -1.
    int rowOfKey(const QString& key) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Line {
        QString text;
        QString key;
        // Where the line sorts: its first eight code units, case folded.
        quint64 head = 0;
        quint64 tail = 0;
    };
    static Line lineOf(ListEntry&& entry);
    void setLines(QList<Line> lines);
    static bool before(const Line& a, const Line& b);

    QList<Line> lines_;
};
