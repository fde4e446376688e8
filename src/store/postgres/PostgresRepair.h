#pragma once

#include "store/DatabaseLocation.h"
#include "store/RepairResult.h"

class PostgresEngine;

// Repair Database on a server: nothing is copied (the server's data is backed up with the
// server's own tools). The server checks and rebuilds the program's three tables on a connection
// of its own: every index rebuilt (REINDEX TABLE), the table cleaned up and its statistics
// renewed (VACUUM (ANALYZE)), and, where the amcheck extension is installed in the database,
// each index checked against its table (bt_index_check). Each step that fails is one problem,
// with the server's own error code (SQLSTATE) and text; the other steps still run.
RepairResult repairOnServer(const PostgresEngine& engine, const DatabaseLocation& location);
