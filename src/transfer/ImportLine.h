#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <optional>
#include <variant>

#include "store/NumberText.h"

struct TransferMember;
struct TableInfo;

// What the import of one transfer file writes: the member's table, its key and the columns the
// file gives (derived ones left out), in the file's order.
struct ImportTarget {
    explicit ImportTarget(const TransferMember& of);

    const TransferMember* member;
    const TableInfo* table;
    QString keyColumn;
    QStringList columns;   // the table's columns the file gives
    QList<int> fileColumn; // for each of `columns`, its column in the file (0-based)
    QList<bool> isNumber;  // for each of `columns`
    int keyAt = -1;        // the key's place in `columns`
    int lineStockAt = -1;  // a goods-received line: its Stock ID's place in `columns`
};

// One line of a transfer file, checked: the values as they are to be stored.
struct CheckedLine {
    qint64 line = 0;
    QString key; // as stored (upper-cased, a Transaction ID made of its parts)
    // One per target column (no file has more than 8): the text as stored (for a number, the
    // file's text), and the number of a number column. Held in place: the lines of a big file
    // make no allocation for them.
    QVarLengthArray<QString, 8> texts;
    QVarLengthArray<double, 8> numbers;
    QString lineStock; // a goods-received line: the stock item's ID as stored
};

// Why a line is not imported: its line, the column's title and value (empty for the whole line).
struct Rejection {
    qint64 line = 0;
    QString column;
    QString value;
    QString reason;
};

// The checks of a line that need nothing but the line itself (ImportPlan adds those that need
// the database and the lines before it).
class LineCheck {
public:
    // `reasonColumn`: the file's header ends in a "Reason" column (a file of rejected lines), whose
    // values are passed over.
    LineCheck(const ImportTarget& target, bool reasonColumn, const QLocale& locale = QLocale::system());

    // `quoted`: some value of the line stood in quotes (a line without any may be of a file
    // without quotes, where a comma splits a value).
    std::variant<CheckedLine, Rejection> check(qint64 line, const QStringList& values, bool quoted) const;

    // A key longer than the windows take for a new record: the rejection, or nullopt when it fits.
    std::optional<Rejection> newKeyTooLong(const CheckedLine& line) const;

    // The number texts of a line as the windows show them (NumberText): what is compared with a
    // stored record.
    QString shown(const CheckedLine& line, int column) const;

private:
    const ImportTarget& target_;
    int expected_;
    NumberText::Format numbers_;
    QLocale locale_;
};

// The count of characters of `text` (a character outside the basic plane counts once).
qsizetype characterCount(QStringView text);
