#include "store/TableDigest.h"

#include <QHashFunctions>
#include <cstring>
#include <iterator>

#include "store/Schema.h"

namespace {

// Two independent hashes of each record make the 128 bits of the digest.
constexpr size_t seeds[2] = {0x9e3779b97f4a7c15ULL, 0xc2b2ae3d27d4eb4fULL};

template <typename Buffer, typename T> void appendBits(Buffer& buffer, T value) {
    char16_t units[sizeof(T) / sizeof(char16_t)];
    std::memcpy(units, &value, sizeof(T));
    buffer.append(units, qsizetype(std::size(units)));
}

} // namespace

TableDigest::TableDigest(const TableInfo& table) {
    for (const ColumnInfo& column : table.columns)
        isNumber_.append(column.type == ColumnType::Number);
}

void TableDigest::add(qint64 recordNo, const Engine::Row& row) {
    // Each value behind its length, so no two records of different values read alike.
    record_.clear();
    appendBits(record_, recordNo);
    for (qsizetype i = 0; i < isNumber_.size(); ++i) {
        const int column = int(i) + 1;
        if (isNumber_.at(i) && row.isNumber(column)) {
            record_.append(u'#');
            appendBits(record_, row.number(column));
            continue;
        }
        const QStringView text = row.text(column);
        appendBits(record_, qint64(text.size()));
        record_.append(text.utf16(), text.size());
    }
    const auto* bytes = record_.constData();
    const size_t size = size_t(record_.size()) * sizeof(char16_t);
    // A sum is the same whatever order the records are added in, and counts a record twice if it
    // is there twice.
    sum_[0] += qHashBits(bytes, size, seeds[0]);
    sum_[1] += qHashBits(bytes, size, seeds[1]);
    ++count_;
}
