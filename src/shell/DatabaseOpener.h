#pragma once

#include <memory>

class Database;
class Workstation;

// Opens the database of the workstation's settings (VUDavarUdo.ini) for a window that needs
// it. When there is no database file at that location, the user is asked whether to create a
// new, empty one there; never when the settings file itself cannot be read. Every failure is shown to the
// user in one message box naming the file; the result is then nullptr, as it is when the user declines to
// create the database. The first time in a run that the database is opened, a file on a file
// system that may not keep workstations apart is reported once (SharingNotice); it opens all the same.
//
// On a server the workstation keeps one connection (WorkstationPresence's) and every window uses
// it: a connection costs the server a process and the window its making. `Own` gives a connection
// of its own instead, for work that writes for long while the user's other windows go on (an
// import): what it wrote must stay its own until it commits, and its failure must not take
// back what another window did. A file connection costs no server: each window has its own.
enum class Connection { Shared, Own };
std::shared_ptr<Database> openDatabase(Workstation& ws, Connection connection = Connection::Shared);
