#include "store/sqlite/SqliteRepair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>
#include <optional>

#include "store/Database.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/WholeFile.h"
#include "store/sqlite/SqliteEngine.h"
#include "store/sqlite/SqliteRebuild.h"
#include "store/sqlite/SqliteWords.h"

namespace {

constexpr int errorGeneric = 1;
constexpr int errorBusy = 5;
constexpr int errorLocked = 6;
constexpr int errorIo = 10;
constexpr int errorCorrupt = 11;
constexpr int errorMissing = 14;
constexpr int errorNotADatabase = 26;

// The most damage lines reported, one message each; the rest is the same story.
constexpr int checkLineLimit = 5;

int numberOf(StoreError::Kind kind) {
    switch (kind) {
    case StoreError::Kind::Busy:
        return errorBusy;
    case StoreError::Kind::Missing:
        return errorMissing;
    case StoreError::Kind::NotADatabase:
        return errorNotADatabase;
    case StoreError::Kind::Engine:
    case StoreError::Kind::Duplicate:
    case StoreError::Kind::TooNew:
    case StoreError::Kind::Conflict:
        break;
    }
    return errorGeneric;
}

class Repair {
public:
    Repair(DatabaseLocation location, RepairResult& result)
        : location_(std::move(location)), result_(result) {}

    bool open() {
        try {
            db_ = Database::open(std::make_shared<SqliteEngine>(), location_);
            return true;
        } catch (const StoreError& e) {
            QString text = e.message();
            if (e.kind() != StoreError::Kind::Missing)
                text += QStringLiteral(" The file was not changed.");
            add(numberOf(e.kind()), text);
            return false;
        }
    }

    // Copies the file inside a write transaction of this connection: no other workstation can
    // write to the file until the copy is complete, so the copy is a consistent database.
    // The backup's name is chosen under that lock too: a repair started elsewhere in the same
    // second waits for it, then finds this name taken.
    bool backUp(const QDateTime& now) {
        QString target;
        QString failure;
        try {
            db_->transaction([&] {
                QSqlQuery lock = db_->exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
                while (lock.next()) {
                }
                target = copyToBackup(location_, now, failure);
            });
        } catch (const StoreError& e) {
            add(numberOf(e.kind()), e.message() + QStringLiteral(" The file was not changed."));
            return false;
        }
        if (!failure.isEmpty()) {
            add(errorIo, QStringLiteral("The backup copy %1 could not be written: %2. The database was not "
                                        "repaired and was not changed.")
                             .arg(QDir::toNativeSeparators(target), failure));
            return false;
        }
        result_.backupPath = target;
        return true;
    }

    // The damage lines of the engine's integrity check; nullopt (and a problem) when the check
    // itself could not run. A check that runs into damage it cannot get past finds that damage.
    std::optional<QStringList> check() {
        QSqlQuery query(db_->connection());
        if (!query.exec(QStringLiteral("PRAGMA integrity_check(%1)").arg(checkLineLimit + 1)))
            return checkFailed(query.lastError(), {});
        QStringList damage;
        // One row per finding, or (newer engines) one row holding every finding, one per line.
        while (query.next()) {
            const QStringList lines = query.value(0).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString& line : lines) {
                if (line != QLatin1String("ok") && !line.startsWith(QLatin1String("***")))
                    damage << line;
            }
        }
        if (damage.size() > checkLineLimit) {
            damage.resize(checkLineLimit);
            damage << QStringLiteral("more damage was found than is listed here");
        }
        if (query.lastError().isValid())
            return checkFailed(query.lastError(), damage);
        return damage;
    }

    std::optional<QStringList> checkFailed(const QSqlError& error, QStringList damage) {
        if (isDamage(error))
            return damage << error.databaseText();
        addEngine(error, QStringLiteral("The database could not be checked: "));
        return std::nullopt;
    }

    // Runs one rebuild statement; returns the engine's error (invalid when it succeeded).
    QSqlError run(const QString& statement) {
        QSqlQuery query(db_->connection());
        if (query.exec(statement))
            return {};
        return query.lastError();
    }

    void addEngine(const QSqlError& error, const QString& what) {
        bool ok = false;
        int number = error.nativeErrorCode().toInt(&ok) & 0xff;
        if (!ok || number == 0)
            number = errorGeneric;
        // The engine's own words: the location is named by the message that ends the repair.
        QString text = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
        if (number == errorBusy || number == errorLocked)
            text =
                QStringLiteral("another workstation is using the file (%1); try again when the others have "
                               "closed their windows")
                    .arg(text);
        add(number, what + text + QLatin1Char('.'));
    }

    void add(int number, const QString& description) { result_.problems.append({number, description}); }

    RebuildOutcome rebuild() { return rebuildFromRecords(*db_); }

    // Each word index is filled afresh from its table, as REINDEX does for the other indexes (the
    // engine cannot tell a word index that lost a record's words from a sound one), then checked.
    // False (and a problem) when that could not be done.
    bool rebuildWordIndexes() {
        for (const WordIndex& index : Schema::wordIndexes()) {
            QSqlError failed = run(SqliteWords::rebuild(index));
            if (!failed.isValid())
                failed = run(SqliteWords::check(index));
            if (failed.isValid()) {
                addEngine(failed, QStringLiteral("The word index %1 could not be rebuilt: ").arg(index.name));
                return false;
            }
        }
        return true;
    }

    static bool isDamage(const QSqlError& error) {
        const int number = error.nativeErrorCode().toInt() & 0xff;
        return number == errorCorrupt || number == errorNotADatabase;
    }

private:
    DatabaseLocation location_;
    RepairResult& result_;
    std::shared_ptr<Database> db_;
};

} // namespace

QString repairBackupName(const QString& location, const QDateTime& when, int sequence) {
    const QFileInfo info(location);
    QString name = info.completeBaseName() + QStringLiteral(".backup-") +
                   when.toString(QStringLiteral("yyyyMMdd-hhmmss"));
    if (sequence > 1)
        name += QLatin1Char('-') + QString::number(sequence);
    if (!info.suffix().isEmpty())
        name += QLatin1Char('.') + info.suffix();
    return info.dir().filePath(name);
}

QString copyToBackup(const DatabaseLocation& location, const QDateTime& now, QString& failure) {
    QString name = repairBackupName(location.text(), now);
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = repairBackupName(location.text(), now, n);
    failure = WholeFile::copy(location.text(), name);
    return name;
}

RepairResult repairSqliteFile(const DatabaseLocation& location, const QDateTime& now) {
    RepairResult result;
    Repair repair(location, result);
    if (!repair.open() || !repair.backUp(now))
        return result;

    const std::optional<QStringList> before = repair.check();
    if (!before)
        return result;
    result.checked = true;
    result.damage = *before;

    // Indexes are rebuilt from their tables: this mends damaged index pages without touching
    // a record.
    const QSqlError reindex = repair.run(QStringLiteral("REINDEX"));
    if (reindex.isValid() && !Repair::isDamage(reindex)) {
        repair.addEngine(reindex, QStringLiteral("The indexes could not be rebuilt: "));
        return result;
    }
    if (reindex.isValid())
        result.damage.append(reindex.databaseText());
    std::optional<QStringList> after = before;
    if (!reindex.isValid() && !before->isEmpty()) {
        after = repair.check();
        if (!after)
            return result;
    }

    if (!after->isEmpty() || reindex.isValid()) {
        // Damage that rebuilding the indexes does not mend: the file is rebuilt from the records
        // that can still be read (the backup keeps the file as it was).
        const RebuildOutcome rebuilt = repair.rebuild();
        if (rebuilt.failure.isEmpty()) {
            result.rebuilt = rebuilt.tables;
            return result;
        }
        if (reindex.isValid())
            repair.addEngine(reindex, QStringLiteral("The indexes could not be rebuilt: "));
        for (const QString& line : *after)
            repair.add(errorCorrupt, QStringLiteral("The database is damaged: ") + line + QLatin1Char('.'));
        repair.add(
            errorCorrupt,
            QStringLiteral("The file could not be rebuilt from its records: %1. Its records are as they "
                           "were before the repair; a copy of the file as it was is kept in %2.")
                .arg(rebuilt.failure, QDir::toNativeSeparators(result.backupPath)));
        return result;
    }

    if (!repair.rebuildWordIndexes())
        return result;
    const QSqlError vacuum = repair.run(QStringLiteral("VACUUM"));
    if (vacuum.isValid())
        repair.addEngine(vacuum, QStringLiteral("The file could not be rebuilt (it was left as it was): "));
    return result;
}
