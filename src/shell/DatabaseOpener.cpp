#include "shell/DatabaseOpener.h"

#include <exception>

#include "shell/Prompter.h"
#include "shell/Settings.h"
#include "shell/SharingNotice.h"
#include "shell/Workstation.h"
#include "shell/WorkstationPresence.h"
#include "store/StoreError.h"
#include "store/engines/Databases.h"

namespace {

// The store's text names the database in most cases; say which one when it does not.
QString describe(const QString& what, const DatabaseLocation& location, const QString& error) {
    if (error.contains(location.shown()))
        return error;
    return QStringLiteral("The database %1 could not be %2.\n%3").arg(location.shown(), what, error);
}

} // namespace

std::shared_ptr<Database> openDatabase(Workstation& ws, Connection connection) {
    const std::optional<DatabaseLocation> stored = Settings::databaseLocation(ws);
    if (!stored)
        return nullptr;
    const DatabaseLocation& location = *stored;
    const bool shared = location.isServer() && connection == Connection::Shared;
    if (shared) {
        // Opened afresh (and upgraded, or refused) when the database is no longer of the version
        // the connection opened, or cannot be read through it.
        try {
            std::shared_ptr<Database> open = ws.presence().connectionTo(location);
            if (open && open->isOfThisRelease())
                return open;
        } catch (const StoreError&) {
        }
    }
    QString what = QStringLiteral("opened");
    try {
        std::shared_ptr<Database> db;
        // A database of an older release is upgraded as it opens: a long upgrade shows its
        // progress (after half a second) and may be stopped.
        std::unique_ptr<Progress> progress;
        const auto open = [&] {
            return Databases::open(location, [&](qint64 done) {
                if (!progress)
                    progress = ws.prompter().progress(
                        QString(), QStringLiteral("Upgrading the database %1 for this release. Steps done:")
                                       .arg(location.shown()));
                return progress->advance(done);
            });
        };
        // On a server, whether the tables are there is seen on the connection that opens it,
        // rather than on one of its own made before.
        bool present = location.isServer() || Databases::exists(location);
        if (present) {
            try {
                db = open();
            } catch (const StoreError& e) {
                if (!location.isServer() || e.kind() != StoreError::Kind::Missing)
                    throw;
                present = false;
            }
        }
        if (!present) {
            // A database on a server is made by its administrator; only the tables are ours to make.
            const QString question =
                location.isServer()
                    ? QStringLiteral("The database %1 has none of this program's tables.\nCreate them there?")
                    : QStringLiteral("The database %1 does not exist.\nCreate a new, empty database there?");
            const int answer = ws.prompter().message(question.arg(location.shown()), Prompter::YesNoQuestion);
            if (answer != Prompter::YesPressed)
                return nullptr;
            what = QStringLiteral("created");
            db = Databases::create(location);
        }
        ws.sharingNotice().afterOpening(location, ws.prompter());
        ws.presence().attach(location, shared ? db : nullptr);
        return db;
    } catch (const StoreError& e) {
        ws.prompter().message(describe(what, location, e.message()), Prompter::OkExclamation);
    } catch (const std::exception& e) {
        ws.prompter().message(describe(what, location, QString::fromUtf8(e.what())), Prompter::OkExclamation);
    }
    return nullptr;
}
