#pragma once

// What the fuzz targets share: the input as text, and a check that stops the run with a
// message when a property of the code under test does not hold.

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "shell/TextFile.h"

inline QByteArrayView bytesOf(const std::uint8_t* data, std::size_t size) {
    return QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The input as a user or a file would give it: decoded as the program decodes its text files.
inline QString textOf(const std::uint8_t* data, std::size_t size) {
    return TextFile::decode(bytesOf(data, size));
}

// The input cut in two at its first zero byte (none: all of it is the first part).
inline std::pair<QString, QString> twoTextsOf(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes = bytesOf(data, size);
    const qsizetype zero = bytes.indexOf('\0');
    if (zero < 0)
        return {TextFile::decode(bytes), QString()};
    return {TextFile::decode(bytes.first(zero)), TextFile::decode(bytes.sliced(zero + 1))};
}

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
