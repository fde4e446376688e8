#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

// How the help editor turns the help file into the text it edits and back.
namespace HelpEditorText {

// The largest help file the editor opens, in bytes.
inline constexpr qint64 sizeLimit = 65000;

// The editor's text for the lines of the file: lines joined by line ends, the last line
// without one (so the line end that closes the file is not part of the text).
QString fromLines(const QStringList& lines);
// The file's text for the editor's text: CR LF line ends, and one CR LF after the whole text.
QString toFileText(const QString& editorText);
// The size in bytes of the file Save writes for the editor's text (UTF-8, CR LF line ends and
// the closing CR LF): a text whose file would be larger than sizeLimit is not saved, since the
// editor could not open it again.
qint64 fileSize(const QString& editorText);
// The time as "hh:mm AM/PM": the hour on the 12-hour clock and the minutes, both two
// digits; 14:05 gives "02:05 PM", 00:30 gives "12:30 AM".
QString clockText(const QTime& time);

} // namespace HelpEditorText
