#pragma once

#include <QString>
#include <functional>

class Database;
class Workstation;
struct TransferMember;

// "Transfer Data" of the record windows: one member's table written to a transfer file.
namespace Transfer {

// The steps, each of which may end the transfer with nothing written:
//  1. a table without records: the member's no-records message;
//  2. a member that asks for a year: the question; an empty answer (or Cancel) stops;
//  3. the Save dialog, at the default name in the program folder, with the member's one file
//     type; Cancel stops. An existing file is replaced without a question;
//  4. a name that does not end in the default name (letter case included): the member's name
//     question, No stops. The database file itself is never replaced;
//  5. `beforeReading` (the stock and vendor windows save the edits of the record on view);
//  6. the file: the header line, then one line per record (CsvWriter), written under a
//     temporary name beside it and put in place at the end (QSaveFile), so a failure or a
//     Cancel in the progress leaves a file of that name as it was. A file that cannot be
//     written is named in one message with the reason. No message reports success.
// The window's record on view, its lock and its cursors are not touched. Throws StoreError
// when the database fails; nothing is written then.
void run(Workstation& ws, Database& db, const TransferMember& member,
         const std::function<void()>& beforeReading = {});

// "The transfer file <path> could not be written: <reason>."
QString failureMessage(const QString& path, const QString& reason);

} // namespace Transfer
