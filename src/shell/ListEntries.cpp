/*
 * Builds selection-list lines from the Stock and Supplier tables. A generic reader runs one
 * unsorted SELECT of a key and one other column, quoting every name, and passes each row's two
 * texts to a formatter that joins them with the separator. The single-entry functions use the same
 * join, so a line made for one record matches the line read for it from the table.
 */
#include "shell/ListEntries.h"

#include "store/Database.h"
#include "store/Engine.h"
#include "store/SqlText.h"

namespace {

const QString separator = QStringLiteral(" | ");

// Reads the key column and one more column of every record: the whole table in one query,
// without sorting (the list sorts its lines itself).
template <typename MakeText>
QList<KeyedListModel::Line> readLines(Database& db, const char* table, const char* key, const char* other,
                                      MakeText makeText) {
    const QString sql = QStringLiteral("SELECT %1, %2 FROM %3")
                            .arg(SqlText::quoted(QLatin1String(key)), SqlText::quoted(QLatin1String(other)),
                                 SqlText::quoted(QLatin1String(table)));
    QList<KeyedListModel::Line> lines;
    db.engine().readTextRows(
        db.connection(), sql, 2,
        [&](const QStringView* columns) {
            // The key is the first column as stored, never trimmed, so a key taken from a line
            // still matches the table when the shown text is trimmed.
            lines.append({makeText(columns[0], columns[1]), columns[0].toString()});
        },
        db.location());
    return lines;
}

} // namespace

namespace ListEntries {

namespace {

QStringView withoutBlanks(QStringView text) {
    qsizetype first = 0;
    qsizetype end = text.size();
    // Only the space character counts, unlike QString::trimmed, so tabs stay; an all-blank "  "
    // leaves first and end both at 2 and gives an empty view.
    while (first < end && text[first] == u' ')
        ++first;
    while (end > first && text[end - 1] == u' ')
        --end;
    return text.sliced(first, end - first);
}

QString joined(QStringView left, QStringView right) {
    QString line;
    // Reserved once for both parts and the separator, so the appends do not reallocate.
    line.reserve(left.size() + separator.size() + right.size());
    line.append(left).append(separator).append(right);
    return line;
}

} // namespace

QString trimBlanks(const QString& text) {
    return withoutBlanks(text).toString();
}

QString stockEntry(const QString& stockRef, const QString& description, bool trimmed) {
    if (trimmed)
        return joined(withoutBlanks(stockRef), withoutBlanks(description));
    return joined(stockRef, description);
}

QList<KeyedListModel::Line> stockLines(Database& db, bool trimmed) {
    return readLines(db, "Stock", "StockRef", "Description",
                     [trimmed](QStringView ref, QStringView description) {
                         return trimmed ? joined(withoutBlanks(ref), withoutBlanks(description))
                                        : joined(ref, description);
                     });
}

QString vendorEntry(const QString& addressLine1, const QString& supplierId) {
    return joined(addressLine1, supplierId);
}

QList<KeyedListModel::Line> vendorLines(Database& db) {
    return readLines(db, "Supplier", "SupplierID", "AddressLine1",
                     [](QStringView id, QStringView address) { return joined(address, id); });
}

} // namespace ListEntries
