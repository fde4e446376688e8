#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

#include "shell/FileResult.h"

class QFile;

// Plain text files of the program folder (settings, help, hand-off files).
//
// Reading: only regular files are read (a named pipe, a device or a folder is reported, never
// waited on), and never more than the caller's limit. UTF-8, or Windows-1252 when the bytes are
// not valid UTF-8 (files written on older workstations), a UTF-8 byte-order mark dropped either
// way; lines end at CR LF, LF or a lone CR. Writing: UTF-8 with CR LF line ends, written whole
// to a temporary file in the same folder and renamed over the target, so a failed write leaves
// the old file as it was.
namespace TextFile {

// The longest first line of a one-line file (settings, hand-off files) that is read, in bytes.
inline constexpr qsizetype firstLineLimit = 64 * 1024;

struct ReadResult {
    bool exists = false;   // false: no such file (lines is empty)
    QStringList lines;     // a 0-byte file has no lines
    QString error;         // not empty when the file exists but was not read: names the file and why
    bool tooLarge = false; // it was not read because it is larger than the limit (error says so)
};

struct LineResult {
    bool exists = false; // false: no such file (line is empty)
    QString line;        // the first line without its line end; "" for an empty file
    QString error;       // as ReadResult::error; also set for a first line beyond firstLineLimit
    bool ok() const { return exists && error.isEmpty(); }
};

// `bytes` read as Windows-1252, one character per byte.
QString decodeWindows1252(QByteArrayView bytes);
// Opens `path` for reading as the reads here do: only a regular file, never waiting on a named
// pipe or a device. Done when `file` is open; else why not, naming the file.
FileResult openRegular(const QString& path, QFile& file);
// The text of `bytes` in one encoding: UTF-8 when they are valid UTF-8, else Windows-1252.
QString decode(QByteArrayView bytes);
// The lines of `bytes`, decoded as decode() does.
QStringList lines(QByteArrayView bytes);
// The first line of a file that starts with `head`, decoded as decode() does; nullopt when it
// does not end within its first firstLineLimit bytes (`head` holds more than that then).
std::optional<QString> firstLine(QByteArrayView head);

// Reads the whole file, when it is a regular file of at most `maxBytes` bytes.
ReadResult read(const QString& path, qint64 maxBytes);
// Reads only as much of the file as its first line needs (at most firstLineLimit bytes).
LineResult readFirstLine(const QString& path);

// Writes `text` as it stands (callers put the CR LF pairs in). Not done: a message naming the
// file and what went wrong.
FileResult writeWhole(const QString& path, const QString& text);
// Writes one line followed by CR LF.
FileResult writeLine(const QString& path, const QString& line);

} // namespace TextFile
