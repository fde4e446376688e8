#pragma once

#include <QSet>
#include <QString>
#include <functional>

#include "store/DatabaseLocation.h"
#include "store/sqlite/FileSystems.h"

class Prompter;

// The notice that a database file is on a file system that may not keep workstations apart
// (FileSystems): shown by the first window that opens the database in a run, once, with OK; the
// work goes on. Each workstation keeps its own, so the run is the workstation's.
class SharingNotice {
public:
    using Examine = std::function<FileSystems::Examined(const QString& path)>;

    SharingNotice() : examine_(FileSystems::examine) {}
    // Tests put a file system of their choosing in place of the real one.
    void setExamine(Examine examine) { examine_ = std::move(examine); }

    // The file system that holds the database file at `path`.
    FileSystems::Examined examine(const QString& path) const { return examine_(path); }
    // Examines the file system of the database just opened at `location`, the first time in this run,
    // and shows the notice through `prompter` when it may not keep workstations apart. A database on a
    // server has no file system of ours; one that cannot be examined is not reported, as the file opened.
    void afterOpening(const DatabaseLocation& location, Prompter& prompter);

private:
    Examine examine_;
    QSet<QString> examined_;
};
