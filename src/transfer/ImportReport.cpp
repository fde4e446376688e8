/*
 * Builds the report texts from a check's or an import's Result and counts. form and kind describe
 * the file; counts, plan and question describe the check; rejection and held each describe one
 * line; written and waiting describe what happens around the write. Each function only formats
 * text and reads neither the database nor the file.
 */
#include "transfer/ImportReport.h"

#include <QDir>
#include <cmath>

#include "transfer/TransferMember.h"

namespace ImportReport {

QString form(const Import::Result& result) {
    const bool utf8 = result.encoding == TransferReader::Encoding::Utf8;
    const QString encoding = utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252");
    QString shape;
    // The order matters: a header without a trailing comma is named as such whatever its encoding.
    // Only with the comma is UTF-8 taken as this program's own form, and then quotes are not
    // mentioned.
    if (!result.trailingComma)
        shape = QStringLiteral("without a comma after the last value");
    else if (utf8)
        return QStringLiteral("this program's form (UTF-8)");
    else if (result.quotes)
        shape = QStringLiteral("quoted");
    else
        shape = QStringLiteral("unquoted");
    return shape + QStringLiteral(" (") + encoding + QLatin1Char(')');
}

QString kind(const Import::Result& result) {
    if (result.member == nullptr)
        return {};
    return result.member->holds + QStringLiteral(", ") + form(result);
}

// The missing-item line is added for a goods-received file even when its count is zero, while the
// held line appears only when some record is held.
QStringList counts(const ImportCounts& c, bool goodsReceived) {
    QStringList lines{QStringLiteral("%1 lines checked: %2 new, %3 changed, %4 same, %5 rejected.")
                          .arg(c.lines)
                          .arg(c.added)
                          .arg(c.changed)
                          .arg(c.same)
                          .arg(c.rejected)};
    if (goodsReceived)
        lines << QStringLiteral("%1 lines for a stock item that does not exist (imported all the same: the "
                                "ledger keeps lines of deleted items).")
                     .arg(c.missingItem);
    if (c.heldNow > 0)
        lines << QStringLiteral(
                     "%1 of the changed records are held by a workstation now and are not updated.")
                     .arg(c.heldNow);
    return lines;
}

QString plan(const ImportCounts& c, Import::Mode mode) {
    const bool updates = mode == Import::Mode::AddAndUpdate;
    // In AddOnly mode toUpdate gives 0, so changed records are counted but never offered as
    // updates.
    return QStringLiteral("Import would add %1 records and update %2 records.")
        .arg(c.toAdd())
        .arg(c.toUpdate(updates));
}

QString question(const ImportCounts& c, Import::Mode mode, const QString& location) {
    return QStringLiteral("Add %1 records and update %2 records in %3?")
        .arg(c.toAdd())
        .arg(c.toUpdate(mode == Import::Mode::AddAndUpdate))
        .arg(location);
}

QString rejection(const Rejection& r) {
    if (r.column.isEmpty())
        return QStringLiteral("Line %1: %2.").arg(r.line).arg(r.reason);
    return QStringLiteral("Line %1, %2 \"%3\": %4.").arg(r.line).arg(r.column, r.value, r.reason);
}

QString held(qint64 line, const QString& column, const QString& key, const QString& lock) {
    return QStringLiteral("Line %1, %2 \"%3\": held by %4, not updated.").arg(line).arg(column, key, lock);
}

// A stopped import still gets a line saying nothing was written; one that neither stopped nor
// wrote yields no lines.
QStringList written(const Import::Result& result, bool onServer) {
    if (result.stopped)
        return {QStringLiteral("The import was stopped: nothing was written, the database is as it was.")};
    if (!result.written)
        return {};
    const ImportCounts& c = result.counts;
    QStringList lines{QStringLiteral("Written: %1 added, %2 updated, %3 held and not updated.")
                          .arg(c.inserted)
                          .arg(c.updated)
                          .arg(c.held)};
    // When there is no backup and the database is not on a server, only the written line is given.
    if (!result.backup.isEmpty())
        lines << QStringLiteral("Before writing, the database file was copied to %1.")
                     .arg(QDir::toNativeSeparators(result.backup));
    else if (onServer)
        lines << QStringLiteral("The program makes no copy of a database on a server: back it up with the "
                                "server's own tools (pg_dump).");
    return lines;
}

QString waiting(const Import::Result& checked, bool onServer) {
    if (onServer)
        return QStringLiteral("Back up the database with the server's own tools (pg_dump) before you import: "
                              "the program makes no copy of a database on a server.");
    // The import reads and checks the file again and writes: about twice the check, at least a second.
    const qint64 seconds = std::max<qint64>(1, qint64(std::ceil(double(checked.checkMs) * 2.5 / 1000.0)));
    return QStringLiteral("While Import writes, other workstations wait to save: about %1 for this file.")
        .arg(seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds));
}

} // namespace ImportReport
