#include "shell/Workstation.h"

#include <QDir>

Workstation::Workstation(QString programFolder, Prompter& prompter)
    : programFolder_(QDir::toNativeSeparators(programFolder)), prompter_(prompter), windows_(*this) {}

QString Workstation::filePath(const QString& fileName) const {
    // A drive root ("C:\", "/") already ends in a separator: add none of our own.
    if (programFolder_.endsWith(QDir::separator()))
        return programFolder_ + fileName;
    return programFolder_ + QDir::separator() + fileName;
}
