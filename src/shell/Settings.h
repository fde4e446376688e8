#pragma once

#include <QString>
#include <optional>

#include "shell/FileResult.h"
#include "store/DatabaseLocation.h"

class Workstation;

// The workstation's two one-line settings files in the program folder. Only their first line
// is read, and only up to TextFile::firstLineLimit bytes: a longer line is no setting.
namespace Settings {

inline constexpr auto lockFileName = "RURadi.ini";
inline constexpr auto databaseFileName = "VUDavarUdo.ini";
inline constexpr auto defaultDatabaseText = "DOZazor.mdb";

// The lock characters as stored (blanks kept); nullopt when RURadi.ini is missing or cannot be
// read.
std::optional<QString> lockCharacters(const Workstation& ws);

struct DatabaseText {
    QString text;  // the first line of VUDavarUdo.ini; "DOZazor.mdb" when the file is missing
    QString error; // not empty when the file is there but cannot be read: why, naming the file
};
// The stored database text. A file that is there but cannot be read never means the default:
// the workstation would quietly use (or create) another database than the one it is set to.
DatabaseText databaseText(const Workstation& ws);
// The database location the stored text names for this workstation (DatabaseLocation::resolve);
// nullopt when VUDavarUdo.ini cannot be read, after one message that names the file.
std::optional<DatabaseLocation> databaseLocation(const Workstation& ws);

// Both write one line and CR LF whole.
FileResult writeLockCharacters(const Workstation& ws, const QString& characters);
FileResult writeDatabaseText(const Workstation& ws, const QString& text);

} // namespace Settings
