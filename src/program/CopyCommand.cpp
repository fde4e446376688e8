/*
 * Runs the database copy from the command line, with no questions asked. It reads the stored
 * location, opens that database and copies it to the target given at start. The report lines go to
 * out on success or to err on failure, and the exit code is 0 or 1.
 */
#include "program/CopyCommand.h"

#include <exception>

#include "program/NoQuestions.h"
#include "shell/Settings.h"
#include "shell/Workstation.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "store/engines/DatabaseCopy.h"
#include "store/engines/Databases.h"
#include "utilities/CopyReport.h"

namespace CopyCommand {

int run(const StartOptions::Start& start, QTextStream& out, QTextStream& err) {
    NoQuestions prompter;
    const Workstation ws(start.programFolder, prompter);
    const Settings::DatabaseText stored = Settings::databaseText(ws);
    if (!stored.error.isEmpty()) {
        err << "The database location could not be read: " << stored.error << '\n';
        return 1;
    }
    const DatabaseLocation source = DatabaseLocation::resolve(start.programFolder, stored.text);
    // A target in server form becomes a server location, and anything else a file path.
    const DatabaseLocation target = DatabaseLocation::isServerText(start.copyTarget)
                                        ? DatabaseLocation::server(start.copyTarget)
                                        : DatabaseLocation::file(start.copyTarget);
    std::shared_ptr<Database> db;
    try {
        db = Databases::open(source);
    } catch (const StoreError& e) {
        // A database that cannot be opened ends the run before any copy is tried.
        err << e.message() << "\nNothing was copied.\n";
        return 1;
    }
    const DatabaseCopy::Result result = DatabaseCopy::copy(*db, target);
    const QStringList report = CopyReport::lines(result, source, target);
    QTextStream& to = result.copied() ? out : err;
    for (const QString& line : report)
        to << line << '\n';
    return result.copied() ? 0 : 1;
}

} // namespace CopyCommand
