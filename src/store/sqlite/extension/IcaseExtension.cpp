// The key collation of this program's database files as an SQLite loadable extension, so the
// sqlite3 tool can query, check and recover them: `.load .../inventory-control/icase`.
#include <sqlite3ext.h>

#include "store/sqlite/KeyCollation.h"

SQLITE_EXTENSION_INIT1

extern "C" int sqlite3_extension_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    (void)error;
    return sqlite3_create_collation_v2(db, KeyCollation::name, SQLITE_UTF8, nullptr,
                                       &KeyCollation::compareStored, nullptr);
}
