#include "shell/DatabaseOpener.h"

#include <exception>

#include "shell/Prompter.h"
#include "shell/Settings.h"
#include "shell/Workstation.h"
#include "store/Database.h"
#include "store/StoreError.h"

namespace {

// The store's text names the file in most cases; say which one when it does not.
QString describe(const QString& what, const QString& location, const QString& error) {
    if (error.contains(location))
        return error;
    return QStringLiteral("The database %1 could not be %2.\n%3").arg(location, what, error);
}

} // namespace

std::shared_ptr<Database> openDatabase(Workstation& ws) {
    const QString location = Settings::databaseLocation(ws);
    QString what = QStringLiteral("opened");
    try {
        if (!Database::exists(location)) {
            const int answer = ws.prompter().message(
                QStringLiteral("The database %1 does not exist.\nCreate a new, empty database there?")
                    .arg(location),
                Prompter::YesNoQuestion);
            if (answer != Prompter::YesPressed)
                return nullptr;
            what = QStringLiteral("created");
            return Database::create(location);
        }
        return Database::open(location);
    } catch (const StoreError& e) {
        ws.prompter().message(describe(what, location, e.message()), Prompter::OkExclamation);
    } catch (const std::exception& e) {
        ws.prompter().message(describe(what, location, QString::fromUtf8(e.what())), Prompter::OkExclamation);
    }
    return nullptr;
}
