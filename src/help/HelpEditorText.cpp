/*
 * Converts between the help file's lines and the editor's text, counts the bytes a save would
 * write, and formats the save time shown in the caption.
 */
#include "help/HelpEditorText.h"

namespace HelpEditorText {

QString fromLines(const QStringList& lines) {
    return lines.join(QLatin1Char('\n'));
}

QString toFileText(const QString& editorText) {
    QString text = editorText;
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text + QLatin1String("\r\n");
}

qint64 fileSize(const QString& editorText) {
    return toFileText(editorText).toUtf8().size();
}

QString clockText(const QTime& time) {
    // Hours 0 and 12 both become 12, so midnight reads 12 AM and noon 12 PM.
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const auto twoDigits = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return twoDigits(hour) + QLatin1Char(':') + twoDigits(time.minute()) +
           (time.hour() < 12 ? QLatin1String(" AM") : QLatin1String(" PM"));
}

} // namespace HelpEditorText
