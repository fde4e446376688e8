/*
 * Builds selection-list lines of the form "left | right", with the record's key as stored.
 * readStock and readVendors make one entry per row TableReader hands on; stock and vendors gather
 * those entries into a list.
 */
#include "store/ListEntries.h"

#include "store/Schema.h"
#include "store/TableReader.h"

namespace ListEntries {

namespace {

const QString separator = QStringLiteral(" | ");

// Cuts only U+0020 spaces, keeping tabs and other whitespace: "  A1 " gives "A1", and all spaces
// gives an empty view. The result views `text`, so it lives only as long as it.
QStringView withoutBlanks(QStringView text) {
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text[first] == u' ')
        ++first;
    while (end > first && text[end - 1] == u' ')
        --end;
    return text.sliced(first, end - first);
}

QString joined(QStringView left, QStringView right) {
    QString line;
    line.reserve(left.size() + separator.size() + right.size());
    line.append(left).append(separator).append(right);
    return line;
}

// Entries keep the order in which `read` hands them on.
QList<ListEntry> collected(const std::function<void(const Visitor&)>& read) {
    QList<ListEntry> entries;
    read([&entries](ListEntry&& entry) { entries.append(std::move(entry)); });
    return entries;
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

QString vendorEntry(const QString& addressLine1, const QString& supplierId) {
    return joined(addressLine1, supplierId);
}

// A set `supplier` keeps only the rows whose Supplier column matches it. The key stays StockRef as
// stored even when trimmed: ref " A1 " and description "Bolt " give text "A1 | Bolt" and key " A1
// ".
void readStock(Database& db, bool trimmed, const Visitor& visit, const std::optional<QString>& supplier) {
    TableQuery query(Schema::stock(), {QStringLiteral("StockRef"), QStringLiteral("Description")});
    if (supplier) {
        query.filterColumn = QStringLiteral("Supplier");
        query.filterValue = *supplier;
    }
    // The views last only for this call, so the key is copied with toString().
    TableReader::read(db, query, [&](const QStringView* texts) {
        const QStringView ref = texts[0];
        const QStringView description = texts[1];
        visit({trimmed ? joined(withoutBlanks(ref), withoutBlanks(description)) : joined(ref, description),
               ref.toString()});
    });
}

QList<ListEntry> stock(Database& db, bool trimmed, const std::optional<QString>& supplier) {
    return collected([&](const Visitor& visit) { readStock(db, trimmed, visit, supplier); });
}

void readVendors(Database& db, const Visitor& visit) {
    const TableQuery query(Schema::supplier(),
                           {QStringLiteral("SupplierID"), QStringLiteral("AddressLine1")});
    TableReader::read(db, query, [&](const QStringView* texts) {
        // AddressLine1 (texts[1]) is shown first though the query lists SupplierID first; the key
        // is SupplierID.
        visit({joined(texts[1], texts[0]), texts[0].toString()});
    });
}

QList<ListEntry> vendors(Database& db) {
    return collected([&](const Visitor& visit) { readVendors(db, visit); });
}

} // namespace ListEntries
