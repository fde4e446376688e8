#pragma once

#include "store/BusyWait.h"
#include "store/Engine.h"
#include "store/sqlite/KeyCollation.h"

// The embedded engine: one SQLite file that every workstation opens at once, possibly on a
// network share.
//
// Sharing: the file keeps SQLite's rollback journal, never the write-ahead log, whose
// shared-memory index does not work across the machines of a network file system (workstations
// on the file's own disk and others on a share would then see different journals). Of the
// rollback journals that work there, the persistent one (journal_mode=PERSIST, journalMode) saves
// fastest: a commit overwrites the journal's header instead of deleting the file, which on a
// share also saves a round trip to the file server per save (ic-bench: lock_commit_*). It
// works beside workstations that delete their journal; its size is limited after each commit. A workstation
// that finds the file locked by other workstations' work waits up to busyLimitMs() (busyTimeoutMs unless
// lowered) before giving up with StoreError::Kind::Busy; writes are short (one record), so in practice it
// waits for a few milliseconds. While it waits it looks at the file again every millisecond or two
// (waitForFile), so that no waiting workstation falls behind those that came later.
//
// Keys compare without regard to letter case for every letter, not only A-Z: key columns are
// declared with the collation `collationName`, which each connection registers and which
// compares the texts as they are stored (UTF-8) in the order of Qt's case folding (KeyCollation).
struct sqlite3;

class SqliteEngine : public Engine {
public:
    static constexpr int busyTimeoutMs = BusyWait::limitMs;
    // How long a statement waits for a file locked by others before it fails (BusyWait::limit()),
    // for every connection of the process; busyTimeoutMs unless set (tests lower it).
    static int busyLimitMs();
    static void setBusyLimitMs(int milliseconds);
    // The busy handler of every connection (sqlite3_busy_handler): non-zero to try again after a
    // short sleep, 0 once the statement has waited busyLimitMs().
    static int waitForFile(void* unused, int count);
    static constexpr auto collationName = KeyCollation::name;
    static constexpr auto journalMode = "persist";
    // What the journal keeps on disk between saves, in bytes.
    static constexpr int journalSizeLimit = 1024 * 1024;

    // The SQLite connection under a Qt connection of this engine; nullptr when there is none.
    static sqlite3* handleOf(const QSqlDatabase& db);
    // Where a new file is built beside `location` before it is put in place (by creation, and
    // by the repair's rebuild): "<file>.new-" and 8 hexadecimal digits. Whatever is found under
    // such a name and is not being built just then is a leftover (removeLeftovers).
    static DatabaseLocation buildingPlace(const DatabaseLocation& location);

    QString driverName() const override;
    bool exists(const DatabaseLocation& location) const override;
    QString identity(const DatabaseLocation& location) const override;
    // The file itself, its rollback journal, the write-ahead log and its index (a workstation of
    // another program may have left the file in that mode), and a file being built in its place.
    bool isOwnFile(const QString& path, const DatabaseLocation& location) const override;
    void checkLocation(const DatabaseLocation& location) const override;
    void configure(QSqlDatabase& db, const DatabaseLocation& location) const override;
    void prepareOpened(QSqlDatabase& db, const DatabaseLocation& location) const override;
    void prepareShared(QSqlDatabase& db, const DatabaseLocation& location) const override;
    DatabaseLocation creationTarget(const DatabaseLocation& location) const override;
    void completeCreation(const DatabaseLocation& target, const DatabaseLocation& location) const override;
    void abandonCreation(const DatabaseLocation& target) const noexcept override;
    void removeLeftovers(const DatabaseLocation& location) const noexcept override;
    QStringList schemaStatements() const override;
    QStringList upgradeStatements(int fromVersion) const override;
    QString suggestStatement(const WordIndex& index, bool byWords) const override;
    QString wordQuery(const QStringList& words) const override;
    void whileRunning(QSqlDatabase& db, const std::function<bool()>& advance,
                      const std::function<void()>& work) const override;
    QString beginWriteStatement() const override;
    QString ignoringCase(const QString& expression) const override;
    QString numberOrZero(const QString& expression) const override;
    int compareKeys(QStringView left, QStringView right) const override;
    bool readRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                  const RowVisitor& visit, const DatabaseLocation& location) const override;
    std::unique_ptr<Statement> prepareStatement(const QSqlDatabase& db, const QString& sql,
                                                const DatabaseLocation& location) const override;
    QStringList pauseAddCounting(const TableInfo& table) const override;
    QStringList resumeAddCounting(const TableInfo& table) const override;
    WordIndexing bulkWordIndexing(const TableInfo& table) const override;
    IndexRebuild bulkIndexRebuild(const TableInfo& table) const override;
    QString copyBeforeWriting(const DatabaseLocation& location, const QDateTime& now) const override;
    // The page cache of the connection as large as the file, up to readingMuchLimitBytes: the pages
    // are allocated as they are read and let go when the work is done.
    void readingMuch(QSqlDatabase& db, const DatabaseLocation& location,
                     const std::function<void()>& work) const override;
    static constexpr qint64 readingMuchLimitBytes = qint64(1) << 30;
    StoreError translate(const QSqlError& error, const DatabaseLocation& location) const override;
    RepairResult repair(const DatabaseLocation& location, const QDateTime& now) const override;
};
