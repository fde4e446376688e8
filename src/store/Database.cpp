#include "store/Database.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>
#include <QUuid>
#include <exception>
#include <utility>

#include "store/BusyWait.h"
#include "store/Engine.h"
#include "store/Schema.h"
#include "store/SqlText.h"
#include "store/StoreError.h"

namespace {

using Kind = StoreError::Kind;

QString uniqueText() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool isNullText(const QVariant& value) {
    return value.typeId() == QMetaType::QString && static_cast<const QString*>(value.constData())->isNull();
}

} // namespace

Database::Database(DatabaseLocation location, std::shared_ptr<const Engine> engine)
    : location_(std::move(location)), connectionName_(QLatin1String("inventory-") + uniqueText()),
      engine_(std::move(engine)) {
    db_ = QSqlDatabase::addDatabase(engine_->driverName(), connectionName_);
    try {
        if (!db_.isValid())
            throw StoreError(
                Kind::Engine,
                QStringLiteral("The database %1 cannot be opened: the database driver %2 is not installed.")
                    .arg(location_.shown(), engine_->driverName()),
                location_.shown());
        engine_->configure(db_, location_);
        if (!db_.open())
            throw engine_->translate(db_.lastError(), location_);
        engine_->prepareOpened(db_, location_);
    } catch (...) {
        release();
        throw;
    }
}

Database::~Database() {
    release();
}

void Database::release() noexcept {
    kept_.clear();
    failedInTransaction_.clear();
    if (db_.isOpen())
        db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

std::shared_ptr<Database> Database::open(std::shared_ptr<const Engine> engine,
                                         const DatabaseLocation& location, const UpgradeProgress& progress) {
    engine->removeLeftovers(location);
    engine->checkLocation(location);
    std::shared_ptr<Database> db(new Database(location, std::move(engine)));
    const int version = db->checkTables();
    db->engine_->prepareShared(db->db_, db->location_);
    db->upgradeFrom(version, progress);
    return db;
}

std::shared_ptr<Database> Database::create(std::shared_ptr<const Engine> engine,
                                           const DatabaseLocation& location, const Fill& fill) {
    engine->removeLeftovers(location);
    const DatabaseLocation target = engine->creationTarget(location);
    try {
        build(engine, target, fill).reset();
        engine->completeCreation(target, location);
    } catch (const StoreError& e) {
        engine->abandonCreation(target);
        // The failure names the place the database was built in: say where it was asked for.
        QString text = e.message();
        if (target != location)
            text.replace(target.shown(), location.shown());
        throw StoreError(e.kind(), text, location.shown());
    } catch (...) {
        engine->abandonCreation(target);
        throw;
    }
    return open(std::move(engine), location);
}

std::shared_ptr<Database> Database::build(std::shared_ptr<const Engine> engine,
                                          const DatabaseLocation& target, const Fill& fill) {
    std::shared_ptr<Database> db(new Database(target, std::move(engine)));
    db->engine_->prepareShared(db->db_, target);
    db->transaction([&db, &fill] {
        for (const QString& statement : db->engine_->schemaStatements())
            db->exec(statement);
        db->exec(SqlText::statement("INSERT INTO {Meta} ({Name}, {Value}) VALUES (?, ?)"),
                 {QString::fromLatin1(Schema::versionSetting), QString::number(Schema::version)});
        if (fill)
            fill(*db);
    });
    return db;
}

QSqlDatabase Database::connection() const {
    return db_;
}

int Database::checkTables() {
    const QStringList present = db_.tables(QSql::Tables);
    const auto has = [&present](const QString& name) { return present.contains(name, Qt::CaseInsensitive); };
    const QString meta = QLatin1String(Schema::metaTable);

    QStringList ours;
    QStringList missing;
    for (const TableInfo* table : Schema::tables()) {
        ours.append(table->name);
        if (!has(table->name))
            missing.append(table->name);
    }
    // A server's database without them is one the program has not made its tables in yet (what
    // Engine::exists() tells before a connection is opened for good).
    if (missing.size() == ours.size() && !has(meta) && location_.isServer())
        throw StoreError(
            Kind::Missing,
            QStringLiteral("The database %1 has none of this program's tables.").arg(location_.shown()),
            location_.shown());
    if (missing.size() == ours.size() && !has(meta))
        throw StoreError(
            Kind::NotADatabase,
            QStringLiteral("The file %1 is a database, but not one of this program: it has none of the "
                           "tables %2.")
                .arg(location_.shown(), ours.join(QLatin1String(", "))),
            location_.shown());
    if (!has(meta))
        throw StoreError(
            Kind::NotADatabase,
            QStringLiteral("The database %1 was not made by this program: it has no table %2 telling its "
                           "version.")
                .arg(location_.shown(), meta),
            location_.shown());

    const QString versionText = storedVersion();
    bool numeric = false;
    const int version = versionText.trimmed().toInt(&numeric);
    if (!numeric || version < 1)
        throw StoreError(
            Kind::NotADatabase,
            QStringLiteral("The database %1 was not made by this program: its version \"%2\" is unknown.")
                .arg(location_.shown(), versionText),
            location_.shown());
    if (version > Schema::version)
        throw StoreError(
            Kind::TooNew,
            QStringLiteral("The database %1 was made by a newer release of this program (database version "
                           "%2; this release knows versions up to %3). Open it with that release.")
                .arg(location_.shown(), QString::number(version), QString::number(Schema::version)),
            location_.shown());
    // A database of an older version is upgraded once it is open for sharing (upgradeFrom).

    if (!missing.isEmpty())
        throw StoreError(Kind::NotADatabase,
                         QStringLiteral("The database %1 is not complete: it lacks the table(s) %2.")
                             .arg(location_.shown(), missing.join(QLatin1String(", "))),
                         location_.shown());
    for (const TableInfo* table : Schema::tables()) {
        const QSqlRecord record = db_.record(table->name);
        QStringList lacking;
        if (!record.contains(QLatin1String(Schema::recordNoColumn)))
            lacking.append(QLatin1String(Schema::recordNoColumn));
        for (const ColumnInfo& column : table->columns) {
            if (!record.contains(column.name))
                lacking.append(column.name);
        }
        if (!lacking.isEmpty())
            throw StoreError(
                Kind::NotADatabase,
                QStringLiteral("The database %1 is not complete: its table %2 lacks the column(s) %3.")
                    .arg(location_.shown(), table->name, lacking.join(QLatin1String(", "))),
                location_.shown());
    }
    return version;
}

QString Database::storedVersion() {
    QString text;
    runKept(SqlText::statement("SELECT {Value} FROM {Meta} WHERE {Name} = ?"),
            {QString::fromLatin1(Schema::versionSetting)}, [&](QSqlQuery& query) {
                if (query.next())
                    text = query.value(0).toString();
            });
    return text;
}

bool Database::isOfThisRelease() {
    return storedVersion().trimmed() == QString::number(Schema::version);
}

// One version step at a time, each in a transaction of its own: a step that fails leaves the
// database at the version before it. A step another workstation took meanwhile is not taken
// again.
void Database::upgradeFrom(int version, const UpgradeProgress& progress) {
    qint64 done = 0;
    bool stopped = false;
    const auto advance = [&] {
        ++done;
        if (progress && !progress(done))
            stopped = true;
        return !stopped;
    };
    for (int from = version; from < Schema::version; ++from) {
        try {
            transaction([&] {
                if (storedVersion().trimmed() != QString::number(from))
                    return;
                for (const QString& statement : engine_->upgradeStatements(from)) {
                    if (!advance())
                        throw StoreError(Kind::Engine, QString(), location_.shown());
                    engine_->whileRunning(db_, advance, [&] { exec(statement); });
                }
                exec(SqlText::statement("UPDATE {Meta} SET {Value} = ? WHERE {Name} = ?"),
                     {QString::number(from + 1), QString::fromLatin1(Schema::versionSetting)});
            });
        } catch (const StoreError&) {
            if (!stopped)
                throw;
            throw StoreError(
                Kind::Engine,
                QStringLiteral("The upgrade of the database %1 for this release was stopped, so the "
                               "database was not changed. It is upgraded the next time it is opened.")
                    .arg(location_.shown()),
                location_.shown());
        }
    }
}

QSqlQuery Database::prepare(const QString& sql) {
    QSqlQuery query(db_);
    query.setForwardOnly(engine_->streamsQueries());
    const auto prepareOnce = [&] { prepareOn(query, sql); };
    if (transactionDepth_ > 0)
        prepareOnce();
    else
        onLiveConnection(prepareOnce, true);
    return query;
}

void Database::prepareOn(QSqlQuery& query, const QString& sql) {
    engine_->answering(db_, location_, [&] {
        if (!query.prepare(sql))
            throw failure(query.lastError());
    });
}

void Database::run(QSqlQuery& prepared, const QVariantList& values) {
    const auto bindValues = [&] {
        for (qsizetype i = 0; i < values.size(); ++i) {
            const QVariant& value = values.at(i);
            prepared.bindValue(int(i), isNullText(value) ? QVariant(QStringLiteral("")) : value);
        }
    };
    bindValues();
    const auto runOnce = [&] {
        engine_->answering(db_, location_, [&] {
            if (!prepared.exec())
                throw failure(prepared.lastError());
        });
    };
    if (transactionDepth_ > 0) {
        runOnce();
        return;
    }
    onLiveConnection(runOnce, isRepeatable(prepared.lastQuery()), [&] {
        // Prepared on the connection that was lost: prepared again on the new one.
        prepareOn(prepared, prepared.lastQuery());
        bindValues();
    });
}

Database::Kept::Kept(Database* db, std::shared_ptr<QSqlQuery> query, QString sql, int generation)
    : db_(db), query_(std::move(query)), sql_(std::move(sql)), generation_(generation),
      exceptions_(std::uncaught_exceptions()) {}

Database::Kept::Kept(Kept&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), query_(std::move(other.query_)), sql_(std::move(other.sql_)),
      generation_(other.generation_), exceptions_(other.exceptions_) {}

Database::Kept::~Kept() {
    if (db_ == nullptr)
        return;
    // Left through a failure (a throw on the way out, or an error the query holds): not used again.
    const bool failed = std::uncaught_exceptions() > exceptions_ || query_->lastError().isValid();
    db_->giveBack(sql_, std::move(query_), generation_, failed);
}

Database::Kept Database::kept(const QString& sql, bool streamed) {
    std::shared_ptr<QSqlQuery> query;
    if (const auto found = kept_.find(sql); found != kept_.end()) {
        query = std::move(found->second);
        kept_.erase(found);
    } else {
        query = std::make_shared<QSqlQuery>(prepare(sql));
    }
    query->setForwardOnly(streamed || engine_->streamsQueries());
    return Kept(this, std::move(query), sql, generation_);
}

void Database::giveBack(const QString& sql, std::shared_ptr<QSqlQuery> query, int generation,
                        bool failed) noexcept {
    query->finish();
    if (failed && transactionDepth_ > 0) {
        // Let go only after the rollback: a server takes nothing more in a failed transaction.
        failedInTransaction_.push_back(std::move(*query));
        return;
    }
    if (failed || generation != generation_ || !db_.isOpen() || kept_.size() >= keptLimit)
        return;
    kept_.emplace(sql, std::move(query)); // a second one lent at once is let go
}

void Database::runKept(const QString& sql, const QVariantList& values,
                       const std::function<void(QSqlQuery&)>& read) {
    const auto once = [&] {
        Kept statement = kept(sql);
        run(statement.query(), values);
        if (read)
            read(statement.query());
    };
    if (transactionDepth_ > 0)
        once();
    else
        retryingConflicts(once);
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& values) {
    if (transactionDepth_ > 0)
        return execOnce(sql, values);
    // A statement of its own, taken back whole when it fails: it may run again.
    QSqlQuery query;
    onLiveConnection([&] { retryingConflicts([&] { query = execOnce(sql, values); }); }, isRepeatable(sql));
    return query;
}

void Database::onLiveConnection(const std::function<void()>& step, bool repeatable,
                                const std::function<void()>& again) {
    try {
        step();
        return;
    } catch (const StoreError& e) {
        // Not open: an earlier try to open it again failed. A server given up for not answering
        // in time (Busy) is not asked again within the same user action: its connection is
        // opened again at the next one.
        const bool lost = !db_.isOpen() || engine_->connectionLost(db_, location_);
        if (!lost || e.kind() == Kind::Busy || !reopen())
            throw;
        // Open again for what comes next. The step itself runs again only where that can do
        // nothing twice (the server may have done it before the connection went).
        if (!repeatable)
            throw;
    }
    if (again)
        again();
    step();
}

bool Database::isRepeatable(const QString& sql) {
    const QStringView text = QStringView(sql).trimmed();
    return text.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive);
}

bool Database::reopen() noexcept {
    failedInTransaction_.clear();
    kept_.clear(); // prepared on the connection that was lost
    db_.close();
    // The user action waits for the server's answer to the connection too.
    const BusyWait::Unseen wait;
    if (!db_.open())
        return false;
    try {
        engine_->prepareOpened(db_, location_);
    } catch (const StoreError&) {
        db_.close();
        return false;
    }
    ++generation_;
    return true;
}

QSqlQuery Database::execOnce(const QString& sql, const QVariantList& values) {
    if (values.isEmpty()) {
        // Run as it is: a statement without values need not be prepared, and some cannot be on a
        // server (BEGIN, COMMIT, CREATE, VACUUM).
        QSqlQuery query(db_);
        query.setForwardOnly(engine_->streamsQueries());
        engine_->answering(db_, location_, [&] {
            if (!query.exec(sql))
                throw failure(query.lastError());
        });
        return query;
    }
    QSqlQuery query = prepare(sql);
    try {
        run(query, values);
    } catch (...) {
        // A server takes nothing more in a transaction that failed, not even the release of this
        // statement: it is let go after the rollback.
        if (transactionDepth_ > 0)
            failedInTransaction_.push_back(std::move(query));
        throw;
    }
    return query;
}

void Database::transaction(const std::function<void()>& work) {
    if (transactionDepth_ > 0) {
        ++transactionDepth_;
        try {
            work();
        } catch (...) {
            --transactionDepth_;
            throw;
        }
        --transactionDepth_;
        return;
    }
    runTransaction(engine_->beginWriteStatement(), work);
}

void Database::retriedTransaction(const std::function<void()>& work) {
    if (transactionDepth_ > 0) {
        transaction(work);
        return;
    }
    retryingConflicts([&] { transaction(work); });
}

void Database::retryingConflicts(const std::function<void()>& step) {
    for (int attempt = 1;; ++attempt) {
        try {
            step();
            return;
        } catch (const StoreError& e) {
            if (e.kind() != Kind::Conflict || attempt == conflictAttempts)
                throw;
        }
        // Apart by a random moment, longer each time, so that the steps that met do not meet again.
        BusyWait::timer().sleep(
            std::chrono::milliseconds(QRandomGenerator::global()->bounded(5, 25) * attempt));
    }
}

void Database::reading(const std::function<void()>& work) {
    if (transactionDepth_ > 0) {
        work();
        return;
    }
    runTransaction(engine_->beginReadStatement(), work);
}

void Database::runTransaction(const QString& begin, const std::function<void()>& work) {
    exec(begin);
    transactionDepth_ = 1;
    try {
        work();
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        transactionDepth_ = 0;
        // A failed COMMIT leaves the transaction open; a failed statement may have ended it
        // already, and then the rollback has nothing to do.
        QSqlQuery rollback(db_);
        rollback.exec(QStringLiteral("ROLLBACK"));
        failedInTransaction_.clear();
        throw;
    }
    transactionDepth_ = 0;
}

std::unique_ptr<Engine::Statement> Database::statement(const QString& sql) {
    return engine_->prepareStatement(db_, sql, location_);
}

void Database::readRows(const QString& sql, const QVariantList& values, const Engine::RowVisitor& visit) {
    bool read = false;
    if (transactionDepth_ > 0)
        read = engine_->readRows(db_, sql, values, visit, location_);
    else // no row is handed on before the read has run
        onLiveConnection([&] { read = engine_->readRows(db_, sql, values, visit, location_); }, true);
    if (read)
        return;
    // An engine without a fast read of its own: the rows of a statement kept prepared, streamed
    // (run() prepares it again on a connection opened anew).
    Kept statement = kept(sql, true);
    run(statement.query(), values);
    engine_->visitRows(statement.query(), visit, location_);
}

void Database::readingMuch(const std::function<void()>& work) {
    engine_->readingMuch(db_, location_, work);
}

void Database::withoutStepLimit(const std::function<void()>& work) {
    engine_->withoutStepLimit(db_, location_, work);
}

StoreError Database::failure(const QSqlError& error) const {
    return engine_->translate(error, location_);
}
