#pragma once

#include <QString>
#include <memory>

#include "shell/KeyPause.h"
#include "shell/MenuState.h"
#include "store/Clock.h"

class Prompter;
class SharingNotice;
class WindowRegistry;
class WorkstationPresence;

// Everything a window needs to know about the workstation it runs on, handed to every window:
// the program folder (taken once at start, never changed afterwards), the prompter, the
// coordinated menu entries, the open windows, the notices shown once a run and the clock. No globals: two
// workstations can live in one process, each with its own program folder.
class Workstation {
public:
    Workstation(QString programFolder, Prompter& prompter);
    ~Workstation();
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;

    const QString& programFolder() const { return programFolder_; }
    // A file of the program folder, with the platform's own separator.
    QString filePath(const QString& fileName) const;

    Prompter& prompter() const { return prompter_; }
    MenuState& menu() { return menu_; }
    WindowRegistry& windows() { return *windows_; }
    // Whether this run has examined the database's file system yet, and how it examines one.
    SharingNotice& sharingNotice() { return *sharingNotice_; }
    const Clock& clock() const { return clock_; }
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // This run in the register of workstations of its database.
    WorkstationPresence& presence() { return *presence_; }
    // Where the windows' key pauses come from (tests end them at will).
    KeyPauses& keyPauses() { return keyPauses_; }

private:
    QString programFolder_;
    Prompter& prompter_;
    MenuState menu_;
    std::unique_ptr<WindowRegistry> windows_;
    std::unique_ptr<SharingNotice> sharingNotice_;
    Clock clock_;
    KeyPauses keyPauses_;
    std::unique_ptr<WorkstationPresence> presence_;
};
