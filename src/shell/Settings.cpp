/*
 * Reads and writes the workstation's lock and database settings files through TextFile, reading
 * only their first line. A database file that cannot be read becomes one message and no location.
 */
#include "shell/Settings.h"

#include "shell/Prompter.h"
#include "shell/TextFile.h"
#include "shell/Workstation.h"

namespace Settings {

std::optional<QString> lockCharacters(const Workstation& ws) {
    const TextFile::LineResult read = TextFile::readFirstLine(ws.filePath(QString::fromLatin1(lockFileName)));
    // Missing and unreadable are alike here: either gives nullopt.
    if (!read.ok())
        return std::nullopt;
    return read.line;
}

DatabaseText databaseText(const Workstation& ws) {
    const TextFile::LineResult read =
        TextFile::readFirstLine(ws.filePath(QString::fromLatin1(databaseFileName)));
    // Only a missing file falls back to the default; a file that exists passes on its line and any
    // error.
    if (!read.exists)
        return {QString::fromLatin1(defaultDatabaseText), {}};
    return {read.line, read.error};
}

std::optional<DatabaseLocation> databaseLocation(const Workstation& ws) {
    const DatabaseText stored = databaseText(ws);
    if (!stored.error.isEmpty()) {
        ws.prompter().message(
            QStringLiteral("The database location could not be read, so the database cannot be found.\n%1\n"
                           "Set the database path again (Utilities, Set DOZazor Database Path).")
                .arg(stored.error),
            Prompter::OkExclamation);
        // The message is already shown, so callers need not report this nullopt again.
        return std::nullopt;
    }
    return DatabaseLocation::resolve(ws.programFolder(), stored.text);
}

FileResult writeLockCharacters(const Workstation& ws, const QString& characters) {
    return TextFile::writeLine(ws.filePath(QString::fromLatin1(lockFileName)), characters);
}

FileResult writeDatabaseText(const Workstation& ws, const QString& text) {
    return TextFile::writeLine(ws.filePath(QString::fromLatin1(databaseFileName)), text);
}

} // namespace Settings
