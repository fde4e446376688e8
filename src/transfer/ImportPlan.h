#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "transfer/ImportLine.h"

// The record a checked line's key finds in the database, its values as the windows show them.
struct StoredRecord {
    qint64 recordNo = 0;
    QStringList shown; // one per target column
    QString lock;      // empty: no workstation holds it (or the table has no locks)
};

// What the import does with a checked line.
enum class Verdict {
    New,     // its key is not in the database: added
    Changed, // the record differs in some value: updated when updates are asked for
    Same,    // every value as stored: nothing to write
};

// `stored`: the record of the line's key; nullptr when there is none. The key itself is not
// compared (it found the record without regard to letter case, and a key is never changed).
Verdict classify(const ImportTarget& target, const LineCheck& check, const CheckedLine& line,
                 const StoredRecord* stored);

// The counts of a check, and of an import once it has written.
struct ImportCounts {
    qint64 lines = 0;   // lines after the header
    qint64 added = 0;   // new
    qint64 changed = 0; // changed (held ones among them)
    qint64 same = 0;
    qint64 rejected = 0;
    qint64 missingItem = 0; // goods-received lines whose stock item does not exist
    qint64 heldNow = 0;     // changed records some workstation holds at the check
    // Written by the import:
    qint64 inserted = 0;
    qint64 updated = 0;
    qint64 held = 0; // changed records held by a workstation, not updated

    // The records an import in this mode would write: added, and changed ones not held.
    qint64 toAdd() const { return added; }
    qint64 toUpdate(bool updates) const { return updates ? changed - heldNow : 0; }
};
