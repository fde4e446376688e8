#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

// Reads the lines of a transfer file from a device open for reading, one line (record) at a
// time, never the whole file at once: the writer's twin (CsvWriter).
//
// Encoding: a UTF-8 byte-order mark is dropped; a file that is valid UTF-8 throughout is read as
// UTF-8, any other as Windows-1252 (the rule of the program's text files, TextFile). Values are
// read by RFC 4180: separated by commas; a value in double quotes may hold commas, line breaks
// and doubled quotes; a value that does not start with a quote is taken as it stands, quotes and
// all, so an unquoted file reads correctly whenever no value holds a comma. Lines end at CR LF
// or LF (a lone CR is part of a value); the last line may lack its end; empty lines are skipped.
class TransferReader {
public:
    // The longest line that is read into values, in bytes; a longer one is passed over whole.
    static constexpr qsizetype lineLimit = 1024 * 1024;

    enum class Encoding { Utf8, Windows1252 };

    struct Record {
        qint64 line = 0;     // the line of the file the record starts on, from 1
        QStringList values;  // empty when `problem` says the line could not be read
        bool quoted = false; // at least one value stood in double quotes
        QString problem;     // why the line is not what a transfer file holds; empty when it is
    };

    explicit TransferReader(QIODevice& device);

    // Reads the device through once for its encoding and goes back to its start. False when it
    // cannot be read (errorString says why); the device must allow going back (a file).
    bool open();
    Encoding encoding() const { return encoding_; }
    // The next record; false at the end of the device, or when reading failed (errorString).
    bool next(Record& record);
    // Why reading failed; empty when it did not.
    const QString& errorString() const { return error_; }
    // How much of the device has been read, in bytes.
    qint64 position() const { return consumed_; }

private:
    bool fill();
    bool atEnd();
    void endValue(Record& record);
    // The bytes from the reader's place on that cannot end a value (outside quotes: no comma or
    // line end; inside: no quote) and are in the buffer already.
    qsizetype ordinaryRun(bool quoted) const;
    // Takes `run` bytes of the buffer into the value.
    void take(qsizetype run);
    QString decoded(const QByteArray& bytes) const;
    void decodeInto(QString& out) const;

    QIODevice& device_;
    Encoding encoding_ = Encoding::Utf8;
    QString error_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    bool deviceDone_ = false;
    qint64 consumed_ = 0;
    qint64 line_ = 1; // the line the reader stands on
    QByteArray value_;
    qsizetype recordBytes_ = 0;
    qsizetype valueCount_ = 0; // values of the record read so far
    bool tooLong_ = false;
};

// True when `bytes` are valid UTF-8 (the decoder's rule: no overlong forms, no surrogates,
// nothing above U+10FFFF). `state` carries an unfinished character from one piece to the next:
// start with 0; the whole is valid when every piece is and the last leaves `state` at 0.
bool validUtf8(const char* bytes, qsizetype size, int& state);
