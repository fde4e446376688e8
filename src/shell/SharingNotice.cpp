/*
 * Warns once per run for each database file, keyed by its absolute path, when its file system may
 * not keep workstations apart.
 */
#include "shell/SharingNotice.h"

#include <QFileInfo>

#include "shell/Prompter.h"

void SharingNotice::afterOpening(const DatabaseLocation& location, Prompter& prompter) {
    if (!location.isFile())
        return;
    const QString path = QFileInfo(location.text()).absoluteFilePath();
    if (examined_.contains(path))
        return;
    // Marked before examining, so a file whose examination fails is not tried again.
    examined_.insert(path);
    const FileSystems::Examined examined = examine(location.text());
    if (examined.ok() && examined.finding.sharing == FileSystems::Sharing::MayNotKeepApart)
        prompter.message(FileSystems::findingText(location.shown(), examined.finding),
                         Prompter::OkExclamation);
}
