/*
 * Runs one write path of the crash harness in a process of its own until it is killed. run()
 * builds a Writer, which opens the log for unbuffered appending, opens the database, prints
 * "ready" and then loops the chosen path. After each committed write it appends a line to the log.
 * The path loops end only by a kill or an exception, which run() prints on stderr before returning
 * exit status 1.
 */
#include "CrashWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <random>

#include "SampleData.h"
#include "store/Database.h"
#include "store/LockClearing.h"
#include "store/RecordCursor.h"
#include "store/RecordLookup.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/engines/Databases.h"

namespace CrashWriter {

namespace {

// The items the writers work on (the database has at least these).
constexpr int itemCount = 100;

class Writer {
public:
    Writer(const QString& database, const QString& log)
        : location_(DatabaseLocation::file(database)), log_(log) {
        // Unbuffered, so each note is passed to the file in its own write call and a kill right
        // afterwards cannot drop a logged line.
        if (!log_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            throw std::runtime_error("the log cannot be written");
    }

    void run(const QString& path) {
        if (path == QLatin1String("create")) {
            // create() never returns, so on this path "ready" is printed before any work and the
            // main database is never opened.
            ready();
            create();
        }
        db_ = Databases::open(location_);
        ready();
        if (path == QLatin1String("take"))
            take();
        else if (path == QLatin1String("edit"))
            edit();
        else if (path == QLatin1String("clear"))
            clear();
        else if (path == QLatin1String("repair"))
            repair();
    }

private:
    void ready() { QTextStream(stdout) << "ready" << Qt::endl; }
    // One line, written at once: the process may be killed right after.
    void note(const QString& line) { log_.write((line + u'\n').toUtf8()); }
    QString randomKey() {
        return SampleData::stockRef(std::uniform_int_distribution<int>(0, itemCount - 1)(random_));
    }
    RecordLookup lookup() {
        return RecordLookup(db_, QStringLiteral("StockRef"), QLatin1String(lockCharacters),
                            RecordLookup::Missing::Refuse);
    }

    [[noreturn]] void take() {
        RecordLookup items = lookup();
        for (;;) {
            // Two opens before leave(): the second take releases the first record in the same
            // transaction, so at most one record carries lockCharacters at any moment.
            for (int i = 0; i < 2; ++i) {
                const QString key = randomKey();
                if (items.open(key).outcome == RecordLookup::Outcome::Taken)
                    note(QStringLiteral("took ") + items.keyOnView());
            }
            items.leave();
            note(QStringLiteral("left"));
        }
    }

    [[noreturn]] void edit() {
        RecordLookup items = lookup();
        for (;;) {
            // A key that is not taken is skipped, and a fresh random key is drawn on the next
            // turn.
            if (items.open(randomKey()).outcome != RecordLookup::Outcome::Taken)
                continue;
            RecordCursor& item = items.cursor();
            const double quantity = item.value(QStringLiteral("StockQuantity")).toDouble();
            // The quantity is stored as whole-number text, so 12 becomes "13".
            item.setValue(QStringLiteral("StockQuantity"), QString::number(quantity + 1, 'f', 0));
            // The save is flushed before the note, so every "saved" line follows a committed
            // write. Only the save in flight at the kill can be stored without a line.
            item.flush();
            note(QStringLiteral("saved ") + items.keyOnView());
        }
    }

    [[noreturn]] void clear() {
        for (qint64 n = 1;; ++n) {
            db_->transaction([&] {
                // n % 100 keeps the locks between C0 and C99; n = 100 writes "C0".
                db_->exec(QStringLiteral("UPDATE \"Stock\" SET \"Lock\" = ?"),
                          {QStringLiteral("C%1").arg(n % 100)});
            });
            note(QStringLiteral("set %1").arg(n));
            clearLocks(*db_, Schema::stock());
            note(QStringLiteral("cleared %1").arg(n));
        }
    }

    [[noreturn]] void repair() {
        db_.reset(); // as the repair window: no connection of its own open meanwhile
        for (;;) {
            const RepairResult result = Databases::repair(location_);
            // The first problem a repair reports ends the writer through run()'s handler.
            if (!result.problems.isEmpty())
                throw StoreError(StoreError::Kind::Engine, result.problems.first().description);
            note(QStringLiteral("repaired"));
        }
    }

    [[noreturn]] void create() {
        const QFileInfo main(location_.text());
        for (int n = 0;; ++n) {
            const QString path = main.dir().filePath(QStringLiteral("created-%1.db").arg(n));
            // Existing files are skipped, so each creation takes the lowest free number.
            if (QFileInfo::exists(path))
                continue;
            Databases::create(DatabaseLocation::file(path)).reset();
            note(QStringLiteral("created %1").arg(n));
        }
    }

    DatabaseLocation location_;
    QFile log_;
    std::shared_ptr<Database> db_;
    std::mt19937 random_{std::random_device{}()};
};

} // namespace

QStringList paths() {
    return {QStringLiteral("take"), QStringLiteral("edit"), QStringLiteral("clear"), QStringLiteral("repair"),
            QStringLiteral("create")};
}

int run(const QString& path, const QString& database, const QString& log) {
    try {
        Writer(database, log).run(path);
    } catch (const StoreError& e) {
        QTextStream(stderr) << "ic-crash writer " << path << ": " << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "ic-crash writer " << path << ": " << e.what() << Qt::endl;
    }
    // Every return gives status 1: a failure, or a path name that matches no branch.
    return 1;
}

} // namespace CrashWriter
