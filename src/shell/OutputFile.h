#pragma once

#include <QString>

class Database;

// Files the user chooses for the program to write (transfer files, reports).
namespace OutputFile {

// True when `path` names the file of the database `db` itself or a file its engine keeps beside it
// (the journal): no other file may replace one of them.
bool isDatabaseFile(const QString& path, const Database& db);

} // namespace OutputFile
