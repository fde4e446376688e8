// ic-floor: the floor of a user's action, the least the database file can take to run the program's
// own statements for it. It opens the file through the SQLite C API with the key collation
// registered (as every connection of the program does), runs the statements of a file one after
// the other, reading every row of each, and closes the file.
//
//     ic-floor DATABASE STATEMENTS
//
// STATEMENTS holds the statements as ic-bench recorded them while the program did the action,
// their values written into their text, one after the other. On success it prints one line:
// the wall time and the CPU time of the run from the open to the close, in milliseconds, and the
// number of statements and rows: "12.345 11.987 17 130". Any failure is printed on stderr and
// ends it with exit code 1.

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sqlite3.h>
#include <sstream>
#include <string>

#include "store/sqlite/KeyCollation.h"

namespace {

double now(clockid_t clock) {
    timespec at{};
    clock_gettime(clock, &at);
    return double(at.tv_sec) * 1e3 + double(at.tv_nsec) / 1e6;
}

int fail(const char* what, sqlite3* db) {
    std::fprintf(stderr, "ic-floor: %s: %s\n", what, db ? sqlite3_errmsg(db) : "no connection");
    sqlite3_close(db);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ic-floor DATABASE STATEMENTS\n");
        return 2;
    }
    std::ifstream file(argv[2], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "ic-floor: %s cannot be read\n", argv[2]);
        return 1;
    }
    std::ostringstream read;
    read << file.rdbuf();
    const std::string statements = read.str();

    const double wallStart = now(CLOCK_MONOTONIC);
    const double cpuStart = now(CLOCK_PROCESS_CPUTIME_ID);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return fail("open", db);
    sqlite3_busy_timeout(db, 10000);
    if (sqlite3_create_collation_v2(db, KeyCollation::name, SQLITE_UTF8, nullptr,
                                    &KeyCollation::compareStored, nullptr) != SQLITE_OK)
        return fail("collation", db);
    long statementCount = 0;
    long rows = 0;
    const char* next = statements.c_str();
    while (*next != '\0') {
        sqlite3_stmt* statement = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, next, -1, &statement, &tail) != SQLITE_OK)
            return fail("prepare", db);
        next = tail;
        if (statement == nullptr)
            continue; // blanks after the last statement
        ++statementCount;
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            // Every column of every row, as the program reads them.
            for (int column = 0; column < sqlite3_column_count(statement); ++column)
                sqlite3_column_text16(statement, column);
            ++rows;
        }
        sqlite3_finalize(statement);
        if (step != SQLITE_DONE)
            return fail("step", db);
    }
    if (sqlite3_close(db) != SQLITE_OK)
        return fail("close", db);
    std::printf("%.4f %.4f %ld %ld\n", now(CLOCK_MONOTONIC) - wallStart,
                now(CLOCK_PROCESS_CPUTIME_ID) - cpuStart, statementCount, rows);
    return 0;
}
