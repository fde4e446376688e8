#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "store/DatabaseLocation.h"

class Database;
struct TableInfo;

// Copies every record of one database into another, between any two locations the program
// opens (a file or a database on a server, either way), and checks the copy before it is left
// in place.
//
// The target must hold none of the program's records: nothing there yet (a new file is built
// under a name of its own and renamed into place; a database on a server gets the tables), or
// the tables without a record. The source is read in one read transaction, the target written in
// one transaction; every record keeps its RecordNo, and the target's numbering goes on after the
// highest. Before the target's transaction ends, each table's count and digest (TableDigest) are
// read back from the target and compared with the source's. A refusal, a failure, a mismatch or
// a stop leaves no target: a new file is removed, tables the copy made are dropped, tables that
// were there empty are empty again.
namespace DatabaseCopy {

struct Copied {
    const TableInfo* table = nullptr;
    qint64 records = 0;
};

struct Result {
    enum class Outcome {
        Copied,  // written and verified
        Refused, // nothing was tried: the target or the source does not allow it
        Stopped, // the progress asked to stop
        Failed,  // the engine failed, or the copy did not match
    };
    Outcome outcome = Outcome::Failed;
    QList<Copied> tables; // Copied: per table, in Schema::tables() order
    bool created = false; // Copied: the copy made the target (a new file, the tables on a server)
    QString message;      // not Copied: what happened, naming the database concerned

    bool copied() const { return outcome == Outcome::Copied; }
};

// Called for every record copied, with the records copied so far and the source's total, and for
// every record read back while the copy is checked; false stops the copy. (A progress window
// decides itself how often it looks at the clock and repaints.)
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Throws nothing: every outcome is in the Result.
Result copy(Database& source, const DatabaseLocation& target, const Progress& progress = {});

// "1 stock item", "2 vendors", "0 goods-received lines".
QString recordsOf(const TableInfo& table, qint64 count);

} // namespace DatabaseCopy
