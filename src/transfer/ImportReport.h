#pragma once

#include <QString>
#include <QStringList>

#include "transfer/Import.h"

// The texts of an import's report, the same in the window and on the command line.
namespace ImportReport {

// "this program's form (UTF-8)", "unquoted (Windows-1252)", ...
QString form(const Import::Result& result);
// What the file holds and its form: "Stock items, this program's form (UTF-8)".
QString kind(const Import::Result& result);
// The counts of a check: one line, and lines about missing stock items and held records.
QStringList counts(const ImportCounts& counts, bool goodsReceived);
// What Import would write in `mode`.
QString plan(const ImportCounts& counts, Import::Mode mode);
// The question Import asks once: "Add N records and update M records in <location>?".
QString question(const ImportCounts& counts, Import::Mode mode, const QString& location);
// One rejected line: "Line 12, Quantity "abc": it is not a number."
QString rejection(const Rejection& rejection);
// A changed record held by a workstation: "Line 40, Stock ID "K1": held by AB, not updated."
QString held(qint64 line, const QString& column, const QString& key, const QString& lock);
// What an import wrote, where its backup is, or that it was stopped.
QStringList written(const Import::Result& result, bool onServer);
// Before writing: that other workstations wait, and for about how long.
QString waiting(const Import::Result& checked, bool onServer);

} // namespace ImportReport
