#pragma once

#include <QString>
#include <optional>

#include "store/DatabaseLocation.h"

class Workstation;

// The workstation's two one-line settings files in the program folder.
namespace Settings {

inline constexpr auto lockFileName = "RURadi.ini";
inline constexpr auto databaseFileName = "VUDavarUdo.ini";
inline constexpr auto defaultDatabaseText = "DOZazor.mdb";

// The lock characters as stored (blanks kept); nullopt when RURadi.ini is missing.
std::optional<QString> lockCharacters(const Workstation& ws);
// The stored database text: the first line of VUDavarUdo.ini, "DOZazor.mdb" when the file
// is missing.
QString databaseText(const Workstation& ws);
// The database location the stored text names for this workstation (DatabaseLocation::resolve).
DatabaseLocation databaseLocation(const Workstation& ws);

// Both write one line and CR LF whole; they return "" or a message naming the file.
QString writeLockCharacters(const Workstation& ws, const QString& characters);
QString writeDatabaseText(const Workstation& ws, const QString& text);

} // namespace Settings
