#pragma once

#include <QString>
#include <QStringList>

// The command line of the program: what a start asks for and the program folder it runs in.
//
//   (no option)      the program folder is the current folder, as it always was
//   --folder DIR     the program folder is DIR (relative to the current folder); it must exist
//   --user-folder    the program folder is the user's data folder for this program
//                    (QStandardPaths::AppDataLocation), created on first start; the desktop
//                    entry starts the program this way
//   --check-start    a diagnostic: show the main window, say so on stdout and quit
//   --check-database a diagnostic without a display: say whether the file system of the
//                    workstation's database keeps workstations apart (DatabaseCheck)
//   --import FILE    import a transfer file into the program folder's database, without a display
//                    (with --update, --dry-run, --create; ImportCommand)
//   --copy-database TARGET  copy the program folder's database into TARGET, without a display
//                    (CopyCommand)
//   --help, --version
//
// Deciding needs no display and no application object, so --help, --version and a wrong
// command line are answered before any window system is asked for.
namespace StartOptions {

enum class Action {
    Run,           // start in programFolder
    CheckDatabase, // examine the database of programFolder's settings (DatabaseCheck), no window
    PrintHelp,     // print text on stdout, exit 0
    PrintVersion,  // print text on stdout, exit 0
    Refuse,        // print text on stderr, exit refusedExitCode
    Import,        // import `importFile` into the database of programFolder, without a display
    CopyDatabase,  // copy the database of programFolder into `copyTarget`, without a display
};

// A command line that cannot be followed (unknown option, missing folder, two program folders).
inline constexpr int refusedExitCode = 2;

// Where the program folder can be.
struct Places {
    QString currentFolder; // the current folder at start
    QString userFolder;    // the user's data folder for this program; empty when none is known
};

struct Start {
    Action action = Action::Run;
    QString programFolder;   // Run, CheckDatabase: an existing folder
    bool checkStart = false; // Run: quit once the main window shows
    QString importFile;      // Import: the transfer file, as given
    bool update = false;     // Import: update changed records too
    bool dryRun = false;     // Import: check only, write nothing
    bool create = false;     // Import: create the database when there is none
    QString copyTarget;      // CopyDatabase: an absolute file path, or a server URI as given
    QString text;            // what to print for every other action, ending in a line end

    int exitCode() const { return action == Action::Refuse ? refusedExitCode : 0; }
};

// `arguments` as the program got them, its own name first. Creates the user folder when
// --user-folder asks for it and it is missing. The program's name and version in --help and
// --version are QCoreApplication's.
Start decide(const QStringList& arguments, const Places& places);

} // namespace StartOptions
