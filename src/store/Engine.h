#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantList>
#include <functional>
#include <memory>

#include "store/DatabaseLocation.h"
#include "store/ReadVisitor.h"
#include "store/RepairResult.h"
#include "store/StoreError.h"

class QSqlQuery;
struct TableInfo;
struct WordIndex;

// What is particular to one database engine: where its databases are and how one is checked,
// opened, set up, created and repaired; the text of the schema; how keys compare without
// regard to letter case; the fast read of many rows; and what its error codes mean. Each
// engine lives in a library of its own (SqliteEngine: the embedded file; PostgresEngine: a
// database on a server).
//
// Database drives an engine in this order: checkLocation, configure, (the connection opens),
// prepareOpened, (Database checks the tables and the schema version), prepareShared. Nothing
// before prepareShared writes anything, so a file or database of another kind is left as it was.
class Engine {
public:
    virtual ~Engine() = default;

    virtual QString driverName() const = 0;

    // True when something is at `location` (a file or a folder; on a server, this program's
    // tables): a database that open() should report on rather than offer to create.
    virtual bool exists(const DatabaseLocation& location) const = 0;
    // What tells the database at `location` from every other: two locations name one database
    // exactly when their identities are equal and not empty (a file by any path or link to it; a
    // database on a server by any form of its URI). Empty when no database is there yet. Throws
    // StoreError when it cannot be told (a server that cannot be reached or refuses the login).
    virtual QString identity(const DatabaseLocation& location) const = 0;
    // True when `path` names the database at `location` or a file the engine keeps beside it
    // (its journal, a database being built in its place): files that no file the program writes
    // for the user may replace. False for a database that is not a file.
    virtual bool isOwnFile(const QString& path, const DatabaseLocation& location) const {
        Q_UNUSED(path)
        Q_UNUSED(location)
        return false;
    }
    // Checks that `location` can be opened as a database of this engine before any connection
    // touches it; throws StoreError (Missing, NotADatabase, Engine).
    virtual void checkLocation(const DatabaseLocation& location) const = 0;
    // Sets the connection's name and options before it is opened, and prepares it right after
    // (collations, busy handling, a first read that proves it is readable). Neither writes
    // anything. Throws StoreError.
    virtual void configure(QSqlDatabase& db, const DatabaseLocation& location) const = 0;
    virtual void prepareOpened(QSqlDatabase& db, const DatabaseLocation& location) const = 0;
    // Settings that may change the database, made once it is known to be this program's (the
    // journal of a file shared by several workstations). Throws StoreError.
    virtual void prepareShared(QSqlDatabase& db, const DatabaseLocation& location) const = 0;

    // Creation, in this order: creationTarget (refuses a location where something is already),
    // the schema is built at the target in one transaction, then completeCreation puts it in
    // place; abandonCreation removes what a failed creation left. A file engine builds under a
    // name of its own and renames it into place, so no workstation sees a half-made database.
    virtual DatabaseLocation creationTarget(const DatabaseLocation& location) const = 0;
    virtual void completeCreation(const DatabaseLocation& target, const DatabaseLocation& location) const = 0;
    virtual void abandonCreation(const DatabaseLocation& target) const noexcept = 0;
    // Removes what a creation at `location` that was cut short (the program killed, the machine
    // stopped) left behind, leaving alone anything a creation still at work holds. Run before
    // every open and creation.
    virtual void removeLeftovers(const DatabaseLocation& location) const noexcept { Q_UNUSED(location); }
    // The statements that create every table and index of the current schema version.
    virtual QStringList schemaStatements() const = 0;
    // The statements that take a database of schema version `fromVersion` to the next one.
    virtual QStringList upgradeStatements(int fromVersion) const = 0;

    // The one query of the suggestions of a find field over `index` (Schema::wordIndexes). Its
    // rows: 0 for a record whose key starts with the text typed, 1 for one whose words start with
    // the words typed; the RecordNo; the key; the columns shown. Bound values, in order: the text
    // typed, the text typed followed by the highest character (no key that starts with the text
    // comes after it), the most records by key; with `byWords` also the word query (wordQuery())
    // and the most records by words.
    virtual QString suggestStatement(const WordIndex& index, bool byWords) const = 0;
    // What the query binds for `words` (letters, digits and marks only): every word found by its
    // start, in any of the indexed columns.
    virtual QString wordQuery(const QStringList& words) const = 0;

    // Runs `work` (statements on `db`), calling `advance` now and then while a statement runs, where
    // the engine can: a long statement is then stopped (and fails) once `advance` returns false.
    virtual void whileRunning(QSqlDatabase& db, const std::function<bool()>& advance,
                              const std::function<void()>& work) const {
        Q_UNUSED(db)
        Q_UNUSED(advance)
        work();
    }

    // What a SELECT ends with to lock the rows it reads until its transaction ends; empty where a
    // writing transaction holds the whole database already (the file). Statements that lock
    // several rows lock them through it in key order first, on every side, so that two of them
    // never wait for each other.
    virtual QString rowLockClause() const { return {}; }
    // Runs `work`, one statement on `db` that the user waits for, within the time the engine gives
    // such a step, where it keeps one, less what the user action under way has waited already
    // (BusyWait): a server that has not answered by then is given up, and the StoreError `work`
    // then throws names the server and the time waited. Whole-table reads (readingMuch()) have no
    // such limit.
    virtual void answering(const QSqlDatabase& db, const DatabaseLocation& location,
                           const std::function<void()>& work) const {
        Q_UNUSED(db)
        Q_UNUSED(location)
        work();
    }
    // True when the connection `db` is gone (the server restarted, or the connection was closed
    // for not answering): only opening it again helps. Never for a file.
    virtual bool connectionLost(const QSqlDatabase& db, const DatabaseLocation& location) const {
        Q_UNUSED(db)
        Q_UNUSED(location)
        return false;
    }
    // The database's own clock as SQL text: milliseconds since 1970, UTC. Empty where the
    // database has no clock of its own (a file: each workstation tells the time by its own).
    virtual QString clockExpression() const { return {}; }
    // The statement that gives this connection a name that the server's list of sessions shows
    // (the name bound), and the query of the names of the sessions now on this database. Empty
    // where the engine keeps no such list (a file).
    virtual QString nameSessionStatement() const { return {}; }
    virtual QString sessionNamesStatement() const { return {}; }
    // The statements that make the rest of a write transaction give up after `limitMs` where it
    // would wait for a busy server; empty where the busy wait is set otherwise (BusyWait::Shared,
    // a file).
    virtual QStringList briefWaitStatements(int limitMs) const {
        Q_UNUSED(limitMs)
        return {};
    }
    // The statement that starts a transaction that is going to write.
    virtual QString beginWriteStatement() const { return QStringLiteral("BEGIN"); }
    // The statement that starts a transaction that only reads.
    virtual QString beginReadStatement() const { return QStringLiteral("BEGIN"); }
    // True when the rows of a query are read from the engine as the query goes on, so several
    // queries can be read at once on one connection. False for an engine whose connection has
    // one query in flight at a time (a server's): each query's rows are then read whole when it
    // runs.
    virtual bool streamsQueries() const { return true; }

    // `expression` (SQL text built from schema names) compared as keys compare, without regard
    // to letter case: for a column that is not a key column in an ORDER BY or a comparison.
    virtual QString ignoringCase(const QString& expression) const = 0;
    // `expression` (SQL text built from schema names, over a number column) as the number it
    // holds, or 0 where it holds no finite number: a text in a number column of the file, NaN or
    // an infinity on a server. What totals and comparisons of such values count.
    virtual QString numberOrZero(const QString& expression) const = 0;
    // Two texts in the order in which the engine sorts keys: negative, zero or positive.
    virtual int compareKeys(QStringView left, QStringView right) const = 0;
    // For keys met in key order from `prefix` on: true once `key` shows that neither it nor any
    // key after it starts with `prefix` (without regard to letter case). In code-unit order that
    // is the first key that does not start with it.
    virtual bool passedPrefix(QStringView key, QStringView prefix) const {
        return !key.startsWith(prefix, Qt::CaseInsensitive);
    }
    // An INSERT of `columns` into `table` (bound values in that order) that gives back the new
    // record's RecordNo through insertedRecordNo().
    virtual QString insertStatement(const TableInfo& table, const QStringList& columns) const;
    virtual qint64 insertedRecordNo(QSqlQuery& query) const;

    // One row of a fast read: its columns as text (valid only during the call), or a column
    // that holds a number as that number.
    class Row {
    public:
        virtual ~Row() = default;
        virtual QStringView text(int column) const = 0;
        virtual bool isNumber(int column) const = 0;
        virtual double number(int column) const = 0;
    };
    using RowVisitor = ReadVisitor<const Row&>;
    // Runs `sql` (a statement built from schema names, values bound in order) through the engine's
    // own fast read and hands each row to `visit`, without a QVariant per value: the path for long
    // lists and whole tables. A visitor that returns false ends the read there. Returns false,
    // having done nothing, for an engine without such a read: Database then runs `sql` through a
    // statement it keeps prepared and visitRows(). Throws StoreError.
    virtual bool readRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                          const RowVisitor& visit, const DatabaseLocation& location) const;
    // Hands each row of `query`, run already, to `visit`, as readRows() does. Throws StoreError.
    void visitRows(QSqlQuery& query, const RowVisitor& visit, const DatabaseLocation& location) const;
    // Runs `work`, which reads much of the database at once in no particular order (a transfer
    // file's rows with a look-up in other tables for each), with the engine's cache made large
    // enough to hold the whole database while it runs, so that no page is read twice; the cache
    // is as it was afterwards. Throws StoreError.
    virtual void readingMuch(QSqlDatabase& db, const DatabaseLocation& location,
                             const std::function<void()>& work) const {
        Q_UNUSED(db)
        Q_UNUSED(location)
        work();
    }
    // Runs `work`, which reads or writes whole tables (a copy), without the time limit of a step
    // the user waits for (answering()), where the engine keeps one. Unlike readingMuch() it leaves
    // the cache as it is: memory stays bounded whatever the size. Throws StoreError.
    virtual void withoutStepLimit(QSqlDatabase& db, const DatabaseLocation& location,
                                  const std::function<void()>& work) const {
        Q_UNUSED(db)
        Q_UNUSED(location)
        work();
    }

    // A statement prepared once and run many times with new values, for work on many records
    // (imports, copies): values are bound without a QVariant each. Positions count from 0.
    class Statement {
    public:
        virtual ~Statement() = default;
        // The text must stay as it is until run() returns.
        virtual void bindText(int position, QStringView text) = 0;
        virtual void bindNumber(int position, double value) = 0;
        virtual void bindInteger(int position, qint64 value) = 0;
        // Runs the statement with the values bound, handing each row it gives to `visit` (when
        // set). Returns the number of records it changed. Throws StoreError.
        virtual qint64 run(const RowVisitor& visit = {}) = 0;
    };
    // Prepares `sql` (built from schema names, values bound in order) on `db`. Throws StoreError.
    virtual std::unique_ptr<Statement> prepareStatement(const QSqlDatabase& db, const QString& sql,
                                                        const DatabaseLocation& location) const;
    // How many records one INSERT of a bulk write adds at most: 1 where a statement costs little
    // (an embedded engine), more where each statement is a round trip to a server.
    virtual int rowsPerInsert() const { return 1; }
    // Many new records of one table streamed to the engine in one statement, faster than INSERTs
    // of many records each where the engine has such a path (COPY on a server). Nothing else runs
    // on the connection until end(): the connection then answers again. Values are taken in the
    // order of the columns given to load(), each record after its RecordNo.
    class Load {
    public:
        virtual ~Load() = default;
        // Starts a record. Throws StoreError (the connection failed).
        virtual void record(qint64 recordNo) = 0;
        virtual void text(QStringView text) = 0;
        virtual void number(double value) = 0;
        // Ends the statement: the records are in the table, or StoreError is thrown with what the
        // engine refused. A load that goes without end() ends the statement as failed.
        virtual void end() = 0;
    };
    // A Load of `columns` of `table`, each record with the RecordNo it names; nullptr where the
    // engine has none. Throws StoreError.
    virtual std::unique_ptr<Load> load(const QSqlDatabase& db, const TableInfo& table,
                                       const QStringList& columns, const DatabaseLocation& location) const {
        Q_UNUSED(db)
        Q_UNUSED(table)
        Q_UNUSED(columns)
        Q_UNUSED(location)
        return nullptr;
    }
    // The statement that moves the numbering of `table` past its highest RecordNo after records
    // were written with their numbers kept; empty where the engine does so by itself.
    virtual QString continueRecordNumbers(const TableInfo& table) const;
    // Adds in bulk. Where the engine counts each added record by a trigger that runs once for every
    // record (the file), a bulk writer takes that trigger of `table` away inside its transaction,
    // counts what it adds itself and puts the trigger back before the transaction ends; nothing else
    // writes meanwhile, as the transaction holds the write lock, and a transaction taken back takes
    // both back. The statements that take the trigger away and put it back; none where the engine
    // counts once per statement (a server).
    virtual QStringList pauseAddCounting(const TableInfo& table) const;
    virtual QStringList resumeAddCounting(const TableInfo& table) const;
    // The statement that gathers the planner's figures of `table` after a bulk writer filled it, where
    // the engine plans by such figures and would otherwise plan the windows' lookups as for an empty
    // table until its own background work gathers them (a server); none otherwise.
    virtual QString gatherStatistics(const TableInfo& table) const {
        Q_UNUSED(table)
        return {};
    }
    // The same for the word index of `table`, where the engine indexes the words of each added
    // record by a trigger (the file, whose full-text table writes what it gathered at the end of
    // every statement: a record at a time costs many times one statement for all of them). A bulk
    // writer takes the trigger away, and before it puts it back indexes the words of the records
    // added meanwhile in one statement: `indexAfter` indexes those whose RecordNo is above the one
    // bound. All empty where the index keeps itself (a server) or `table` has none.
    struct WordIndexing {
        QStringList pause;
        QStringList resume;
        QString indexAfter;
    };
    virtual WordIndexing bulkWordIndexing(const TableInfo& table) const;
    // Adds in bulk into an empty table, where an index kept record by record costs many times one
    // made at the end from all of them (the file, whose index pages then no longer fit its page
    // cache): the statements that take the table's indexes away before the first record and make
    // them again before the transaction ends. None where readers of the table would wait for the
    // transaction meanwhile (a server).
    struct IndexRebuild {
        QStringList drop;
        QStringList create;
    };
    virtual IndexRebuild bulkIndexRebuild(const TableInfo& table) const;
    // Before a bulk write changes the database at `location`, inside the transaction that writes
    // (no other workstation writes meanwhile): a copy of the database as it is, where the engine
    // can make one itself. Returns where the copy is; an empty text where the engine makes none
    // (a server's data is backed up by the server's own tools). Throws StoreError.
    virtual QString copyBeforeWriting(const DatabaseLocation& location, const QDateTime& now) const;
    // A form of `key` that is the same for every two keys this engine takes for the same key
    // (without regard to letter case): keys are told apart in memory by it.
    virtual QString keyFold(QStringView key) const { return key.toString().toCaseFolded(); }

    // Turns an engine error into the store's error, with the engine's own text.
    virtual StoreError translate(const QSqlError& error, const DatabaseLocation& location) const = 0;

    // Checks and repairs the database at `location` on a connection of its own; failures are
    // reported as problems, never thrown.
    virtual RepairResult repair(const DatabaseLocation& location, const QDateTime& now) const = 0;
};
