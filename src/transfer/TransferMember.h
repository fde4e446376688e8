#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "store/TableReader.h"

class Database;

// One kind of transfer file (stock, vendors, goods received): everything that sets it apart
// from the others. What all of them do is Transfer::run.
struct TransferMember {
    // The question of a member that writes one year's records or all of them.
    struct YearQuestion {
        QString prompt;
        QString title;
        QString all; // the answer, and the default answer, that writes every record
    };

    const TableInfo* table = nullptr; // with no record in it there is nothing to transfer
    QString noRecordsMessage;         // shown instead, with `title`
    QString title;                    // of the messages, the Save dialog and the progress
    QString defaultName;              // the file name the Save dialog proposes
    QString nameQuestionTitle;        // of the question about a file of another name
    std::optional<YearQuestion> yearQuestion;
    QStringList titles; // the header line: one title per column
    // Reads the records to write, in the file's order, each with one text per title. `year`:
    // only the records of that year (a member that asks for one); nullopt: every record.
    using Reader = std::function<void(Database& db, const std::optional<QString>& year,
                                      const TableReader::Visitor& visit)>;
    Reader read;

    // Asked when the chosen file's name does not end in the default name, letter case included.
    QString nameQuestion() const;
    // The Save dialog's one file type: files of exactly the default name.
    QString filter() const;
};

namespace TransferMembers {

// The column text of a stock item or vendor that a goods-received line names but that does
// not exist.
inline QString noCurrentRecord() {
    return QStringLiteral("No Current Record");
}

const TransferMember& stock();
const TransferMember& vendors();
const TransferMember& transactions();

} // namespace TransferMembers
