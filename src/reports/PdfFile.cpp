/*
 * Writes a PDF file front to back: begin() writes the header, reserve() hands out object numbers,
 * object() and stream() write numbered objects while recording each one's byte offset, and
 * finish() writes the cross-reference table from those offsets and the trailer. The count of bytes
 * written is where the offsets come from, so every byte goes through write(). After the first
 * short write nothing more is written.
 */
#include "reports/PdfFile.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

PdfFile::PdfFile(QIODevice& device) : device_(device) {}

void PdfFile::write(const char* bytes, qsizetype size) {
    if (failed_)
        return;
    if (device_.write(bytes, size) != size) {
        failed_ = true;
        return;
    }
    written_ += size;
}

void PdfFile::write(const QByteArray& bytes) {
    write(bytes.constData(), bytes.size());
}

void PdfFile::begin() {
    // The second line's bytes above 127 tell a reader the file holds binary data.
    write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
}

int PdfFile::reserve() {
    offsets_.push_back(-1);
    return int(offsets_.size() - 1);
}

void PdfFile::object(int number, const QByteArray& body) {
    // The table must point at the "obj" line, so the offset is taken before it is written.
    offsets_[std::size_t(number)] = written_;
    write(QByteArray::number(number) + " 0 obj\n");
    write(body);
    write("\nendobj\n");
}

void PdfFile::stream(int number, const QByteArray& dictionary, const QByteArray& data, bool compress) {
    QByteArray body = data;
    QByteArray entries = dictionary;
    if (compress) {
        // A zlib stream, as FlateDecode reads it (qCompress puts the length before it), at the
        // fastest level: the pages of a long report are many and alike.
        body = qCompress(data, 1);
        // Fewer than 4 bytes leaves no length prefix to strip, and the stream is given up as a
        // failure.
        if (body.size() < 4) {
            failed_ = true;
            return;
        }
        body.remove(0, 4);
        entries += " /Filter /FlateDecode";
    }
    offsets_[std::size_t(number)] = written_;
    write(QByteArray::number(number) + " 0 obj\n<<" + entries + " /Length " +
          QByteArray::number(body.size()) + ">>\nstream\n");
    write(body);
    write("\nendstream\nendobj\n");
}

void PdfFile::finish(int root, int info) {
    const qint64 start = written_;
    QByteArray table =
        "xref\n0 " + QByteArray::number(qsizetype(offsets_.size())) + "\n0000000000 65535 f \n";
    for (std::size_t number = 1; number < offsets_.size(); ++number) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n",
                      static_cast<long long>(std::max<qint64>(0, offsets_[number])));
        // Every entry is exactly 20 bytes, 10 + 1 + 5 + 1 + 1 + 1 + 1: offset 1234 gives
        // "0000001234 00000 n \n".
        table.append(entry, 20);
    }
    write(table);
    write("trailer\n<< /Size " + QByteArray::number(qsizetype(offsets_.size())) + " /Root " +
          QByteArray::number(root) + " 0 R /Info " + QByteArray::number(info) + " 0 R >>\nstartxref\n" +
          QByteArray::number(start) + "\n%%EOF\n");
}

QByteArray PdfFile::textString(const QString& text) {
    QByteArray hex = "<FEFF";
    for (const QChar c : text) {
        char unit[5];
        // Each UTF-16 unit becomes four hex digits, so "A" gives "<FEFF0041>"; a character beyond
        // the first plane arrives as its two surrogate units.
        std::snprintf(unit, sizeof unit, "%04X", unsigned(c.unicode()));
        hex.append(unit, 4);
    }
    return hex + '>';
}

void PdfFile::appendNumber(QByteArray& out, double value) {
    // Rounds to tenths first: 12.34 gives 123 and "12.3", 2.0 gives 20 and "2".
    appendTenths(out, std::llround(value * 10));
}

void PdfFile::appendTenths(QByteArray& out, long long tenths) {
    const long long whole = tenths / 10;
    const long long tenth = tenths % 10;
    char digits[24];
    char* end = digits;
    // Integer division drops the sign of a value above -1: -5 tenths gives whole 0, so the '-' is
    // written here and the result is "-0.5"; -15 gives whole -1 and "-1.5", the tenth's sign
    // removed below.
    if (tenths < 0 && whole == 0)
        *end++ = '-';
    end = std::to_chars(end, digits + sizeof digits, whole).ptr;
    if (tenth != 0) {
        *end++ = '.';
        *end++ = char('0' + (tenth < 0 ? -tenth : tenth));
    }
    out.append(digits, end - digits);
}
