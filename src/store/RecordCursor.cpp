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

} // namespace

RecordCursor::RecordCursor(std::shared_ptr<Database> db, const TableInfo& table, QObject* parent)
    : QObject(parent), db_(std::move(db)), table_(table), numbers_() {
    QStringList columns;
    for (const ColumnInfo& column : table_.columns)
        columns.append(column.name);
    selectAll_ = SqlText::statement(
        "SELECT {RecordNo}, {columns} FROM {table}",
        {{"columns", SqlText::quotedList(columns)}, {"table", SqlText::quoted(table_.name)}});
    chooseOrder(-1);
}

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

// The rows of the table in the cursor's order: `pattern` with {select} (the RecordNo and every
// column), {order} (the ORDER BY list) and {indexed} (the column of the index chosen).
QString RecordCursor::rowsQuery(const char* pattern) const {
    return SqlText::statement(pattern, {{"select", selectAll_}, {"order", order_}, {"indexed", indexed_}});
}

// The order of an index over `indexColumn`, then the table's own order; -1: the table's own
// order alone.
void RecordCursor::chooseOrder(int indexColumn) {
    indexColumn_ = indexColumn;
    indexed_ = indexColumn < 0 ? QString() : SqlText::quoted(table_.columns.at(indexColumn).name);
    order_ = indexColumn < 0 ? SqlText::statement("{RecordNo}")
                             : SqlText::statement("{indexed}, {RecordNo}", {{"indexed", indexed_}});
}

QList<RecordCursor::Row> RecordCursor::readRows(const QString& sql, const QVariantList& bind) {
    // Prepared once on the connection, for every cursor on it.
    Database::Kept statement = db_->kept(sql);
    QSqlQuery& query = statement.query();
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
    QList<Row> rows = readRows(rowsQuery("{select} ORDER BY {order} LIMIT ?"), {pageRows});
    const bool last = rows.size() < pageRows;
    isNew_ = false;
    showRows(std::move(rows), last);
}

void RecordCursor::fetchNextPage() {
    QList<Row> rows =
        indexColumn_ < 0
            ? readRows(rowsQuery("{select} WHERE {RecordNo} > ? ORDER BY {order} LIMIT ?"),
                       {anchor_.recordNo, pageRows})
            : readRows(rowsQuery("{select} WHERE ({indexed}, {RecordNo}) > (?, ?) ORDER BY {order} LIMIT ?"),
                       {anchor_.values.at(indexColumn_), anchor_.recordNo, pageRows});
    const bool last = rows.size() < pageRows;
    showRows(std::move(rows), last);
}

// ---- moving

void RecordCursor::refresh() {
    guarded([this] {
        flush();
        index_.clear();
        chooseOrder(-1);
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
    chooseOrder(columnIndex(info->column));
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
        QList<Row> rows = readRows(rowsQuery("{select} WHERE {indexed} = ? ORDER BY {order} LIMIT 1"), {key});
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

void RecordCursor::writeChangesThrough(ChangeWriter writer) {
    writer_ = std::move(writer);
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
    RecordChange change;
    change.table = &table_;
    change.recordNo = row.recordNo;
    if (const int key = keyColumn(); key >= 0) {
        change.keyColumn = table_.columns.at(key).name;
        change.key = row.values.at(key);
    }
    for (int column : std::as_const(columns)) {
        const QVariant stored = storedOf(column, pending_.value(column));
        // Only what was changed is written: a column another workstation saved meanwhile (the
        // Lock above all) keeps its value unless it was set here.
        if (stored == row.values.at(column) && stored.typeId() == row.values.at(column).typeId())
            continue;
        change.columns.append(table_.columns.at(column).name);
        change.read.append(row.values.at(column));
        change.written.append(stored);
    }
    if (change.columns.isEmpty())
        return;
    try {
        // No record to write to (another workstation deleted it) is not an error.
        if (writer_) {
            if (!writer_(change))
                return; // given up: the record keeps what it holds
        } else {
            change.write(*db_);
        }
    } catch (const StoreError& e) {
        if (e.kind() != StoreError::Kind::Duplicate)
            throw; // as it is: a refused save stays a SaveRefused
        throw duplicateError(e, withChange(row, change), QStringLiteral("was not saved"));
    }
    row = withChange(row, change);
    if (indexColumn_ >= 0 && change.columns.contains(table_.columns.at(indexColumn_).name))
        anchorOn(row); // the record moved in key order: the walk goes on from its new place
}

RecordCursor::Row RecordCursor::withChange(const Row& row, const RecordChange& change) const {
    Row changed = row;
    for (qsizetype i = 0; i < change.columns.size(); ++i)
        changed.values[columnIndex(change.columns.at(i))] = change.written.at(i);
    return changed;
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
        db_->exec(SqlText::statement("DELETE FROM {table} WHERE {RecordNo} = ?",
                                     {{"table", SqlText::quoted(table_.name)}}),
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
    emit changed();
}
