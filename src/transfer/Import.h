#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "transfer/ImportLine.h"
#include "transfer/ImportPlan.h"
#include "transfer/TransferReader.h"

class Database;
struct TransferMember;

// Reading a transfer file back into its table (the reverse of Transfer): a check that writes
// nothing, and an import that repeats the check inside one transaction and writes what it finds
// to write. Neither ever holds more of the file than a batch of lines.
namespace Import {

enum class Mode {
    AddOnly,      // new records only
    AddAndUpdate, // new records, and changed ones that no workstation holds
};

// Follows a check or an import as it goes.
class Sink {
public:
    virtual ~Sink() = default;
    // The header told what the file holds; its lines follow.
    virtual void started(const TransferMember& member) { Q_UNUSED(member) }
    // A line that is not imported, with its values as they stood in the file.
    virtual void rejected(const Rejection& rejection, const QStringList& values) = 0;
    // A changed record that a workstation holds: not updated.
    virtual void held(qint64 line, const QString& column, const QString& key, const QString& lock) {
        Q_UNUSED(line)
        Q_UNUSED(column)
        Q_UNUSED(key)
        Q_UNUSED(lock)
    }
    // `lines` lines have been read. False stops the work: an import then writes nothing.
    virtual bool progress(qint64 lines) {
        Q_UNUSED(lines)
        return true;
    }
};

struct Result {
    // Not empty when the file was not checked at all (it cannot be read, or its first line is no
    // header of a transfer file): why, naming the file.
    QString error;
    const TransferMember* member = nullptr;
    TransferReader::Encoding encoding = TransferReader::Encoding::Utf8;
    bool trailingComma = false; // the header ends in a comma, as the program writes it
    bool quotes = false;        // some value stood in double quotes
    ImportCounts counts;
    bool stopped = false; // the user stopped it: nothing was written
    bool written = false; // the import's transaction was committed
    QString backup;       // the copy of the database file made before writing
    qint64 checkMs = 0;   // how long the reading and checking took

    bool ok() const { return error.isEmpty() && !stopped; }
};

// Checks the file against the database, writing nothing and holding no lock on it between
// batches. Throws StoreError when the database fails.
Result check(Database& db, const QString& path, Sink& sink);

// Checks the file again inside one write transaction and writes the new records (and, with
// AddAndUpdate, the changed ones no workstation holds); on a database file it first copies the
// file beside itself (Repair's backup name, dated `now`). A stop, a failure or the end of the
// program before the commit leaves the database as it was. Throws StoreError when the database
// fails (nothing is written then).
Result run(Database& db, const QString& path, Mode mode, const QDateTime& now, Sink& sink);

} // namespace Import
