#pragma once

#include <QString>
#include <QStringList>

struct TransferMember;

// The header line of a transfer file being read back: which of the three files it is.
namespace ImportHeader {

// The title of the last column of a file of rejected lines.
inline QString reasonTitle() {
    return QStringLiteral("Reason");
}

struct Match {
    const TransferMember* member = nullptr; // nullptr: no header of a transfer file
    bool trailingComma = false;             // every title followed by a comma, as the program writes
    bool reasonColumn = false;              // a file of rejected lines: "Reason" after the titles
};

// The member whose column titles `values` are, in order, compared without regard to letter case
// and blanks around them, with or without the empty value after a last comma; a file of rejected
// lines (Import's "Save Rejected Lines...") has "Reason" after them.
Match match(const QStringList& values);

// Why a file with another header is refused: names the three headers taken.
QString refusal();

} // namespace ImportHeader
