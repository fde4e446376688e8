#pragma once

#include <QString>
#include <optional>

class Workstation;

// This workstation's lock characters for a record window that is loading.
namespace LockCharacters {

// The rules for lock characters: 1 to 3 characters, any characters, blanks included, taken as
// typed. Returns "" when `characters` are valid, else the message that names the limit.
QString problem(const QString& characters);

// The line of RURadi.ini, unchanged. When the file is missing or cannot be read, or its line
// breaks the rules above (locks written with empty characters would look free to everyone; a
// long line would be written into every record held), the user is asked for lock
// characters in an input box until they are valid (an empty or too long answer is named and
// asked again); they are written to RURadi.ini and used. nullopt when the user cancels the
// input box: the window must not open. A file that cannot be written is
// reported, and the characters are still used for this window.
std::optional<QString> obtain(Workstation& ws);

} // namespace LockCharacters
