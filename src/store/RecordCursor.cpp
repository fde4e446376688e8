#include "store/RecordCursor.h"

#include <QSqlError>
#include <algorithm>
#include <stdexcept>

#include "store/Database.h"
#include "store/Engine.h"
#include "store/SqlText.h"

namespace {

// Rows read by one page fetch of a walk: enough that a walk runs few queries, few enough that
// a window's first record shows at once.
constexpr int pageRows = 256;

QString recordNoName() {
    return SqlText::quoted(QLatin1String(Schema::recordNoColumn));
}

} // namespace

RecordCursor::RecordCursor(std::shared_ptr<Database> db, const TableInfo& table, QObject* parent)
    : QObject(parent), db_(std::move(db)), table_(table), numbers_() {}

RecordCursor::~RecordCursor() = default;

void RecordCursor::guarded(const std::function<void()>& work) {
    if (guardDepth_++ == 0)
        keepAfterFailure_ = false;
    try {
        work();
        --guardDepth_;
    } catch (const StoreError&) {
        // A save of the record on view that failed (busy file, full disk) keeps the record and
        // its pending values, so the user's edits are not lost and can be saved again.
        if (--guardDepth_ == 0 && !keepAfterFailure_)
            clearCurrent();
        throw;
    }
}

const RecordCursor::Row* RecordCursor::current() const {
    if (isNew_)
        return &newRow_;
    if (position_ >= 0 && position_ < page_.size())
        return &page_.at(position_);
    return nullptr;
}

bool RecordCursor::eof() const {
    return current() == nullptr;
}

std::optional<qint64> RecordCursor::recordNo() const {
    if (isNew_ || position_ < 0)
        return std::nullopt;
    return page_.at(position_).recordNo;
}

// ---- reading

QString RecordCursor::selectList() const {
    QStringList names{QLatin1String(Schema::recordNoColumn)};
    for (const ColumnInfo& column : table_.columns)
        names.append(column.name);
    return QLatin1String("SELECT ") + SqlText::quotedList(names) + QLatin1String(" FROM ") +
           SqlText::quoted(table_.name);
}

QString RecordCursor::orderBy() const {
    if (indexColumn_ < 0)
        return QLatin1String(" ORDER BY ") + recordNoName();
    return QLatin1String(" ORDER BY ") + SqlText::quoted(table_.columns.at(indexColumn_).name) +
           QLatin1String(", ") + recordNoName();
}

QSqlQuery& RecordCursor::statement(const QString& sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end())
        it = statements_.emplace(sql, db_->prepare(sql)).first;
    return it->second;
}

QList<RecordCursor::Row> RecordCursor::readRows(const QString& sql, const QVariantList& bind) {
    QSqlQuery& query = statement(sql);
    db_->run(query, bind);
    QList<Row> rows;
    const int columns = int(table_.columns.size());
    while (query.next()) {
        Row row;
        row.recordNo = query.value(0).toLongLong();
        row.values.reserve(columns);
        for (int i = 1; i <= columns; ++i)
            row.values.append(query.value(i));
        rows.append(std::move(row));
    }
    const QSqlError error = query.lastError();
    // Ends the statement: a statement left open would keep other workstations from saving.
    query.finish();
    if (error.isValid())
        throw db_->failure(error);
    return rows;
}

void RecordCursor::showRows(QList<Row> rows, bool last) {
    page_ = std::move(rows);
    position_ = page_.isEmpty() ? -1 : 0;
    pageIsLast_ = last;
    resumeAt_ = -1;
    if (!page_.isEmpty())
        anchor_ = page_.constLast();
}

// The current record alone makes the page; the next move reads on from it in the current order.
void RecordCursor::anchorOn(const Row& row) {
    showRows({row}, false);
}

void RecordCursor::loadFirst() {
    QList<Row> rows = readRows(selectList() + orderBy() + QLatin1String(" LIMIT ?"), {pageRows});
    const bool last = rows.size() < pageRows;
    isNew_ = false;
    showRows(std::move(rows), last);
}

void RecordCursor::fetchNextPage() {
    QString where;
    QVariantList bind;
    if (indexColumn_ < 0) {
        where = QLatin1String(" WHERE ") + recordNoName() + QLatin1String(" > ?");
        bind = {anchor_.recordNo};
    } else {
        where = QLatin1String(" WHERE (") + SqlText::quoted(table_.columns.at(indexColumn_).name) +
                QLatin1String(", ") + recordNoName() + QLatin1String(") > (?, ?)");
        bind = {anchor_.values.at(indexColumn_), anchor_.recordNo};
    }
    bind.append(pageRows);
    QList<Row> rows = readRows(selectList() + where + orderBy() + QLatin1String(" LIMIT ?"), bind);
    const bool last = rows.size() < pageRows;
    showRows(std::move(rows), last);
}

// ---- moving

void RecordCursor::refresh() {
    guarded([this] {
        flush();
        index_.clear();
        indexColumn_ = -1;
        noMatch_ = false;
        loadFirst();
    });
    emit changed();
}

void RecordCursor::setIndex(const QString& indexName) {
    const IndexInfo* info = Schema::index(indexName);
    if (info == nullptr || info->table != table_.name)
        throw std::invalid_argument("RecordCursor::setIndex: table " + table_.name.toStdString() +
                                    " has no index \"" + indexName.toStdString() + "\"");
    index_ = info->name;
    indexColumn_ = columnIndex(info->column);
    if (isNew_)
        return; // the new record is placed when it is saved
    if (position_ >= 0)
        anchorOn(page_.at(position_));
    else
        showRows({}, true);
}

void RecordCursor::moveFirst() {
    guarded([this] {
        flush();
        loadFirst();
    });
    emit changed();
}

void RecordCursor::moveNext() {
    guarded([this] {
        flush();
        if (position_ < 0 && resumeAt_ < 0)
            return; // no current record: nothing follows
        const qsizetype next = position_ >= 0 ? position_ + 1 : resumeAt_;
        resumeAt_ = -1;
        if (next < page_.size())
            position_ = next;
        else if (pageIsLast_)
            position_ = -1;
        else
            fetchNextPage();
    });
    emit changed();
}

bool RecordCursor::seek(const QString& key) {
    if (indexColumn_ < 0)
        throw std::logic_error("RecordCursor::seek: no index chosen on table " + table_.name.toStdString());
    guarded([this, &key] {
        flush();
        QList<Row> rows = readRows(selectList() + QLatin1String(" WHERE ") +
                                       SqlText::quoted(table_.columns.at(indexColumn_).name) +
                                       QLatin1String(" = ?") + orderBy() + QLatin1String(" LIMIT 1"),
                                   {key});
        noMatch_ = rows.isEmpty();
        // The page ends with the found record: the next move reads on from it.
        showRows(std::move(rows), noMatch_);
    });
    emit changed();
    return !noMatch_;
}

// ---- values

// The column of the table's unique key index; -1 when it has none.
int RecordCursor::keyColumn() const {
    for (const IndexInfo& index : Schema::indexes()) {
        if (index.table == table_.name && index.unique)
            return columnIndex(index.column);
    }
    return -1;
}

int RecordCursor::columnIndex(const QString& column) const {
    for (int i = 0; i < table_.columns.size(); ++i) {
        if (table_.columns.at(i).name == column)
            return i;
    }
    throw std::invalid_argument("RecordCursor: table " + table_.name.toStdString() + " has no column \"" +
                                column.toStdString() + "\"");
}

QString RecordCursor::textOf(int column, const QVariant& value) const {
    switch (value.typeId()) {
    case QMetaType::QString:
        return *static_cast<const QString*>(value.constData());
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
        if (table_.columns.at(column).type == ColumnType::Number)
            return numbers_.format(value.toDouble());
        return value.toString();
    default:
        return value.isNull() ? QString() : value.toString();
    }
}

QVariant RecordCursor::storedOf(int column, const QString& text) const {
    if (table_.columns.at(column).type == ColumnType::Number)
        return numbers_.valueOf(text);
    return text.isNull() ? QStringLiteral("") : text;
}

QString RecordCursor::value(const QString& column) const {
    const int index = columnIndex(column);
    const Row* row = current();
    if (row == nullptr)
        return QString();
    if (!pending_.isEmpty()) {
        const auto it = pending_.constFind(index);
        if (it != pending_.constEnd())
            return it.value();
    }
    return textOf(index, row->values.at(index));
}

void RecordCursor::setValue(const QString& column, const QString& text) {
    const int index = columnIndex(column);
    if (current() == nullptr)
        return;
    const auto it = pending_.constFind(index);
    if (it != pending_.constEnd() && it.value() == text)
        return;
    pending_.insert(index, text);
    emit changed();
}

// ---- writing

void RecordCursor::guardSaves(QString lockCharacters) {
    saveLock_ = std::move(lockCharacters);
}

void RecordCursor::addNew() {
    flush();
    newRow_ = Row{};
    for (const ColumnInfo& column : table_.columns)
        newRow_.values.append(Schema::defaultValue(column));
    isNew_ = true;
    pending_.clear();
    position_ = -1;
    resumeAt_ = -1;
    emit changed();
}

void RecordCursor::flush() {
    if (!isNew_ && pending_.isEmpty())
        return;
    guarded([this] {
        if (isNew_) {
            insertNew();
        } else if (position_ >= 0) {
            keepAfterFailure_ = true;
            updateCurrent();
            keepAfterFailure_ = false;
        }
        pending_.clear();
    });
    emit changed();
}

StoreError RecordCursor::duplicateError(const StoreError& error, const Row& row,
                                        const QString& action) const {
    if (error.kind() != StoreError::Kind::Duplicate)
        return error;
    for (const IndexInfo& index : Schema::indexes()) {
        if (index.table != table_.name || !index.unique)
            continue;
        const int column = columnIndex(index.column);
        return StoreError(
            StoreError::Kind::Duplicate,
            QStringLiteral("The table %1 already holds a record whose %2 is \"%3\", so this record %4.")
                .arg(table_.name, index.column, textOf(column, row.values.at(column)), action),
            error.where());
    }
    return error;
}

void RecordCursor::insertNew() {
    Row row = newRow_;
    for (auto it = pending_.constBegin(); it != pending_.constEnd(); ++it)
        row.values[it.key()] = storedOf(it.key(), it.value());
    QStringList names;
    for (const ColumnInfo& column : table_.columns)
        names.append(column.name);
    try {
        QSqlQuery query = db_->exec(db_->engine().insertStatement(table_, names), row.values);
        row.recordNo = db_->engine().insertedRecordNo(query);
    } catch (const StoreError& e) {
        throw duplicateError(e, row, QStringLiteral("was not added"));
    }
    isNew_ = false;
    newRow_ = Row{};
    anchorOn(row);
}

void RecordCursor::updateCurrent() {
    Row& row = page_[position_];
    QList<int> columns = pending_.keys();
    std::sort(columns.begin(), columns.end());
    QStringList assignments;
    QVariantList values;
    QList<int> changedColumns;
    for (int column : std::as_const(columns)) {
        const QVariant stored = storedOf(column, pending_.value(column));
        // Only what was changed is written: a column another workstation saved meanwhile (the
        // Lock above all) keeps its value unless it was set here.
        if (stored == row.values.at(column) && stored.typeId() == row.values.at(column).typeId())
            continue;
        assignments.append(SqlText::quoted(table_.columns.at(column).name) + QLatin1String(" = ?"));
        values.append(stored);
        changedColumns.append(column);
    }
    if (assignments.isEmpty())
        return;
    if (!saveLock_.isEmpty() && !refusedEdits_.isEmpty() && pending_ == refusedEdits_) {
        // Refused before, and the user was told: given up, not tried again.
        refusedEdits_.clear();
        return;
    }
    const qsizetype written = changedColumns.size();
    const QString lockName = QLatin1String(Schema::lockColumn);
    const int lockColumn = saveLock_.isEmpty() ? -1 : columnIndex(lockName);
    if (lockColumn >= 0 && !changedColumns.contains(lockColumn)) {
        // Saved, the record is held by this window again.
        assignments.append(SqlText::quoted(lockName) + QLatin1String(" = ?"));
        values.append(saveLock_);
        changedColumns.append(lockColumn);
    }
    // The record as it was read: its number, and its unique key too, since a number freed by a
    // record deleted elsewhere is given to the next record added there; edits of a deleted record
    // must never land in another one.
    QString where = recordNoName() + QLatin1String(" = ?");
    values.append(row.recordNo);
    const int key = keyColumn();
    if (key >= 0) {
        where +=
            QLatin1String(" AND ") + SqlText::quoted(table_.columns.at(key).name) + QLatin1String(" = ?");
        values.append(row.values.at(key));
    }
    if (lockColumn >= 0) {
        // Free or held here, and what is about to be changed as it was read: after all locks
        // were cleared, another workstation may have taken the record, or taken it, saved and
        // let it go again.
        where += QLatin1String(" AND (") + SqlText::quoted(lockName) + QLatin1String(" = ? OR ") +
                 SqlText::quoted(lockName) + QLatin1String(" = ?)");
        values << QStringLiteral("") << saveLock_;
        for (qsizetype i = 0; i < written; ++i) {
            const int column = changedColumns.at(i);
            where += QLatin1String(" AND ") + SqlText::quoted(table_.columns.at(column).name) +
                     QLatin1String(" = ?");
            values.append(row.values.at(column));
        }
    }
    Row updated = row;
    for (qsizetype i = 0; i < changedColumns.size(); ++i)
        updated.values[changedColumns.at(i)] = values.at(i);
    int rowsWritten = 0;
    try {
        // No row to update (another workstation deleted the record) is not an error.
        rowsWritten =
            db_->exec(QLatin1String("UPDATE ") + SqlText::quoted(table_.name) + QLatin1String(" SET ") +
                          assignments.join(QLatin1String(", ")) + QLatin1String(" WHERE ") + where,
                      values)
                .numRowsAffected();
    } catch (const StoreError& e) {
        throw duplicateError(e, updated, QStringLiteral("was not saved"));
    }
    if (lockColumn >= 0 && rowsWritten == 0)
        refuseSave(row); // returns when the record was deleted: nothing left to write to
    refusedEdits_.clear();
    row = updated;
    if (indexColumn_ >= 0 && changedColumns.contains(indexColumn_))
        anchorOn(row); // the record moved in key order: the walk goes on from its new place
}

// A guarded save wrote nothing: the record was deleted (nothing left to write to), or another
// workstation holds it or changed it.
void RecordCursor::refuseSave(const Row& row) {
    const int key = keyColumn();
    QString select = QLatin1String("SELECT ") + SqlText::quoted(QLatin1String(Schema::lockColumn)) +
                     QLatin1String(" FROM ") + SqlText::quoted(table_.name) + QLatin1String(" WHERE ") +
                     recordNoName() + QLatin1String(" = ?");
    QVariantList bind{row.recordNo};
    if (key >= 0) {
        select +=
            QLatin1String(" AND ") + SqlText::quoted(table_.columns.at(key).name) + QLatin1String(" = ?");
        bind.append(row.values.at(key));
    }
    QSqlQuery query = db_->exec(select, bind);
    const bool exists = query.next();
    QString holder = exists ? query.value(0).toString() : QString();
    query.finish();
    if (!exists)
        return;
    refusedEdits_ = pending_;
    if (holder == saveLock_)
        holder.clear(); // changed by a workstation given the same lock characters
    throw SaveRefused(key >= 0 ? textOf(key, row.values.at(key)) : QString(), holder,
                      db_->location().shown());
}

void RecordCursor::remove() {
    if (isNew_) {
        // A record not saved yet: dropping it is all there is to do.
        isNew_ = false;
        newRow_ = Row{};
        pending_.clear();
        emit changed();
        return;
    }
    if (position_ < 0)
        return;
    guarded([this] {
        db_->exec(QLatin1String("DELETE FROM ") + SqlText::quoted(table_.name) + QLatin1String(" WHERE ") +
                      recordNoName() + QLatin1String(" = ?"),
                  {page_.at(position_).recordNo});
        pending_.clear();
        page_.removeAt(position_);
        resumeAt_ = position_;
        position_ = -1;
    });
    emit changed();
}

void RecordCursor::clear() {
    flush();
    page_.clear();
    position_ = -1;
    pageIsLast_ = true;
    resumeAt_ = -1;
    noMatch_ = false;
    emit changed();
}

void RecordCursor::clearCurrent() {
    page_.clear();
    position_ = -1;
    pageIsLast_ = true;
    resumeAt_ = -1;
    isNew_ = false;
    newRow_ = Row{};
    pending_.clear();
    refusedEdits_.clear();
    // A statement that failed may be unusable: prepare afresh next time.
    statements_.clear();
    emit changed();
}
