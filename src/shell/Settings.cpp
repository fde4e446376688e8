#include "shell/Settings.h"

#include "shell/TextFile.h"
#include "shell/Workstation.h"

namespace Settings {

std::optional<QString> lockCharacters(const Workstation& ws) {
    return TextFile::readFirstLine(ws.filePath(QString::fromLatin1(lockFileName)));
}

QString databaseText(const Workstation& ws) {
    return TextFile::readFirstLine(ws.filePath(QString::fromLatin1(databaseFileName)))
        .value_or(QString::fromLatin1(defaultDatabaseText));
}

DatabaseLocation databaseLocation(const Workstation& ws) {
    return DatabaseLocation::resolve(ws.programFolder(), databaseText(ws));
}

QString writeLockCharacters(const Workstation& ws, const QString& characters) {
    return TextFile::writeLine(ws.filePath(QString::fromLatin1(lockFileName)), characters);
}

QString writeDatabaseText(const Workstation& ws, const QString& text) {
    return TextFile::writeLine(ws.filePath(QString::fromLatin1(databaseFileName)), text);
}

} // namespace Settings
