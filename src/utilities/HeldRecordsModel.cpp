/*
 * Keeps the held records of one set of lock characters as a list that grows a page of pageRows at
 * a time. show() resets the model and reads the first page. The view then asks through
 * canFetchMore and fetchMore, which read the page after the last record held so far. This goes on
 * until a short page marks the list complete_.
 */
#include "utilities/HeldRecordsModel.h"

#include "store/StoreError.h"

HeldRecordsModel::HeldRecordsModel(QObject* parent) : QAbstractTableModel(parent) {}

void HeldRecordsModel::show(std::shared_ptr<Database> db, const QString& characters) {
    beginResetModel();
    db_ = std::move(db);
    characters_ = characters;
    records_.clear();
    // With no characters or no database there is nothing to read, so the list is marked complete
    // and stays empty.
    complete_ = characters_.isEmpty() || !db_;
    endResetModel();
    if (!complete_)
        readPage();
}

void HeldRecordsModel::readPage() {
    const std::optional<LockHolders::HeldRecord> after =
        records_.isEmpty() ? std::nullopt : std::optional(records_.back());
    QList<LockHolders::HeldRecord> page;
    try {
        page = LockHolders::heldPage(*db_, characters_, after, pageRows);
    } catch (const StoreError&) {
        // Marking the list complete stops the view from asking for the same failing page again.
        complete_ = true;
        throw;
    }
    // A page shorter than pageRows is the last. A full page may be followed by an empty one: e.g.
    // 400 records give pages of 200, 200 and 0, and only the third ends the list.
    complete_ = page.size() < pageRows;
    if (page.isEmpty())
        return;
    beginInsertRows({}, int(records_.size()), int(records_.size() + page.size() - 1));
    records_.append(page);
    endInsertRows();
}

int HeldRecordsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(records_.size());
}

int HeldRecordsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant HeldRecordsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= records_.size())
        return {};
    const LockHolders::HeldRecord& record = records_.at(index.row());
    switch (index.column()) {
    case 0:
        return record.table == QLatin1String("Stock") ? QStringLiteral("Stock item")
                                                      : QStringLiteral("Vendor");
    case 1:
        return record.key;
    default:
        return record.description;
    }
}

QVariant HeldRecordsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    switch (section) {
    case 0:
        return QStringLiteral("Record");
    case 1:
        return QStringLiteral("Key");
    default:
        return QStringLiteral("Description or name");
    }
}

bool HeldRecordsModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !complete_;
}

void HeldRecordsModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || complete_)
        return;
    // Asked for by the view while it paints: a failure cannot be thrown from here.
    try {
        readPage();
    } catch (const StoreError& e) {
        emit readFailed(e.message());
    }
}
