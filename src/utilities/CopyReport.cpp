/*
 * Builds the Copy Database report as plain lines. It always begins with a From line and a To line.
 * A failed copy adds its message, split into lines. A successful copy adds one line per table
 * copied and checked, one line on whether the target was newly created, and one line naming the
 * database the other workstations still use.
 */
#include "utilities/CopyReport.h"

namespace CopyReport {

QStringList lines(const DatabaseCopy::Result& result, const DatabaseLocation& source,
                  const DatabaseLocation& target) {
    QStringList report{QStringLiteral("From: %1").arg(source.shown()),
                       QStringLiteral("To: %1").arg(target.shown())};
    // A result that was not copied contributes only its message, one report line per line of text,
    // after the From and To lines.
    if (!result.copied()) {
        report.append(result.message.split(QLatin1Char('\n')));
        return report;
    }
    for (const DatabaseCopy::Copied& copied : result.tables)
        report.append(QStringLiteral("%1 copied and checked")
                          .arg(DatabaseCopy::recordsOf(*copied.table, copied.records)));
    report.append(
        result.created
            ? QStringLiteral("The copy was made in a new database and matches the source record by record.")
            : QStringLiteral("The copy was written into the empty tables there and matches the source record "
                             "by record."));
    report.append(
        QStringLiteral("Every other workstation still uses %1. To move one to the copy, set its "
                       "database path to %2 (see \"Pointing workstations at another database\" in the "
                       "README).")
            .arg(source.shown(), target.shown()));
    return report;
}

} // namespace CopyReport
