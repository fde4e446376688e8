#pragma once

#include <QString>

// A writer of the crash harness: one write path of the program, run over and over in a process
// of its own until it is killed. After opening the database it prints "ready" on its standard
// output; after each write that committed it appends a line to its log (CrashCheck reads it).
//   take    a lookup takes an item, another one (the first released in the same transaction),
//           then leaves it:                      "took <key>", "left"
//   edit    a lookup takes an item, adds 1 to its StockQuantity and saves it: "saved <key>"
//   clear   every item given a lock, then Clear Database Locks: "set <n>", "cleared <n>"
//   repair  Repair Database:                     "repaired"
//   create  new databases created-<n>.db beside the database: "created <n>"
namespace CrashWriter {

inline constexpr auto lockCharacters = "CW";

QStringList paths();
// Runs `path` on `database`; returns only when it failed (its exit status).
int run(const QString& path, const QString& database, const QString& log);

} // namespace CrashWriter
