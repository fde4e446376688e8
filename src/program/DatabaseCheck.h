#pragma once

#include <QString>

class Workstation;

// --check-database: whether the file system of the workstation's database (as its VUDavarUdo.ini
// names it) keeps workstations apart, said as the notice of a window says it (FileSystems), with
// no display and no database opened.
namespace DatabaseCheck {

inline constexpr int keepsApartExitCode =
    0; // a disk of this computer, a share that passes locks on, a server
inline constexpr int mayNotKeepApartExitCode = 1; // or the file system could not be examined

struct Report {
    int exitCode = keepsApartExitCode;
    QString out; // the finding, for stdout
    QString err; // why there is none, for stderr
};

Report run(Workstation& ws);

} // namespace DatabaseCheck
