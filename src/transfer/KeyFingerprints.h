#pragma once

#include <QList>
#include <QStringView>

// The keys met so far in a file, each kept as a 64-bit fingerprint of its folded text with the
// line it was met on: 12 bytes a key, so a million keys take some 24 MB. Two keys of one
// fingerprint are taken for the same key; for two different keys that happens about once in
// 10^7 files of a million lines, and then the later line is refused (never written wrongly).
class KeyFingerprints {
public:
    KeyFingerprints();

    // The line `fold` was met on before; 0 when it was not, and then it is kept with `line`.
    qint64 seenOrAdd(QStringView fold, qint64 line);
    void clear();

private:
    void grow();

    QList<quint64> prints_;
    QList<quint32> lines_;
    qsizetype count_ = 0;
};
