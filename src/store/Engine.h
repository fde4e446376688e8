#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

#include "store/StoreError.h"

// What is particular to one database engine: how a connection is opened and set up, the
// text of the schema, how keys compare without regard to letter case, how a file is checked
// and repaired, and what its error codes mean. SqliteEngine is the embedded one; a server
// engine is another subclass.
//
// Database drives an engine in this order: checkFile, configure, (the connection opens),
// prepareOpened, (Database checks the tables and the schema version), prepareShared. Nothing
// before prepareShared writes to the file, so a file of another kind is left as it was.
class Engine {
public:
    virtual ~Engine() = default;

    virtual QString driverName() const = 0;
    // Checks that `location` can be opened as a database of this engine before any connection
    // touches it; throws StoreError (Missing, NotADatabase).
    virtual void checkFile(const QString& location) const = 0;
    // Sets the connection's options before it is opened, and prepares it right after
    // (collations, busy handling, a first read that proves the file is readable). Neither
    // writes anything. Throws StoreError.
    virtual void configure(QSqlDatabase& db) const = 0;
    virtual void prepareOpened(QSqlDatabase& db) const = 0;
    // Settings that may change the file, made once the file is known to be this program's
    // database (the journal of a file shared by several workstations). Throws StoreError.
    virtual void prepareShared(QSqlDatabase& db) const = 0;
    // The statements that create every table and index of the current schema version.
    virtual QStringList schemaStatements() const = 0;
    // The statement that starts a transaction that is going to write.
    virtual QString beginWriteStatement() const { return QStringLiteral("BEGIN"); }
    // Runs `sql` (a statement without values, built from schema names) and hands the columns of
    // each row as text to `row`, without a QVariant per value: the fast path for filling long
    // selection lists. The views are valid only during the call. Throws StoreError.
    using TextRow = std::function<void(const QStringView* columns)>;
    virtual void readTextRows(const QSqlDatabase& db, const QString& sql, int columnCount, const TextRow& row,
                              const QString& location) const = 0;
    // Turns an engine error into the store's error, with the engine's own text.
    virtual StoreError translate(const QSqlError& error, const QString& location) const = 0;
};
