#include "utilities/AboutBox.h"

#include "shell/Prompter.h"
#include "shell/ShippedFiles.h"
#include "shell/TextFile.h"
#include "shell/Workstation.h"

namespace AboutBox {

void show(Workstation& ws) {
    const QString path = ws.filePath(QString::fromLatin1(projectFileName));
    const TextFile::ReadResult read =
        TextFile::read(ShippedFiles::locate(ws, QString::fromLatin1(projectFileName)), sizeLimit);
    if (!read.exists) {
        ws.prompter().message(
            QStringLiteral(
                "The program's description %1 was not found, so its title and version cannot be shown.")
                .arg(path),
            Prompter::OkExclamation);
        return;
    }
    if (!read.error.isEmpty()) {
        ws.prompter().message(
            QStringLiteral("The program's description could not be read.\n%1").arg(read.error),
            Prompter::OkExclamation);
        return;
    }
    const Text about = compose(read.lines);
    // A message box would show LF and CR as two line breaks, a blank line after every detail:
    // shown, each detail takes one line.
    QString shown = about.text;
    shown.replace(QLatin1String(lineSeparator), QLatin1String("\n"));
    ws.prompter().message(shown, Prompter::Ok, about.title);
}

} // namespace AboutBox
