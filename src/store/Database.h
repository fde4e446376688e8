#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "store/DatabaseLocation.h"
#include "store/Engine.h"

// One open connection to the shared inventory database. A window opens one and hands it to
// all its cursors (std::shared_ptr). Each connection has its own name, so several
// connections (several workstations in one test process) can be open on one database at once.
//
// A query that returns rows holds a read lock until it has been read to its end or finished:
// read what is needed, then let the query go (or call finish()), or other workstations wait
// for it before they can save.
//
// The engine is chosen by the caller (Databases::open picks it from the location).
class Database {
public:
    // Called now and then while open() upgrades a database of an older version (a step may build
    // an index of every record), never otherwise: `done` grows with the work done. Returns false
    // to stop: the step is taken back and open() throws StoreError.
    using UpgradeProgress = std::function<bool(qint64 done)>;

    // Opens an existing database, upgrading one of an older version. Throws StoreError: Missing
    // when there is nothing at the location, NotADatabase for a folder, an empty file, a file of
    // another kind or a database without this program's tables (nothing is written to it),
    // TooNew, or Engine.
    static std::shared_ptr<Database> open(std::shared_ptr<const Engine> engine,
                                          const DatabaseLocation& location,
                                          const UpgradeProgress& progress = {});
    // What a new database is filled with before it is put in place: runs on the new database
    // inside the transaction that makes its tables, so a fill that throws leaves nothing behind.
    using Fill = std::function<void(Database& made)>;

    // Creates a new database with every table and index at `location`, where nothing may be yet,
    // and opens it: empty, or holding what `fill` wrote. Throws StoreError; whatever `fill` throws
    // comes through as it is. Nothing is left at `location` when it throws.
    static std::shared_ptr<Database> create(std::shared_ptr<const Engine> engine,
                                            const DatabaseLocation& location, const Fill& fill = {});
    // The building step of create(): a new database with every table and index at `target` (a
    // place the engine chose, where nothing is yet), filled by `fill`, open, not put anywhere.
    static std::shared_ptr<Database> build(std::shared_ptr<const Engine> engine,
                                           const DatabaseLocation& target, const Fill& fill = {});

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const DatabaseLocation& location() const { return location_; }
    QSqlDatabase connection() const;
    const Engine& engine() const { return *engine_; }

    // How often a step that a server took back because it met other workstations' work at the
    // same moment (StoreError::Kind::Conflict) is tried in all before the failure is shown.
    static constexpr int conflictAttempts = 5;

    // Prepares `sql`, binds `values` in order and runs it; throws StoreError with the engine's
    // text on failure. Outside a transaction, a statement the server took back (Conflict) is
    // run again, up to conflictAttempts times in all. The returned query is positioned before its first row.
    // A null QString is bound as an empty text (no column of this program's tables holds NULL).
    QSqlQuery exec(const QString& sql, const QVariantList& values = {});
    // The same in two steps, for a statement run many times: prepare once, run with new values.
    QSqlQuery prepare(const QString& sql);
    void run(QSqlQuery& prepared, const QVariantList& values = {});

    // A statement kept prepared on this connection, lent to one use at a time (kept()). A server
    // prepares a statement in a round trip of its own and lets it go in another, so the statements
    // the windows run again and again are prepared once per connection and kept. Giving it back
    // (the end of the lease) finishes the query; one that failed is not kept.
    class Kept {
    public:
        Kept(Kept&& other) noexcept;
        Kept& operator=(Kept&&) = delete;
        ~Kept();
        QSqlQuery& query() { return *query_; }

    private:
        friend class Database;
        Kept(Database* db, std::shared_ptr<QSqlQuery> query, QString sql, int generation);

        Database* db_;
        std::shared_ptr<QSqlQuery> query_;
        QString sql_;
        int generation_;
        int exceptions_;
    };
    // The statement of `sql`, prepared on this connection the first time it is asked for. While
    // it is lent, the same text is given a statement prepared for that one use. `streamed`: its
    // rows are read as they come (forward only), also from a server. Throws StoreError.
    Kept kept(const QString& sql, bool streamed = false);
    // Runs `sql` (values bound in order, as exec()) through a kept statement and hands the query
    // to `read` before it is finished: the rows, or how many records it changed. Outside a
    // transaction a statement the server took back is run again, as exec() does. Throws StoreError.
    void runKept(const QString& sql, const QVariantList& values,
                 const std::function<void(QSqlQuery&)>& read = {});
    // A statement for work on many records (Engine::Statement), prepared on this connection.
    std::unique_ptr<Engine::Statement> statement(const QString& sql);
    // Reads every row of `sql` through the engine's fast read (Engine::readRows).
    void readRows(const QString& sql, const QVariantList& values, const Engine::RowVisitor& visit);
    // Runs `work`, which reads much of the database at once, with a cache as large as the database
    // (Engine::readingMuch).
    void readingMuch(const std::function<void()>& work);
    // Runs `work`, which reads or writes whole tables, without the time limit of a step the user
    // waits for (Engine::withoutStepLimit).
    void withoutStepLimit(const std::function<void()>& work);
    // Runs `work` inside one transaction: committed when it returns, rolled back when it throws.
    // The transaction takes the write lock when it begins. A transaction started inside
    // `work` joins the one already running.
    void transaction(const std::function<void()>& work);
    // transaction(), run again whole when the server took it back (Conflict), up to
    // conflictAttempts times in all: for `work` that reads and writes nothing but the database
    // and its own variables. Inside a transaction already running, it joins that one (which is
    // tried again, if at all, as a whole).
    void retriedTransaction(const std::function<void()>& work);
    // Runs `work`, which only reads, inside one read transaction, so that every statement in it
    // sees the database in the same state; ended when `work` returns or throws, so no read lock
    // outlives it. Inside a transaction already running, `work` simply joins it.
    void reading(const std::function<void()>& work);
    // True when the database is of this release's version still: another workstation may have
    // made it older (a copy put in its place) or a newer release may have upgraded it since this
    // connection opened it. Throws StoreError.
    bool isOfThisRelease();
    // How often the connection was opened again after it was lost; a query prepared before it
    // was must be prepared again.
    int generation() const { return generation_; }
    // Turns an error of this connection into the store's error.
    StoreError failure(const QSqlError& error) const;

private:
    Database(DatabaseLocation location, std::shared_ptr<const Engine> engine);

    // Checks that the tables are this program's; returns the schema version found.
    int checkTables();
    QString storedVersion();
    void upgradeFrom(int version, const UpgradeProgress& progress);
    void runTransaction(const QString& begin, const std::function<void()>& work);
    QSqlQuery execOnce(const QString& sql, const QVariantList& values);
    // Prepares `sql` in `query` within the time a step the user waits for is given.
    void prepareOn(QSqlQuery& query, const QString& sql);
    // Runs `step`, a statement outside a transaction. When it fails because the connection was
    // lost (a server restarted), opens the connection again, once, for the steps that follow; a
    // `repeatable` step (it can do nothing twice: a read, the start of a transaction) is then run
    // once more, after `again` has made it ready for the new connection. Otherwise, and when the
    // connection cannot be opened again, the failure is thrown (pending edits are not saved).
    void onLiveConnection(const std::function<void()>& step, bool repeatable,
                          const std::function<void()>& again = {});
    static bool isRepeatable(const QString& sql);
    bool reopen() noexcept;
    // Runs `step` again while it fails with Conflict, up to conflictAttempts times in all, a
    // short random pause apart.
    void retryingConflicts(const std::function<void()>& step);
    void release() noexcept;

    // Back from a lease: kept for the next use when it is of this connection and did not fail.
    void giveBack(const QString& sql, std::shared_ptr<QSqlQuery> query, int generation, bool failed) noexcept;
    static constexpr qsizetype keptLimit = 64;

    DatabaseLocation location_;
    QString connectionName_;
    std::shared_ptr<const Engine> engine_;
    QSqlDatabase db_;
    int transactionDepth_ = 0;
    int generation_ = 0;
    std::vector<QSqlQuery> failedInTransaction_;
    // Statements kept prepared and not lent now, by their text; dropped with the connection.
    std::map<QString, std::shared_ptr<QSqlQuery>> kept_;
};
