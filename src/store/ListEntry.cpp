/*
 * Builds the shown text of stock and vendor list entries by joining two columns with " | ",
 * trimming only spaces at both ends when asked; the key is kept as stored.
 */
#include "store/ListEntry.h"

namespace {

const QString separator = QStringLiteral(" | ");

QStringView withoutBlanks(QStringView text) {
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text[first] == u' ')
        ++first;
    // Stops at `first`, so an all-space text gives an empty view: for "   " the first loop ends at
    // 3 and this loop never runs.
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

} // namespace

QString trimBlanks(const QString& text) {
    return withoutBlanks(text).toString();
}

ListEntry ListEntry::stock(const QString& stockRef, const QString& description, bool trimmed) {
    if (trimmed)
        return {joined(withoutBlanks(stockRef), withoutBlanks(description)), stockRef, {}};
    return {joined(stockRef, description), stockRef, {}};
}

ListEntry ListEntry::vendor(const QString& addressLine1, const QString& supplierId) {
    return {joined(addressLine1, supplierId), supplierId, addressLine1};
}
