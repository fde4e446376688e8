#pragma once

#include <QLatin1StringView>

// The names of the program's windows: each window's objectName, and the name it is registered
// and opened by (WindowRegistry). The main menu and the windows take them from here.
namespace WindowNames {

inline constexpr QLatin1StringView mainMenu{"RAZizi"};
inline constexpr QLatin1StringView stockRecord{"DOZazor"};
inline constexpr QLatin1StringView vendors{"DIVurazer"};
inline constexpr QLatin1StringView stockTransactions{"DERevavOvezadazivov"};
inline constexpr QLatin1StringView reports{"Reports"};
inline constexpr QLatin1StringView helpViewer{"VORivodUrer"};
inline constexpr QLatin1StringView helpEditor{"VERezedIrarUvuz"};
inline constexpr QLatin1StringView about{"About"};
inline constexpr QLatin1StringView repair{"DEVadovEduzudazAreriv"};
inline constexpr QLatin1StringView databasePath{"DurEVEvozevudAviv"};
inline constexpr QLatin1StringView lockCharacters{"DevADAzozuredUrivOvezir"};
inline constexpr QLatin1StringView clearLocks{"ZEDovurUvezuZadov"};
inline constexpr QLatin1StringView lockHolders{"LockHolders"};
inline constexpr QLatin1StringView importTransferFiles{"ImportTransferFiles"};
inline constexpr QLatin1StringView copyDatabase{"CopyDatabase"};

} // namespace WindowNames
