/*
 * Runs an import without a display. A Workstation on the program folder, with a prompter that asks
 * nothing, yields the stored database location, which is opened, or created when --create allows
 * it. Import then either checks or runs the transfer file against it. A PrintingSink streams each
 * rejected or held line to `out` while the import runs, and the counts and what was written follow
 * once it ends. StoreError and any other std::exception end in a message on `err` and exit code 1.
 */
#include "program/ImportCommand.h"

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <exception>

#include "program/NoQuestions.h"
#include "shell/Settings.h"
#include "shell/Workstation.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "store/engines/Databases.h"
#include "transfer/Import.h"
#include "transfer/ImportReport.h"
#include "transfer/TransferMember.h"

namespace {

// Prints each rejected and held line as it is met, so nothing of them is kept.
class PrintingSink : public Import::Sink {
public:
    explicit PrintingSink(QTextStream& out) : out_(out) {}
    // The rejected line's fields, passed as the QStringList, are not printed; only the rejection
    // is reported.
    void rejected(const Rejection& rejection, const QStringList&) override {
        out_ << ImportReport::rejection(rejection) << '\n';
    }
    void held(qint64 line, const QString& column, const QString& key, const QString& lock) override {
        out_ << ImportReport::held(line, column, key, lock) << '\n';
    }

private:
    QTextStream& out_;
};

} // namespace

namespace ImportCommand {

int run(const StartOptions::Start& start, QTextStream& out, QTextStream& err) {
    NoQuestions prompter;
    Workstation ws(start.programFolder, prompter);
    const Settings::DatabaseText stored = Settings::databaseText(ws);
    if (!stored.error.isEmpty()) {
        err << "The database location could not be read: " << stored.error << '\n';
        return 1;
    }
    const DatabaseLocation location = DatabaseLocation::resolve(ws.programFolder(), stored.text);
    const QString file = QDir::toNativeSeparators(start.importFile);
    try {
        std::shared_ptr<Database> db;
        // A missing database is created only with --create; otherwise the run stops before the
        // file is read.
        if (!Databases::exists(location)) {
            if (!start.create) {
                err << QStringLiteral("The database %1 does not exist: nothing was imported. Run again with "
                                      "--create to create a new, empty database there.")
                           .arg(location.shown())
                    << '\n';
                return 1;
            }
            db = Databases::create(location);
        } else {
            db = Databases::open(location);
        }
        // The file is shown with native separators, while Import is given start.importFile as
        // decided.
        out << "File: " << file << '\n' << "Database: " << location.shown() << '\n';
        PrintingSink sink(out);
        const Import::Mode mode = start.update ? Import::Mode::AddAndUpdate : Import::Mode::AddOnly;
        // check takes no mode and no time; the mode still shapes the plan that a dry run prints.
        const Import::Result result =
            start.dryRun ? Import::check(*db, start.importFile, sink)
                         : Import::run(*db, start.importFile, mode, QDateTime::currentDateTime(), sink);
        if (!result.error.isEmpty()) {
            err << result.error << '\n';
            return 1;
        }
        out << "The file holds: " << ImportReport::kind(result) << '\n';
        // The second argument tells counts whether the file's member is the transactions one.
        for (const QString& line :
             ImportReport::counts(result.counts, result.member == &TransferMembers::transactions()))
            out << line << '\n';
        if (start.dryRun) {
            out << ImportReport::plan(result.counts, mode) << '\n' << "Nothing was written (--dry-run).\n";
            // A dry run exits 0 only when no line was rejected, since nothing is written to judge.
            return result.counts.rejected == 0 ? 0 : 1;
        }
        for (const QString& line : ImportReport::written(result, location.isServer()))
            out << line << '\n';
        // A written import still exits 1 when even one line was rejected.
        return result.written && result.counts.rejected == 0 ? 0 : 1;
    } catch (const StoreError& e) {
        err << e.message() << "\nNothing was imported.\n";
    } catch (const std::exception& e) {
        err << "The import failed: " << QString::fromUtf8(e.what()) << "\nNothing was imported.\n";
    }
    return 1;
}

} // namespace ImportCommand
