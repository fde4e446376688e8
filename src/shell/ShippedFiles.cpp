/*
 * Finds the file a workstation reads, trying the program folder's own copy, then the installed
 * shipped-files folder, then the copy built into the program as a resource.
 */
#include "shell/ShippedFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "shell/Workstation.h"

// Set by the build: the install's shipped-files folder as seen from its program folder.
#ifndef IC_SHIPPED_FILES_FROM_PROGRAM
#define IC_SHIPPED_FILES_FROM_PROGRAM "../share/inventory-control"
#endif

namespace ShippedFiles {

QString installedFolder() {
    // applicationDirPath needs the application object; without it the installed folder is skipped.
    if (QCoreApplication::instance() == nullptr)
        return {};
    // cleanPath folds the relative part, so a program in "/opt/x/bin" gives
    // "/opt/x/share/inventory-control".
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QStringLiteral(IC_SHIPPED_FILES_FROM_PROGRAM));
}

QString path(const QString& fileName, const QString& installedFolder) {
    if (!installedFolder.isEmpty()) {
        const QString installed = QDir(installedFolder).filePath(fileName);
        // Only a regular file there counts; otherwise the built-in resource path is returned.
        if (QFileInfo(installed).isFile())
            return installed;
    }
    return QStringLiteral(":/shipped/") + fileName;
}

QString path(const QString& fileName) {
    return path(fileName, installedFolder());
}

QString locate(const Workstation& ws, const QString& fileName, const QString& installedFolder) {
    const QString own = ws.filePath(fileName);
    return QFileInfo::exists(own) ? own : path(fileName, installedFolder);
}

QString locate(const Workstation& ws, const QString& fileName) {
    return locate(ws, fileName, installedFolder());
}

} // namespace ShippedFiles
