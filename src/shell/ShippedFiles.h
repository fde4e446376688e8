#pragma once

#include <QString>

class Workstation;

// The files that ship with the program (the help text, the project description): where a
// workstation reads them from.
//
// A file of the program folder is read from the program folder when the folder has its own
// copy; otherwise from the copy installed with the program, in the shipped-files folder next to
// the program (`../share/inventory-control` from the program's own folder in an installed
// layout, computed by the build from its install folders, never an absolute path); otherwise
// from the copy built into the program (the resource `:/shipped/<file>`), so a program run from
// its build folder finds them too.
namespace ShippedFiles {

// The folder the install puts the shipped files in, found from where the program runs;
// empty when no application object exists yet.
QString installedFolder();

// The shipped copy of `fileName`: in `installedFolder` when it is there, else built in.
QString path(const QString& fileName, const QString& installedFolder);
// The same, in the installed folder of this program.
QString path(const QString& fileName);

// The file a workstation reads: the program folder's own copy when it exists, else the
// shipped copy.
QString locate(const Workstation& ws, const QString& fileName, const QString& installedFolder);
// The same, with the installed folder of this program.
QString locate(const Workstation& ws, const QString& fileName);

} // namespace ShippedFiles
