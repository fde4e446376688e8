/*
 * Answers --check-database from the workstation's stored database location, without opening the
 * database. It reads that text, resolves it against the program folder and lets a server location
 * pass at once with exit code 0. Any other location must be accepted by Databases::engineFor
 * before the sharing notice examines its file system and the finding becomes the report. Each
 * failure on the way gives exit code 1 with text for stderr only.
 */
#include "program/DatabaseCheck.h"

#include "shell/Settings.h"
#include "shell/SharingNotice.h"
#include "shell/Workstation.h"
#include "store/StoreError.h"
#include "store/engines/Databases.h"

namespace DatabaseCheck {

namespace {

// A failure has no stdout text, and its reason ends in a line end so it prints like a finding.
Report failed(const QString& why) {
    return {mayNotKeepApartExitCode, {}, why + QLatin1Char('\n')};
}

} // namespace

Report run(Workstation& ws) {
    const Settings::DatabaseText stored = Settings::databaseText(ws);
    if (!stored.error.isEmpty())
        return failed(QStringLiteral("The database location could not be read, so the database cannot be "
                                     "found.\n%1")
                          .arg(stored.error));
    const DatabaseLocation location = DatabaseLocation::resolve(ws.programFolder(), stored.text);
    if (location.isServer())
        return {keepsApartExitCode,
                QStringLiteral("The database %1 is on a PostgreSQL server, which keeps workstations apart "
                               "itself: no file system stands between them.\n")
                    .arg(location.shown()),
                {}};
    try {
        // The engine is only asked for, to learn whether the location is refused; its result is
        // not kept.
        Databases::engineFor(location); // a Windows network share outside Windows is refused here
    } catch (const StoreError& e) {
        return failed(e.message());
    }
    const FileSystems::Examined examined = ws.sharingNotice().examine(location.text());
    if (!examined.ok())
        return failed(examined.error);
    const FileSystems::Finding& finding = examined.finding;
    QString out = FileSystems::findingText(location.shown(), finding) + QLatin1Char('\n');
    // Every sharing but MayNotKeepApart exits 0, and only that case adds a line with the reason.
    if (finding.sharing != FileSystems::Sharing::MayNotKeepApart)
        return {keepsApartExitCode, out, {}};
    out += QStringLiteral("Why: %1.\n").arg(finding.reason);
    return {mayNotKeepApartExitCode, out, {}};
}

} // namespace DatabaseCheck
