/*
 * Keeps an open-addressing hash table: each key's 64-bit fingerprint sits in prints_, and the line
 * it was first met on sits at the same slot of lines_. A print of 0 marks a free slot. seenOrAdd
 * hashes the folded key and probes linearly from the key's home slot. It either returns the stored
 * line or fills the first free slot it meets.
 */
#include "transfer/KeyFingerprints.h"

#include <QHashFunctions>
#include <limits>

namespace {

constexpr qsizetype firstSize = 1024;
constexpr size_t seed = 0x9e3779b97f4a7c15ULL;

quint64 fingerprint(QStringView fold) {
    quint64 print = qHash(fold, seed);
    // A second, independent half where size_t is narrower than 64 bits.
    if constexpr (sizeof(size_t) < sizeof(quint64))
        print = (print << 32) ^ qHash(fold, size_t(0x85ebca6b));
    // A hash of 0 becomes 1, so a stored key never reads as a free slot.
    return print == 0 ? 1 : print; // 0 marks a free slot
}

} // namespace

KeyFingerprints::KeyFingerprints() {
    clear();
}

void KeyFingerprints::clear() {
    prints_ = QList<quint64>(firstSize, 0);
    lines_ = QList<quint32>(firstSize, 0);
    count_ = 0;
}

qint64 KeyFingerprints::seenOrAdd(QStringView fold, qint64 line) {
    // Grows before inserting, so a free slot always ends the probe. With 1024 slots, count_ 767
    // gives 768*4 = 3072, which is not above 3072, so nothing grows; count_ 768 doubles the table
    // to 2048.
    if ((count_ + 1) * 4 > prints_.size() * 3)
        grow();
    const quint64 print = fingerprint(fold);
    const qsizetype mask = prints_.size() - 1;
    for (qsizetype at = qsizetype(print) & mask;; at = (at + 1) & mask) {
        if (prints_.at(at) == print)
            return lines_.at(at);
        if (prints_.at(at) == 0) {
            prints_[at] = print;
            lines_[at] = quint32(std::min<qint64>(line, std::numeric_limits<quint32>::max()));
            ++count_;
            return 0;
        }
    }
}

void KeyFingerprints::grow() {
    const QList<quint64> prints = std::move(prints_);
    const QList<quint32> lines = std::move(lines_);
    prints_ = QList<quint64>(prints.size() * 2, 0);
    lines_ = QList<quint32>(prints.size() * 2, 0);
    const qsizetype mask = prints_.size() - 1;
    for (qsizetype i = 0; i < prints.size(); ++i) {
        if (prints.at(i) == 0)
            continue;
        qsizetype at = qsizetype(prints.at(i)) & mask;
        while (prints_.at(at) != 0)
            at = (at + 1) & mask;
        prints_[at] = prints.at(i);
        lines_[at] = lines.at(i);
    }
}
