#pragma once

#include "store/Schema.h"

class Database;

// Empties the Lock column of every record of `table` (Stock or Supplier) in one statement
// inside one transaction: either every lock of the table is cleared or none is. Records
// whose Lock is already empty are left alone; an empty table writes nothing. Returns the
// number of records whose lock was cleared. Throws StoreError when the engine fails; the
// table is then unchanged.
int clearLocks(Database& db, const TableInfo& table);
