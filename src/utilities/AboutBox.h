#pragma once

#include <QString>
#include <QStringList>

class Workstation;

// The About box: the program's title and version details, taken from the project description
// file ZIVovaziridUvivoza.vbp in the program folder (or the copy shipped with the program
// when the folder has none: ShippedFiles), shown in one message box.
namespace AboutBox {

inline constexpr auto projectFileName = "ZIVovaziridUvivoza.vbp";
// The largest project description read, in bytes: a real one is a few kilobytes.
inline constexpr qint64 sizeLimit = 1024 * 1024;
// Between the detail lines of the message: LF, then CR.
inline constexpr auto lineSeparator = "\n\r";

struct Text {
    QString title;
    QString text;
};

// Title: "This Software " and the last line that contains "Title". Text: every line that
// contains a detail key ("VersionComments", "VersionCompanyName", "MajorVer", "MinorVer",
// "RevisionVer", "VersionDescription", "VersionLegalCopyright", "VersionLegalTrademarks",
// "VersionProductName", "VersionFileDescription"), once per key it contains, each followed by
// the separator. Matching is case-sensitive, anywhere in the line.
Text compose(const QStringList& lines);

// Reads the project file and shows the message box, one detail line under the other; a file
// that cannot be read is reported.
void show(Workstation& ws);

} // namespace AboutBox
