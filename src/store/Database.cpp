#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>
#include <QUuid>

#include "store/Engine.h"
#include "store/Schema.h"
#include "store/SqlText.h"
#include "store/SqliteEngine.h"
#include "store/StoreError.h"

namespace {

using Kind = StoreError::Kind;

QString shown(const QString& location) {
    return QDir::toNativeSeparators(location);
}

QString uniqueText() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The engine for a database location. Every location is a file of the embedded engine today;
// a server engine would be chosen here by the form of the location.
std::unique_ptr<Engine> engineFor(const QString&) {
    return std::make_unique<SqliteEngine>();
}

bool isNullText(const QVariant& value) {
    return value.typeId() == QMetaType::QString && static_cast<const QString*>(value.constData())->isNull();
}

void removeDatabaseFile(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QLatin1String("-journal"));
}

} // namespace

Database::Database(QString location, QString connectionName, std::unique_ptr<Engine> engine)
    : location_(std::move(location)), connectionName_(std::move(connectionName)), engine_(std::move(engine)) {
    db_ = QSqlDatabase::addDatabase(engine_->driverName(), connectionName_);
    try {
        if (!db_.isValid())
            throw StoreError(
                Kind::Engine,
                QStringLiteral("The database %1 cannot be opened: the database driver %2 is not installed.")
                    .arg(shown(location_), engine_->driverName()),
                location_);
        db_.setDatabaseName(location_);
        engine_->configure(db_);
        if (!db_.open())
            throw engine_->translate(db_.lastError(), location_);
        engine_->prepareOpened(db_);
    } catch (...) {
        release();
        throw;
    }
}

Database::~Database() {
    release();
}

void Database::release() noexcept {
    if (db_.isOpen())
        db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

std::shared_ptr<Database> Database::open(const QString& location) {
    std::unique_ptr<Engine> engine = engineFor(location);
    engine->checkFile(location);
    std::shared_ptr<Database> db(
        new Database(location, QLatin1String("inventory-") + uniqueText(), std::move(engine)));
    db->checkTables();
    db->engine_->prepareShared(db->db_);
    return db;
}

std::shared_ptr<Database> Database::create(const QString& location) {
    const QFileInfo info(location);
    if (info.exists() || info.isSymLink())
        throw StoreError(
            Kind::Engine,
            QStringLiteral("No database can be created at %1: a file of that name is there already.")
                .arg(shown(location)),
            location);
    if (!info.absoluteDir().exists())
        throw StoreError(Kind::Engine,
                         QStringLiteral("No database can be created at %1: the folder %2 does not exist.")
                             .arg(shown(location), shown(info.absolutePath())),
                         location);

    // The new database is built under a name of its own beside the target and renamed into
    // place when complete, so no workstation ever sees a half-made file and an existing file
    // is never replaced.
    const QString building = location + QLatin1String(".new-") + uniqueText().left(8);
    try {
        Database db(building, QLatin1String("inventory-") + uniqueText(), engineFor(location));
        db.engine_->prepareShared(db.db_);
        db.transaction([&db] {
            for (const QString& statement : db.engine_->schemaStatements())
                db.exec(statement);
            db.exec(QLatin1String("INSERT INTO ") + SqlText::quoted(QLatin1String(Schema::metaTable)) +
                        QLatin1String(" (") +
                        SqlText::quotedList(
                            {QLatin1String(Schema::metaNameColumn), QLatin1String(Schema::metaValueColumn)}) +
                        QLatin1String(") VALUES (?, ?)"),
                    {QString::fromLatin1(Schema::versionSetting), QString::number(Schema::version)});
        });
    } catch (const StoreError& e) {
        removeDatabaseFile(building);
        QString text = e.message();
        throw StoreError(e.kind(), text.replace(shown(building), shown(location)), location);
    } catch (...) {
        removeDatabaseFile(building);
        throw;
    }
    if (!QFile::rename(building, location)) {
        removeDatabaseFile(building);
        const QString why = QFileInfo::exists(location)
                                ? QStringLiteral("a file of that name appeared meanwhile")
                                : QStringLiteral("the file could not be put in place");
        throw StoreError(Kind::Engine,
                         QStringLiteral("No database can be created at %1: %2.").arg(shown(location), why),
                         location);
    }
    return open(location);
}

bool Database::exists(const QString& location) {
    return QFileInfo::exists(location);
}

QSqlDatabase Database::connection() const {
    return db_;
}

void Database::checkTables() {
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
    if (missing.size() == ours.size() && !has(meta))
        throw StoreError(
            Kind::NotADatabase,
            QStringLiteral("The file %1 is a database, but not one of this program: it has none of the "
                           "tables %2.")
                .arg(shown(location_), ours.join(QLatin1String(", "))),
            location_);
    if (!has(meta))
        throw StoreError(
            Kind::NotADatabase,
            QStringLiteral("The database %1 was not made by this program: it has no table %2 telling its "
                           "version.")
                .arg(shown(location_), meta),
            location_);

    QSqlQuery query =
        exec(QLatin1String("SELECT ") + SqlText::quoted(QLatin1String(Schema::metaValueColumn)) +
                 QLatin1String(" FROM ") + SqlText::quoted(meta) + QLatin1String(" WHERE ") +
                 SqlText::quoted(QLatin1String(Schema::metaNameColumn)) + QLatin1String(" = ?"),
             {QString::fromLatin1(Schema::versionSetting)});
    const QString versionText = query.next() ? query.value(0).toString() : QString();
    query.finish();
    bool numeric = false;
    const int version = versionText.trimmed().toInt(&numeric);
    if (!numeric || version < 1)
        throw StoreError(
            Kind::NotADatabase,
            QStringLiteral("The database %1 was not made by this program: its version \"%2\" is unknown.")
                .arg(shown(location_), versionText),
            location_);
    if (version > Schema::version)
        throw StoreError(
            Kind::TooNew,
            QStringLiteral("The database %1 was made by a newer release of this program (database version "
                           "%2; this release knows versions up to %3). Open it with that release.")
                .arg(shown(location_), QString::number(version), QString::number(Schema::version)),
            location_);
    // A file of an older version would be upgraded here, one version at a time, each step in
    // one transaction. Version 1 is the first, so there is no older one yet.

    if (!missing.isEmpty())
        throw StoreError(Kind::NotADatabase,
                         QStringLiteral("The database %1 is not complete: it lacks the table(s) %2.")
                             .arg(shown(location_), missing.join(QLatin1String(", "))),
                         location_);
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
                    .arg(shown(location_), table->name, lacking.join(QLatin1String(", "))),
                location_);
    }
}

QSqlQuery Database::prepare(const QString& sql) {
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw engine_->translate(query.lastError(), location_);
    return query;
}

void Database::run(QSqlQuery& prepared, const QVariantList& values) {
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& value = values.at(i);
        prepared.bindValue(int(i), isNullText(value) ? QVariant(QStringLiteral("")) : value);
    }
    if (!prepared.exec())
        throw engine_->translate(prepared.lastError(), location_);
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& values) {
    QSqlQuery query = prepare(sql);
    run(query, values);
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
    exec(engine_->beginWriteStatement());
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
        throw;
    }
    transactionDepth_ = 0;
}
