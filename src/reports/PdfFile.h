#pragma once

#include <QByteArray>
#include <QIODevice>
#include <vector>

// The objects of a PDF file, written one after another to a device, and the cross-reference
// table and trailer that end it. Objects are numbered when reserved, so that one can refer to
// another written later. A write that fails is remembered: failed() then stays true.
class PdfFile {
public:
    explicit PdfFile(QIODevice& device);

    // Writes the file's header.
    void begin();
    // A new object number.
    int reserve();
    // Writes object `number` (reserved) as `body`, a dictionary, array or other value.
    void object(int number, const QByteArray& body);
    // Writes object `number` as a stream of `data` with `dictionary`'s entries (between "<<"
    // and ">>", without /Length), compressed when `compress`.
    void stream(int number, const QByteArray& dictionary, const QByteArray& data, bool compress = true);
    // Writes the cross-reference table and the trailer naming `root` (the catalog) and `info`.
    void finish(int root, int info);

    bool failed() const { return failed_; }

    // `text` as a PDF text string: UTF-16BE with its byte order mark, in hex.
    static QByteArray textString(const QString& text);
    // `value` with at most one decimal, as a content stream writes numbers.
    static void appendNumber(QByteArray& out, double value);
    // A number of tenths, `tenths`, the same way.
    static void appendTenths(QByteArray& out, long long tenths);

private:
    void write(const QByteArray& bytes);
    void write(const char* bytes, qsizetype size);

    QIODevice& device_;
    qint64 written_ = 0;
    std::vector<qint64> offsets_{0}; // of each object by number; object 0 is the free list's head
    bool failed_ = false;
};
