#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "store/TableReader.h"

class Database;

// How the import reads one column of a transfer file into its table.
struct ImportColumn {
    enum class Rule {
        Key,       // the record's key: not empty, stored upper-cased; `width` holds for a new record
        Text,      // a text of at most `width` characters
        Number,    // the numeric field check: a number in the workstation's number format
        Date,      // a date by the date check, stored "yyyy/mm/dd"
        LineStock, // a goods-received line's Stock ID: not empty, stored trimmed and upper-cased
        LineKey,   // a goods-received line's Transaction ID: its Stock ID followed by its Date
        Derived,   // a value the file shows from other tables: not imported
    };
    Rule rule = Rule::Derived;
    QString column; // the table's column; empty for a derived value
    int width = 0;  // the most characters the windows take; 0: no limit
};

// One kind of transfer file (stock, vendors, goods received): everything that sets it apart
// from the others. What all of them do is Transfer::run, and, read back, Import.
struct TransferMember {
    // The question of a member that writes one year's records or all of them.
    struct YearQuestion {
        QString prompt;
        QString title;
        QString all;   // the answer, and the default answer, that writes every record
        QString again; // the prompt when the answer was neither a year nor `all`

        // The year of `answer` (four digits, blanks around them allowed), or nullopt for `all`
        // (in any letter case); false when the answer is neither.
        bool read(const QString& answer, std::optional<QString>& year) const;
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
    // Reading the file back: what it holds ("Stock items"), and how each column is imported, one
    // rule per title.
    QString holds;
    QList<ImportColumn> columns;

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
// The three, in the order above.
const QList<const TransferMember*>& all();

} // namespace TransferMembers
