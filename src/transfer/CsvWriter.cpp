#include "transfer/CsvWriter.h"

#include <QIODevice>

namespace {

// Output is handed to the device in pieces of about this size.
constexpr qsizetype pieceSize = 64 * 1024;

bool needsQuotes(QStringView value) {
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'"' || u == u'\r' || u == u'\n')
            return true;
    }
    return false;
}

// UTF-8 of `value` at `out`, quotes doubled when `quoted`; returns the end. `out` has room for
// three bytes per UTF-16 unit. A surrogate without its partner is no character and becomes
// U+FFFD.
char* encode(QStringView value, bool quoted, char* out) {
    const char16_t* p = value.utf16();
    const char16_t* const end = p + value.size();
    while (p != end) {
        const char32_t u = *p++;
        if (u < 0x80) {
            *out++ = char(u);
            if (quoted && u == u'"')
                *out++ = '"';
            continue;
        }
        if (u < 0x800) {
            *out++ = char(0xC0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3F));
            continue;
        }
        char32_t code = u;
        if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
            code = QChar::surrogateToUcs4(char16_t(u), *p++);
            *out++ = char(0xF0 | (code >> 18));
            *out++ = char(0x80 | ((code >> 12) & 0x3F));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
            continue;
        }
        if (QChar::isSurrogate(u))
            code = QChar::ReplacementCharacter;
        *out++ = char(0xE0 | (code >> 12));
        *out++ = char(0x80 | ((code >> 6) & 0x3F));
        *out++ = char(0x80 | (code & 0x3F));
    }
    return out;
}

} // namespace

CsvWriter::CsvWriter(QIODevice& device) : device_(device) {
    buffer_.reserve(pieceSize + 1024);
}

void CsvWriter::writeLine(const QStringView* values, qsizetype count) {
    if (failed())
        return;
    for (qsizetype i = 0; i < count; ++i)
        append(values[i]);
    buffer_.append("\r\n", 2);
    if (buffer_.size() >= pieceSize)
        writeOut();
}

void CsvWriter::writeLine(const QStringList& values) {
    QList<QStringView> views;
    views.reserve(values.size());
    for (const QString& value : values)
        views.append(value);
    writeLine(views.constData(), views.size());
}

void CsvWriter::append(QStringView value) {
    const bool quoted = needsQuotes(value);
    const qsizetype start = buffer_.size();
    // At most three bytes per unit (a doubled quote takes two), two quotes and the comma.
    buffer_.resize(start + 3 * value.size() + 3);
    char* out = buffer_.data() + start;
    if (quoted)
        *out++ = '"';
    out = encode(value, quoted, out);
    if (quoted)
        *out++ = '"';
    *out++ = ',';
    buffer_.resize(out - buffer_.constData());
}

void CsvWriter::writeOut() {
    if (buffer_.isEmpty() || failed())
        return;
    const qint64 written = device_.write(buffer_);
    if (written != buffer_.size()) {
        error_ = device_.errorString();
        if (error_.isEmpty())
            error_ = QStringLiteral("only part of the data could be written");
    }
    buffer_.resize(0); // keeps its room for the next piece
}

bool CsvWriter::finish() {
    writeOut();
    return !failed();
}
