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
std::shared_ptr<Database> openDatabase(Workstation& ws);
