#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <optional>

#include "store/LockHolders.h"

class Database;

// The records held under one set of lock characters (LockHolders::heldPage): table, key and
// description. Read a page at a time, the next page when the view reaches the end of those read
// (canFetchMore / fetchMore). A failure to read a page is reported through readFailed(); the
// lines read stay.
class HeldRecordsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int pageRows = 200;

    explicit HeldRecordsModel(QObject* parent = nullptr);

    // Shows the records of `characters` in `db` afresh: their first page. Empty characters: no
    // lines. Throws StoreError; the list is then empty.
    void show(std::shared_ptr<Database> db, const QString& characters);
    const QString& characters() const { return characters_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    void readFailed(const QString& message);

private:
    void readPage();

    std::shared_ptr<Database> db_;
    QString characters_;
    QList<LockHolders::HeldRecord> records_;
    bool complete_ = true;
};
