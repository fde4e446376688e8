#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Plain text files of the program folder (settings, help, hand-off files).
//
// Reading: UTF-8, or Windows-1252 when the bytes are not valid UTF-8 (files written on older
// workstations); lines end at CR LF, LF or a lone CR. Writing: UTF-8 with CR LF line ends,
// written whole to a temporary file in the same folder and renamed over the target, so a
// failed write leaves the old file as it was.
namespace TextFile {

struct ReadResult {
    bool exists = false; // false: no such file (lines is empty)
    QStringList lines;   // a 0-byte file has no lines
    QString error;       // not empty when the file exists but could not be read
};

QString decode(const QByteArray& bytes);
ReadResult read(const QString& path);
// The first line without its line end; nullopt when the file is missing or unreadable.
// An empty file reads as "".
std::optional<QString> readFirstLine(const QString& path);

// Writes `text` as it stands (callers put the CR LF pairs in). Returns an empty string on
// success, else a message naming the file and what went wrong.
QString writeWhole(const QString& path, const QString& text);
// Writes one line followed by CR LF.
QString writeLine(const QString& path, const QString& line);

} // namespace TextFile
