#include "shell/Settings.h"

#include <QDir>

#include "shell/TextFile.h"
#include "shell/Workstation.h"

namespace {

// True for a text that names a place by itself: a drive letter and ":" (the old rule: the
// second character is ":"; a lone ":" counts too), a network path ("\\server\share") or a
// path from the root ("/srv/data.mdb", "//server/share").
bool isAbsolute(const QString& text) {
    const QString firstTwo = text.left(2);
    if (!firstTwo.isEmpty() && firstTwo.back() == u':')
        return true;
    return text.startsWith(QStringLiteral("\\\\")) || text.startsWith(u'/');
}

} // namespace

namespace Settings {

std::optional<QString> lockCharacters(const Workstation& ws) {
    return TextFile::readFirstLine(ws.filePath(QString::fromLatin1(lockFileName)));
}

QString databaseText(const Workstation& ws) {
    return TextFile::readFirstLine(ws.filePath(QString::fromLatin1(databaseFileName)))
        .value_or(QString::fromLatin1(defaultDatabaseText));
}

QString databaseLocation(const QString& programFolder, const QString& storedText) {
    if (isAbsolute(storedText))
        return storedText;
    QString folder = QDir::toNativeSeparators(programFolder);
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder + storedText;
}

QString databaseLocation(const Workstation& ws) {
    return databaseLocation(ws.programFolder(), databaseText(ws));
}

QString writeLockCharacters(const Workstation& ws, const QString& characters) {
    return TextFile::writeLine(ws.filePath(QString::fromLatin1(lockFileName)), characters);
}

QString writeDatabaseText(const Workstation& ws, const QString& text) {
    return TextFile::writeLine(ws.filePath(QString::fromLatin1(databaseFileName)), text);
}

} // namespace Settings
