#pragma once

#include <functional>

class Database;
class DatabaseLocation;
struct TableInfo;

// Another database file of the program attached, for reading, to the connection of a file that is
// being written, so that whole tables go from one to the other inside the SQLite library (one
// INSERT ... SELECT a table) without a value passing through the program. Where both tables have
// the same columns in the same order and the target table has no trigger, the library copies the
// records and their index entries as they are stored, without taking them apart.
//
// Attached inside the transaction that writes the target; it goes with the target's connection (a
// file read in a transaction cannot be detached before the transaction ends). The file is read in
// a read transaction of the target's connection: run it while a read transaction of the source's
// own connection holds the file, so both see the same records (the file keeps a rollback journal,
// whose readers keep every writer from committing).
class SqliteAttachedFile {
public:
    // Attaches the file at `source` to `target`'s connection. Throws StoreError.
    SqliteAttachedFile(Database& target, const DatabaseLocation& source);

    // Adds every record of `table` in the attached file to the same table of the target, each with
    // its RecordNo. `meanwhile` is called every few thousand steps of the statement: what it
    // throws stops the statement and comes through as it was thrown. Throws StoreError.
    void copyTable(const TableInfo& table, const std::function<void()>& meanwhile);

private:
    Database& target_;
};
