/*
 * Owns one workstation's services and builds paths of files in its program folder.
 */
#include "shell/Workstation.h"

#include <QDir>

#include "shell/SharingNotice.h"
#include "shell/WindowRegistry.h"
#include "shell/WorkstationPresence.h"

// presence_ is the last member, so it is destroyed first, while the clock its end() reads still
// exists.
Workstation::Workstation(QString programFolder, Prompter& prompter)
    : programFolder_(QDir::toNativeSeparators(programFolder)), prompter_(prompter),
      windows_(std::make_unique<WindowRegistry>(*this)), sharingNotice_(std::make_unique<SharingNotice>()),
      presence_(std::make_unique<WorkstationPresence>(*this)) {}

Workstation::~Workstation() = default;

QString Workstation::filePath(const QString& fileName) const {
    // A drive root ("C:\", "/") already ends in a separator: add none of our own.
    if (programFolder_.endsWith(QDir::separator()))
        return programFolder_ + fileName;
    // Example: folder C:\Prog and file x.ini give C:\Prog\x.ini.
    return programFolder_ + QDir::separator() + fileName;
}
