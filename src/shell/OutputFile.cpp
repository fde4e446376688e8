#include "shell/OutputFile.h"

#include <QFileInfo>

#include "store/Database.h"

namespace OutputFile {

bool isDatabaseFile(const QString& path, const Database& db) {
    if (!db.location().isFile())
        return false;
    const QString target = QFileInfo(path).canonicalFilePath();
    return !target.isEmpty() && target == QFileInfo(db.location().text()).canonicalFilePath();
}

} // namespace OutputFile
