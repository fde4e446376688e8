#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "store/NumberText.h"
#include "store/RecordChange.h"
#include "store/Schema.h"
#include "store/StoreError.h"

class Database;

// A table cursor over one whole table with a current record: the only way windows read and
// write rows.
//
// Order: after refresh() no index is chosen and records come in the table's own order (the
// order they were added). setIndex() chooses a key index by name; moves then follow its
// ascending key order, keys compared without regard to letter case.
//
// Values are text, as a field shows them: numbers are formatted without float artefacts.
// setValue() makes a pending change of the current (or new) record. The write-back rule:
// pending changes are saved when the cursor moves (moveFirst, moveNext), seeks, adds a
// record, is refreshed, is cleared, or on flush() (its window closes, or the record is to be
// saved at once).
//
// Walks read rows in pages; a move within a page runs no query. Every page, seek and
// refresh reads afresh, so the cursor sees what other connections have saved.
//
// A new cursor has no current record until refresh() or moveFirst(). After remove(),
// moveNext() goes on with the record that followed the removed one.
//
// Every operation throws StoreError when the engine fails. When writing back the record on view
// failed, the cursor stays on it with its pending values; otherwise it then has no current
// record and no pending values.
class RecordCursor : public QObject {
    Q_OBJECT
public:
    RecordCursor(std::shared_ptr<Database> db, const TableInfo& table, QObject* parent = nullptr);
    ~RecordCursor() override;

    const TableInfo& table() const { return table_; }
    Database& database() const { return *db_; }

    // Saves pending changes, chooses no index and makes the first record in table order current.
    void refresh();
    // Chooses an index by name ("StockRef"); throws std::invalid_argument for an unknown name
    // or an index of another table. The current record stays current.
    void setIndex(const QString& indexName);
    const QString& index() const { return index_; }

    void moveFirst();
    void moveNext();
    // True when there is no current record: past the last one, on an empty table, after a
    // seek that found nothing, after remove().
    bool eof() const;

    // Makes current the first record (in key order) whose indexed column equals `key` without
    // regard to letter case. Needs an index (std::logic_error without one); returns !noMatch().
    bool seek(const QString& key);
    bool noMatch() const { return noMatch_; }

    // Saves pending changes and starts a new record with the table's defaults (empty texts,
    // zero numbers) as the current record; it is inserted by the write-back rule. A unique
    // index that refuses it throws StoreError::Kind::Duplicate and the record is dropped.
    void addNew();
    bool isNew() const { return isNew_; }
    // Deletes the current record; afterwards there is no current record.
    void remove();
    // Saves pending changes, then leaves the current record: no record is current until the
    // next move, seek or refresh.
    void clear();

    // The column's text for the current record: the pending value when there is one; empty
    // when there is no current record. Throws std::invalid_argument for an unknown column.
    QString value(const QString& column) const;
    // A pending change of the current record; ignored when there is no current record. Throws
    // std::invalid_argument for an unknown column.
    void setValue(const QString& column, const QString& text);
    bool hasPending() const { return !pending_.isEmpty(); }
    // Writes pending changes (inserting a new record). A record deleted meanwhile by another
    // connection is not an error: there is nothing left to write to.
    void flush();

    // Writes the changes of an existing record back, and may add columns of its own to them
    // (written with them); false when it gave the changes up without writing. It throws
    // StoreError when they cannot be written, and the cursor then stays on the record with its
    // pending values.
    using ChangeWriter = std::function<bool(RecordChange& change)>;
    // From now on changes of existing records are written by `writer` (a record window's cursor
    // writes through its locks: RecordLocks::saveChange). Without one they are written as they
    // are, into the record as it was read.
    void writeChangesThrough(ChangeWriter writer);

    // The surrogate RecordNo of the current record; nullopt when none or not saved yet.
    std::optional<qint64> recordNo() const;

signals:
    // The current record or one of its values changed: bound fields show the new values.
    void changed();

private:
    struct Row {
        qint64 recordNo = 0;
        QList<QVariant> values; // in table_.columns order
    };

    void guarded(const std::function<void()>& work);
    const Row* current() const;
    QList<Row> readRows(const QString& sql, const QVariantList& bind);
    void showRows(QList<Row> rows, bool last);
    void anchorOn(const Row& row);
    void loadFirst();
    void fetchNextPage();
    void insertNew();
    void updateCurrent();
    Row withChange(const Row& row, const RecordChange& change) const;
    void clearCurrent();
    StoreError duplicateError(const StoreError& error, const Row& row, const QString& action) const;
    QString rowsQuery(const char* pattern) const;
    void chooseOrder(int indexColumn);
    int columnIndex(const QString& column) const;
    int keyColumn() const;
    QString textOf(int column, const QVariant& value) const;
    QVariant storedOf(int column, const QString& text) const;

    std::shared_ptr<Database> db_;
    const TableInfo& table_;
    NumberText::Format numbers_;
    QString index_;
    int indexColumn_ = -1;
    QString selectAll_;       // SELECT of the RecordNo and every column
    QString indexed_;         // the quoted column of the index chosen; empty when none
    QString order_;           // the ORDER BY list of the current order
    QList<Row> page_;         // the rows read by the last page fetch, seek or write
    qsizetype position_ = -1; // into page_; -1 when no current record
    bool pageIsLast_ = true;  // no rows follow page_ in the current order
    Row anchor_;              // the last row of page_ as read: the next page starts after it
    qsizetype resumeAt_ = -1; // after remove(): where moveNext() goes on in page_
    bool noMatch_ = false;
    bool isNew_ = false;
    bool keepAfterFailure_ = false; // a failure while the record on view was written back
    int guardDepth_ = 0;
    Row newRow_;
    QHash<int, QString> pending_;
    ChangeWriter writer_; // writeChangesThrough(); none: written as they are
};
