#include "store/sqlite/SqliteEngine.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringView>
#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <memory>
#include <sqlite3.h>

#include "store/BusyWait.h"
#include "store/Schema.h"
#include "store/SchemaText.h"
#include "store/SqlText.h"
#include "store/sqlite/KeyCollation.h"
#include "store/sqlite/SqliteCounts.h"
#include "store/sqlite/SqliteRepair.h"
#include "store/sqlite/SqliteStatement.h"
#include "store/sqlite/SqliteWords.h"

namespace {

using Kind = StoreError::Kind;

StoreError notADatabase(const DatabaseLocation& location, const QString& what) {
    return StoreError(Kind::NotADatabase, QStringLiteral("The file %1 %2").arg(location.shown(), what),
                      location.shown());
}

constexpr auto journalSuffix = "-journal";
constexpr auto buildingMark = ".new-";
constexpr int buildingDigits = 8;

void removeDatabaseFile(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QLatin1String(journalSuffix));
}

// True for "<name>.new-" and 8 hexadecimal digits, or that and "-journal".
bool isBuildingName(const QString& name, QStringView entry) {
    const QString prefix = name + QLatin1String(buildingMark);
    if (!entry.startsWith(prefix))
        return false;
    QStringView digits = entry.sliced(prefix.size());
    if (digits.endsWith(QLatin1String(journalSuffix)))
        digits.chop(qstrlen(journalSuffix));
    if (digits.size() != buildingDigits)
        return false;
    return std::all_of(digits.begin(), digits.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

// True while some connection is writing the file (a creation building its tables holds the
// file's write lock until it is done): a lock this connection cannot take at once.
bool isBeingWritten(const QString& path) {
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    bool busy = false;
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        const int begun = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        busy = begun == SQLITE_BUSY || begun == SQLITE_LOCKED;
        if (begun == SQLITE_OK)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return busy;
}

// One statement on `db`, its rows read to the end; the first column of the first row.
QVariant firstValue(QSqlDatabase& db, const QString& sql, const SqliteEngine& engine,
                    const DatabaseLocation& location) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        throw engine.translate(query.lastError(), location);
    QVariant value;
    if (query.next())
        value = query.value(0);
    while (query.next()) {
    }
    if (query.lastError().isValid())
        throw engine.translate(query.lastError(), location);
    return value;
}

int bind(sqlite3_stmt* statement, int position, const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, position, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, position, value.toDouble());
    default: {
        const QString text = value.toString();
        return sqlite3_bind_text16(statement, position, text.utf16(), int(text.size() * sizeof(char16_t)),
                                   SQLITE_TRANSIENT);
    }
    }
}

} // namespace

int SqliteEngine::busyLimitMs() {
    return int(BusyWait::limit().count());
}

void SqliteEngine::setBusyLimitMs(int milliseconds) {
    BusyWait::setLimit(std::chrono::milliseconds(milliseconds));
}

// SQLite's own busy timeout sleeps ever longer while it waits (up to 100 ms at a time), so a
// workstation that has waited long looks at the file seldom and keeps losing it to workstations
// that came later: under contention most waits took milliseconds and a few the whole limit.
// Looking again every 0.5 to 2 ms (BusyWait::keepWaiting) gives each of them a like chance
// whenever the file comes free.
int SqliteEngine::waitForFile(void* unused, int count) {
    Q_UNUSED(unused)
    return BusyWait::keepWaiting(count == 0) ? 1 : 0;
}

sqlite3* SqliteEngine::handleOf(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

QString SqliteEngine::driverName() const {
    return QStringLiteral("QSQLITE");
}

bool SqliteEngine::exists(const DatabaseLocation& location) const {
    const QFileInfo info(location.text());
    return info.exists() || info.isSymLink();
}

QString SqliteEngine::identity(const DatabaseLocation& location) const {
    // The file itself, whatever path, "./" or link leads to it.
    const QString path = QFileInfo(location.text()).canonicalFilePath();
    return path.isEmpty() ? QString() : QLatin1String("file:") + path;
}

namespace {

#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
constexpr Qt::CaseSensitivity fileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity fileNameCase = Qt::CaseSensitive;
#endif

// `path` in its folder with the folder's links resolved, the name as it stands.
QString inResolvedFolder(const QString& path) {
    const QFileInfo info(path);
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(info.fileName());
}

// `path` with its links resolved: the file's own when it exists, else its folder's.
QString resolvedPath(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : inResolvedFolder(path);
}

// True when `path` (resolved) is the file `database` (resolved) or one the engine keeps beside it.
bool isBesideFile(const QString& path, const QString& database) {
    if (path.isEmpty() || database.isEmpty())
        return false;
    const QFileInfo target(path);
    const QFileInfo base(database);
    if (target.absolutePath().compare(base.absolutePath(), fileNameCase) != 0)
        return false;
    const QString name = target.fileName();
    const QString own = base.fileName();
    if (name.compare(own, fileNameCase) == 0)
        return true;
    if (!name.startsWith(own, fileNameCase))
        return false;
    const QStringView rest = QStringView(name).sliced(own.size());
    for (const char* suffix : {journalSuffix, "-wal", "-shm"})
        if (rest.compare(QLatin1String(suffix), fileNameCase) == 0)
            return true;
    return isBuildingName(own, name);
}

} // namespace

bool SqliteEngine::isOwnFile(const QString& path, const DatabaseLocation& location) const {
    if (!location.isFile())
        return false;
    const QString target = resolvedPath(path);
    // Beside the file a link there leads to (where the engine keeps its journal), and beside the
    // link itself.
    return isBesideFile(target, resolvedPath(location.text())) ||
           isBesideFile(target, inResolvedFolder(location.text()));
}

void SqliteEngine::checkLocation(const DatabaseLocation& location) const {
    const QFileInfo info(location.text());
    if (!info.exists()) {
        if (info.isSymLink())
            throw notADatabase(location, QStringLiteral("is a link to a file that does not exist."));
        throw StoreError(Kind::Missing,
                         QStringLiteral("The database file %1 does not exist.").arg(location.shown()),
                         location.shown());
    }
    if (info.isDir())
        throw notADatabase(location, QStringLiteral("is a folder, not a database file."));
    if (!info.isFile())
        throw notADatabase(location, QStringLiteral("is not a plain file, so it cannot be a database."));

    // The header is read before any connection opens the file: SQLite would quietly make a
    // database of an empty file.
    QFile file(location.text());
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(Kind::Engine,
                         QStringLiteral("The database file %1 cannot be read: %2.")
                             .arg(location.shown(), file.errorString()),
                         location.shown());
    const QByteArray header = file.read(100);
    if (header.isEmpty()) {
        if (file.error() != QFileDevice::NoError)
            throw StoreError(Kind::Engine,
                             QStringLiteral("The database file %1 cannot be read: %2.")
                                 .arg(location.shown(), file.errorString()),
                             location.shown());
        throw notADatabase(location, QStringLiteral("is empty (0 bytes), so it is not a database."));
    }
    // "SQLite format 3" and its terminating zero.
    if (header.startsWith(QByteArrayView("SQLite format 3", 16)))
        return;
    const QByteArray kind = header.mid(4, 15);
    if (kind == "Standard Jet DB" || kind == "Standard ACE DB")
        throw notADatabase(location,
                           QStringLiteral("is an Access (Jet) database. This program keeps its data in a "
                                          "database file of its own and cannot open it."));
    throw notADatabase(location, QStringLiteral("is not a database of this program."));
}

void SqliteEngine::configure(QSqlDatabase& db, const DatabaseLocation& location) const {
    db.setDatabaseName(location.text());
    // The driver's own wait covers the open; prepareOpened() puts waitForFile in its place.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyLimitMs()));
}

void SqliteEngine::prepareOpened(QSqlDatabase& db, const DatabaseLocation& location) const {
    sqlite3* handle = handleOf(db);
    if (handle == nullptr)
        throw StoreError(
            Kind::Engine,
            QStringLiteral("The database %1 cannot be used: the SQLite driver gives no connection.")
                .arg(location.shown()),
            location.shown());
    // Extended codes tell a refused duplicate key from other broken constraints.
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_handler(handle, &SqliteEngine::waitForFile, nullptr);
    if (sqlite3_create_collation_v2(handle, collationName, SQLITE_UTF8, nullptr, &KeyCollation::compareStored,
                                    nullptr) != SQLITE_OK)
        throw StoreError(Kind::Engine,
                         QStringLiteral("The database %1 cannot be used: %2")
                             .arg(location.shown(), QString::fromUtf8(sqlite3_errmsg(handle))),
                         location.shown());
    // Reading the list of tables proves that the file is a readable SQLite database.
    firstValue(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), *this, location);
}

void SqliteEngine::prepareShared(QSqlDatabase& db, const DatabaseLocation& location) const {
    // A rollback journal: the write-ahead log needs shared memory, which a network share
    // between workstations does not give. A file switched to the log elsewhere is switched back.
    // A large transaction (a repair) leaves no large journal behind.
    firstValue(db, QStringLiteral("PRAGMA journal_size_limit=%1").arg(journalSizeLimit), *this, location);
    const QLatin1String wanted(journalMode);
    const QString mode = firstValue(db, QStringLiteral("PRAGMA journal_mode"), *this, location).toString();
    if (mode.compare(wanted, Qt::CaseInsensitive) == 0)
        return;
    const QString now =
        firstValue(db, QStringLiteral("PRAGMA journal_mode=") + wanted, *this, location).toString();
    if (now.compare(wanted, Qt::CaseInsensitive) != 0)
        throw StoreError(
            Kind::Engine,
            QStringLiteral("The database %1 keeps a journal of the kind \"%2\" and could not be switched "
                           "to the journal that workstations sharing the file need.")
                .arg(location.shown(), now),
            location.shown());
}

DatabaseLocation SqliteEngine::creationTarget(const DatabaseLocation& location) const {
    const QFileInfo info(location.text());
    if (info.exists() || info.isSymLink())
        throw StoreError(
            Kind::Engine,
            QStringLiteral("No database can be created at %1: a file of that name is there already.")
                .arg(location.shown()),
            location.shown());
    if (!info.absoluteDir().exists())
        throw StoreError(Kind::Engine,
                         QStringLiteral("No database can be created at %1: the folder %2 does not exist.")
                             .arg(location.shown(), QDir::toNativeSeparators(info.absolutePath())),
                         location.shown());
    // Built under a name of its own beside the target and renamed into place when complete, so
    // no workstation ever sees a half-made file and an existing file is never replaced.
    return buildingPlace(location);
}

DatabaseLocation SqliteEngine::buildingPlace(const DatabaseLocation& location) {
    return DatabaseLocation::file(location.text() + QLatin1String(buildingMark) +
                                  QUuid::createUuid().toString(QUuid::Id128).left(buildingDigits));
}

void SqliteEngine::completeCreation(const DatabaseLocation& target, const DatabaseLocation& location) const {
    if (QFile::rename(target.text(), location.text())) {
        // The journal kept by the building connection, closed now, holds nothing.
        QFile::remove(target.text() + QLatin1String("-journal"));
        return;
    }
    removeDatabaseFile(target.text());
    const QString why = QFileInfo::exists(location.text())
                            ? QStringLiteral("a file of that name appeared meanwhile")
                            : QStringLiteral("the file could not be put in place");
    throw StoreError(Kind::Engine,
                     QStringLiteral("No database can be created at %1: %2.").arg(location.shown(), why),
                     location.shown());
}

void SqliteEngine::abandonCreation(const DatabaseLocation& target) const noexcept {
    removeDatabaseFile(target.text());
}

void SqliteEngine::removeLeftovers(const DatabaseLocation& location) const noexcept {
    const QFileInfo info(location.text());
    const QDir folder = info.absoluteDir();
    const QString name = info.fileName();
    if (name.isEmpty() || !folder.exists())
        return;
    const QStringList found =
        folder.entryList({QLatin1String("*") + QLatin1String(buildingMark) + QLatin1String("*")},
                         QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : found) {
        if (!isBuildingName(name, entry))
            continue;
        const QString path = folder.filePath(entry);
        if (entry.endsWith(QLatin1String(journalSuffix))) {
            // The journal of a file that is gone: nothing can ever use it.
            if (!QFileInfo::exists(path.chopped(int(qstrlen(journalSuffix)))))
                QFile::remove(path);
            continue;
        }
        if (!isBeingWritten(path))
            removeDatabaseFile(path);
    }
}

namespace {

SchemaText::Words schemaWords() {
    // RecordNo as the rowid: SQLite gives a new record one more than the largest there.
    return {QStringLiteral("INTEGER PRIMARY KEY"), QStringLiteral("TEXT"), QStringLiteral("REAL"),
            QStringLiteral("INTEGER"), QLatin1String(SqliteEngine::collationName)};
}

} // namespace

QStringList SqliteEngine::upgradeStatements(int fromVersion) const {
    QStringList statements = SchemaText::upgrade(schemaWords(), fromVersion);
    if (fromVersion + 1 == Schema::countsSince)
        statements.append(SqliteCounts::triggers());
    if (fromVersion + 1 == Schema::wordsSince)
        statements.append(SqliteWords::createFilled());
    return statements;
}

QStringList SqliteEngine::schemaStatements() const {
    return SchemaText::create(schemaWords()) + SqliteCounts::triggers() + SqliteWords::create();
}

QString SqliteEngine::suggestStatement(const WordIndex& index, bool byWords) const {
    return SqliteWords::suggestStatement(index, byWords);
}

QString SqliteEngine::wordQuery(const QStringList& words) const {
    return SqliteWords::matchText(words);
}

namespace {

// Steps of SQLite's machine between two calls of the progress handler: a few milliseconds.
constexpr int stepsBetweenAdvances = 200000;

int advanceOrStop(void* advance) {
    return (*static_cast<const std::function<bool()>*>(advance))() ? 0 : 1;
}

} // namespace

void SqliteEngine::whileRunning(QSqlDatabase& db, const std::function<bool()>& advance,
                                const std::function<void()>& work) const {
    sqlite3* handle = handleOf(db);
    if (handle == nullptr) {
        work();
        return;
    }
    sqlite3_progress_handler(handle, stepsBetweenAdvances, &advanceOrStop,
                             const_cast<void*>(static_cast<const void*>(&advance)));
    const auto restore = qScopeGuard([handle] { sqlite3_progress_handler(handle, 0, nullptr, nullptr); });
    work();
}

QString SqliteEngine::beginWriteStatement() const {
    // Takes the write lock at once (waiting while another workstation writes), so a
    // transaction never fails half-way because a reader became a writer.
    return QStringLiteral("BEGIN IMMEDIATE");
}

QString SqliteEngine::ignoringCase(const QString& expression) const {
    return SqlText::statement("{expression} COLLATE {collation}",
                              {{"expression", expression}, {"collation", QLatin1String(collationName)}});
}

QString SqliteEngine::numberOrZero(const QString& expression) const {
    // A number column keeps what was written into it: a text that does not read as a number stays
    // a text.
    return SqlText::statement("(CASE WHEN typeof({expression}) IN ('integer', 'real') THEN {expression} "
                              "ELSE 0 END)",
                              {{"expression", expression}});
}

int SqliteEngine::compareKeys(QStringView left, QStringView right) const {
    // The key collation gives exactly the order of Qt's case-insensitive comparison.
    return left.compare(right, Qt::CaseInsensitive);
}

bool SqliteEngine::readRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                            const RowVisitor& visit, const DatabaseLocation& location) const {
    sqlite3* handle = handleOf(db);
    if (handle == nullptr)
        throw StoreError(Kind::Engine, QStringLiteral("The database %1 is not open.").arg(location.shown()),
                         location.shown());
    const auto failure = [&] {
        return translate(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(handle)),
                                   QSqlError::StatementError,
                                   QString::number(sqlite3_extended_errcode(handle))),
                         location);
    };
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare16_v2(handle, sql.utf16(), int(sql.size() * sizeof(char16_t)), &raw, nullptr) !=
        SQLITE_OK)
        throw failure();
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (bind(raw, int(i) + 1, values.at(i)) != SQLITE_OK)
            throw failure();
    }
    const SqliteRow row(raw);
    for (;;) {
        const int step = sqlite3_step(raw);
        if (step == SQLITE_DONE)
            return true;
        if (step != SQLITE_ROW)
            throw failure();
        if (!visit(row))
            return true;
    }
}

void SqliteEngine::readingMuch(QSqlDatabase& db, const DatabaseLocation& location,
                               const std::function<void()>& work) const {
    const qint64 pages = firstValue(db, QStringLiteral("PRAGMA page_count"), *this, location).toLongLong();
    const qint64 pageSize = firstValue(db, QStringLiteral("PRAGMA page_size"), *this, location).toLongLong();
    const QString before = firstValue(db, QStringLiteral("PRAGMA cache_size"), *this, location).toString();
    // A negative cache size is in KiB; a little more than the file, for SQLite's own bookkeeping.
    const qint64 kib = std::min(pages * pageSize, readingMuchLimitBytes) / 1024 + 64;
    firstValue(db, QStringLiteral("PRAGMA cache_size = -%1").arg(kib), *this, location);
    const auto restore = qScopeGuard([&] {
        QSqlQuery query(db);
        query.exec(QStringLiteral("PRAGMA cache_size = %1").arg(before.toLongLong()));
    });
    work();
}

StoreError SqliteEngine::translate(const QSqlError& error, const DatabaseLocation& location) const {
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    const int primary = numeric ? code & 0xff : -1;
    const QString text = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    const QString file = location.shown();

    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: {
        // The time this step waited, which a release's tries share; none when the engine saw at
        // once that waiting could not help.
        const BusyWait::Clock::duration waited = BusyWait::waited();
        const QString how = waited >= std::chrono::milliseconds(50)
                                ? QStringLiteral(" for %1 seconds").arg(BusyWait::secondsText(waited))
                                : QString();
        return StoreError(Kind::Busy,
                          QStringLiteral("The database %1 was busy with other workstations' work%2, so this "
                                         "step was not done. Please try again. (%3)")
                              .arg(file, how, text),
                          location.shown());
    }
    case SQLITE_CONSTRAINT:
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY ||
            text.contains(QLatin1String("UNIQUE constraint failed")))
            return StoreError(
                Kind::Duplicate,
                QStringLiteral("The database %1 already holds a record with this key. (%2)").arg(file, text),
                location.shown());
        break;
    case SQLITE_NOTADB:
        return StoreError(Kind::NotADatabase,
                          QStringLiteral("The file %1 is not a database. (%2)").arg(file, text),
                          location.shown());
    case SQLITE_CORRUPT:
        return StoreError(
            Kind::Engine,
            QStringLiteral("The database %1 is damaged: %2. Repair it with \"Repair Database\".")
                .arg(file, text),
            location.shown());
    case SQLITE_READONLY:
        return StoreError(Kind::Engine,
                          QStringLiteral("The database %1 cannot be written: %2.").arg(file, text),
                          location.shown());
    case SQLITE_FULL:
        return StoreError(
            Kind::Engine,
            QStringLiteral("The database %1 cannot grow: the disk is full. (%2)").arg(file, text),
            location.shown());
    case SQLITE_CANTOPEN:
        return StoreError(Kind::Engine,
                          QStringLiteral("The database %1 cannot be opened: %2.").arg(file, text),
                          location.shown());
    default:
        break;
    }
    return StoreError(Kind::Engine, QStringLiteral("The database %1 reported an error: %2").arg(file, text),
                      location.shown());
}

RepairResult SqliteEngine::repair(const DatabaseLocation& location, const QDateTime& now) const {
    return repairSqliteFile(location, now);
}

std::unique_ptr<Engine::Statement> SqliteEngine::prepareStatement(const QSqlDatabase& db, const QString& sql,
                                                                  const DatabaseLocation& location) const {
    sqlite3* handle = handleOf(db);
    if (handle == nullptr)
        throw StoreError(Kind::Engine, QStringLiteral("The database %1 is not open.").arg(location.shown()),
                         location.shown());
    return std::make_unique<SqliteStatement>(*this, handle, sql, location);
}

QStringList SqliteEngine::pauseAddCounting(const TableInfo& table) const {
    const QString drop = SqliteCounts::dropAddTrigger(table.name);
    return drop.isEmpty() ? QStringList() : QStringList{drop};
}

QStringList SqliteEngine::resumeAddCounting(const TableInfo& table) const {
    const QString create = SqliteCounts::addTrigger(table.name);
    return create.isEmpty() ? QStringList() : QStringList{create};
}

Engine::IndexRebuild SqliteEngine::bulkIndexRebuild(const TableInfo& table) const {
    SchemaText::Indexes indexes = SchemaText::indexesOf(schemaWords(), table.name);
    return {std::move(indexes.drop), std::move(indexes.create)};
}

Engine::WordIndexing SqliteEngine::bulkWordIndexing(const TableInfo& table) const {
    for (const WordIndex& index : Schema::wordIndexes()) {
        if (index.table == table.name)
            return {{SqliteWords::dropAddTrigger(index)},
                    {SqliteWords::addTrigger(index)},
                    SqliteWords::indexAfter(index)};
    }
    return {};
}

QString SqliteEngine::copyBeforeWriting(const DatabaseLocation& location, const QDateTime& now) const {
    QString failure;
    const QString copy = copyToBackup(location, now, failure);
    if (!failure.isEmpty())
        throw StoreError(
            Kind::Engine,
            QStringLiteral("The backup copy %1 of the database could not be written: %2. Nothing "
                           "was changed.")
                .arg(QDir::toNativeSeparators(copy), failure),
            location.shown());
    return copy;
}
