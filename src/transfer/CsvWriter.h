#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

class QIODevice;

// Writes the lines of a transfer file to a device that is open for writing: every value
// followed by ",", every line (the last one too) ended by CR LF, in UTF-8 without a byte-order
// mark. A value is written exactly as given, except that one holding a comma, a double quote,
// a CR or an LF is put in double quotes with each of its double quotes doubled, so that a
// reader of comma-separated files gets the value back whole (RFC 4180).
//
// The writer gathers its output and writes it in large pieces; finish() writes the rest. A
// failure of the device stops all further writing and is reported by errorString().
class CsvWriter {
public:
    explicit CsvWriter(QIODevice& device);
    CsvWriter(const CsvWriter&) = delete;
    CsvWriter& operator=(const CsvWriter&) = delete;

    void writeLine(const QStringView* values, qsizetype count);
    void writeLine(const QStringList& values);
    // Writes what is gathered. False when any write failed.
    bool finish();

    bool failed() const { return !error_.isEmpty(); }
    // Why writing failed; empty when it did not.
    QString errorString() const { return error_; }

private:
    void append(QStringView value);
    void writeOut();

    QIODevice& device_;
    QByteArray buffer_;
    QString error_;
};
