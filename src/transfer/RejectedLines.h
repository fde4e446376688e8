#pragma once

#include <QString>
#include <QTemporaryFile>
#include <memory>

#include "transfer/CsvWriter.h"
#include "transfer/ImportLine.h"

struct TransferMember;

// The rejected lines of a check, kept in a temporary file as they stood in the transfer file, in
// this program's transfer-file form with a last column "Reason": what "Save Rejected Lines..."
// writes, so the user can mend them and import that file.
class RejectedLines {
public:
    RejectedLines();
    ~RejectedLines();
    RejectedLines(const RejectedLines&) = delete;
    RejectedLines& operator=(const RejectedLines&) = delete;

    // Starts again, empty. False (errorString) when no temporary file can be made.
    bool start();
    // The file's header: the titles of `member` and "Reason".
    void begin(const TransferMember& member);
    void add(const Rejection& rejection, const QStringList& values);
    // Writes what was gathered to `path`, whole or not at all. Returns "" or why it failed.
    QString saveAs(const QString& path);
    const QString& errorString() const { return error_; }

private:
    std::unique_ptr<QTemporaryFile> file_;
    std::unique_ptr<CsvWriter> writer_;
    QString error_;
};
