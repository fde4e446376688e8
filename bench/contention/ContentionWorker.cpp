#include "ContentionWorker.h"

#include <QFile>
#include <random>
#include <sqlite3.h>

#include "ContentionLocation.h"
#include "ContentionLog.h"
#include "SampleData.h"
#include "store/Database.h"
#include "store/LockClearing.h"
#include "store/RecordCursor.h"
#include "store/RecordLookup.h"
#include "store/RepairResult.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/engines/Databases.h"

namespace {

// The share of each step in the mix, in percent.
constexpr int lookupShare = 40;
constexpr int editShare = 30;
constexpr int releaseShare = 10;
constexpr int scanShare = 10; // the rest: ledger reads
// The most ledger lines one read walks.
constexpr int ledgerReadLines = 20;

class Worker {
public:
    Worker(const WorkerOptions& options, QTextStream& log)
        : options_(options), log_(log), random_(options.seed),
          db_(Databases::open(ContentionLocation::of(options.database))),
          lookup_(db_, QStringLiteral("StockRef"), QStringLiteral("W%1").arg(options.index),
                  RecordLookup::Missing::Refuse),
          ledger_(db_, Schema::stockTransactions()) {
        ledger_.setIndex(QStringLiteral("StockID"));
    }

    void run() {
        // Each workstation clears at its own moments, so the clears of the run are spread out.
        const int offset = options_.clearEvery > 0 ? options_.index * 37 % options_.clearEvery : 0;
        const int repairOffset = options_.repairEvery > 0 ? options_.index * 53 % options_.repairEvery : 0;
        for (int op = 1; op <= options_.operations; ++op) {
            try {
                if (options_.clearEvery > 0 && (op + offset) % options_.clearEvery == 0)
                    clear();
                else if (options_.repairEvery > 0 && (op + repairOffset) % options_.repairEvery == 0)
                    repair();
                else
                    step(std::uniform_int_distribution<int>(0, 99)(random_));
            } catch (const SaveRefused& e) {
                // The edit saved by a step's write-back before it moved on.
                log_ << "notsaved " << e.key() << '\n';
                refused_ = true;
            } catch (const StoreError& e) {
                if (e.kind() == StoreError::Kind::Busy)
                    log_ << "busy " << op << '\n';
                else
                    log_ << "error " << QString(e.message()).replace(u'\n', u' ') << '\n';
                if (lookup_.recover())
                    unsaved_ = 0;
            }
        }
        close();
        log_ << "done " << options_.operations << '\n';
    }

private:
    QString randomKey() {
        return SampleData::stockRef(std::uniform_int_distribution<int>(0, options_.items - 1)(random_));
    }

    void step(int draw) {
        if (draw < lookupShare)
            lookup(randomKey());
        else if (draw < lookupShare + editShare)
            edit();
        else if (draw < lookupShare + editShare + releaseShare)
            leave();
        else if (draw < lookupShare + editShare + releaseShare + scanShare)
            scan();
        else
            readLedger(randomKey());
    }

    void lookup(const QString& key) {
        const qint64 start = ContentionLog::now();
        settle();
        const RecordLookup::Result result = lookup_.open(key);
        const qint64 end = ContentionLog::now();
        if (result.outcome == RecordLookup::Outcome::Taken)
            log_ << "take " << lookup_.keyOnView() << ' ' << end << ' ' << end - start << '\n';
        else if (result.outcome == RecordLookup::Outcome::Held)
            log_ << "refused " << key << '\n';
    }

    void scan() {
        settle();
        const qint64 start = ContentionLog::now();
        const RecordLookup::Scan scan = lookup_.openFirstFree();
        const qint64 end = ContentionLog::now();
        if (scan == RecordLookup::Scan::Opened)
            log_ << "take " << lookup_.keyOnView() << ' ' << end << ' ' << end - start << '\n';
    }

    void leave() {
        settle();
        lookup_.leave();
    }

    // Adds 1 to the quantity the item on view shows, as a user types it, and saves it at once.
    // A save refused keeps the typed quantity on view: the next edit adds to it, and its save
    // writes both.
    void edit() {
        if (!lookup_.hasRecordOnView())
            return;
        RecordCursor& item = lookup_.cursor();
        const QString key = lookup_.keyOnView();
        const double quantity = item.value(QStringLiteral("StockQuantity")).toDouble();
        item.setValue(QStringLiteral("StockQuantity"), QString::number(quantity + 1, 'f', 0));
        ++unsaved_;
        const qint64 start = ContentionLog::now();
        try {
            item.flush();
        } catch (const SaveRefused&) {
            log_ << "notsaved " << key << '\n';
            refused_ = true;
            return;
        }
        log_ << "save " << key << ' ' << start << ' ' << ContentionLog::now() << ' ' << unsaved_ << '\n';
        unsaved_ = 0;
        refused_ = false;
    }

    // Before the record on view is left. Edits a busy file kept from being saved are still
    // pending, and the step's write-back saves them, as a window's next step does: they are
    // written here first, so that the log counts them. Edits refused are given up by the
    // write-back.
    void settle() {
        if (unsaved_ > 0 && !refused_ && lookup_.hasRecordOnView() && lookup_.cursor().hasPending()) {
            const QString key = lookup_.keyOnView();
            const qint64 start = ContentionLog::now();
            lookup_.cursor().flush();
            log_ << "save " << key << ' ' << start << ' ' << ContentionLog::now() << ' ' << unsaved_ << '\n';
        }
        unsaved_ = 0;
        refused_ = false;
    }

    void readLedger(const QString& key) {
        if (!ledger_.seek(key))
            return;
        for (int line = 1; line < ledgerReadLines && !ledger_.eof(); ++line)
            ledger_.moveNext();
        ledger_.clear();
    }

    void clear() {
        clearLocks(*db_, Schema::supplier());
        clearLocks(*db_, Schema::stock());
        log_ << "clear " << ContentionLog::now() << '\n';
    }

    // As the Repair Database window does, while the others go on working: a backup copy, the
    // check and the rebuild of the indexes. A file the others keep busy is a busy step; anything
    // else it reports is an error of the run.
    void repair() {
        const RepairResult result = Databases::repair(ContentionLocation::of(options_.database));
        for (const RepairProblem& problem : result.problems) {
            if ((problem.number & 0xff) == SQLITE_BUSY || (problem.number & 0xff) == SQLITE_LOCKED)
                log_ << "repairbusy\n";
            else
                log_ << "error repair " << problem.number << ' '
                     << QString(problem.description).replace(u'\n', u' ') << '\n';
        }
        if (!result.rebuilt.isEmpty())
            log_ << "error repair rebuilt a sound file from its records\n";
        if (!result.backupPath.isEmpty())
            QFile::remove(result.backupPath);
        log_ << "repair " << ContentionLog::now() << '\n';
    }

    // As the window's Close does: tried again while the file is busy.
    void close() {
        for (int attempt = 0;; ++attempt) {
            try {
                settle();
                lookup_.close();
                return;
            } catch (const SaveRefused& e) {
                log_ << "notsaved " << e.key() << '\n';
                refused_ = true;
            } catch (const StoreError& e) {
                if (e.kind() != StoreError::Kind::Busy || attempt == 3)
                    throw;
                log_ << "busy close\n";
            }
        }
    }

    const WorkerOptions& options_;
    QTextStream& log_;
    std::mt19937 random_;
    std::shared_ptr<Database> db_;
    RecordLookup lookup_;
    RecordCursor ledger_;
    int unsaved_ = 0;      // the 1s added to the item on view and not saved yet
    bool refused_ = false; // their last save was refused
};

} // namespace

int runWorker(const WorkerOptions& options) {
    QFile file(options.log);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 2;
    QTextStream log(&file);
    try {
        Worker worker(options, log);
        worker.run();
    } catch (const StoreError& e) {
        log << "error " << QString(e.message()).replace(u'\n', u' ') << '\n';
        return 1;
    }
    return 0;
}
