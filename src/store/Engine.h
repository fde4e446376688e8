#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include "store/StoreError.h"

// What is particular to one database engine: how a connection is opened and set up, the
// text of the schema, how keys compare without regard to letter case, how a file is checked
// and repaired, and what its error codes mean. SqliteEngine is the embedded one; a server
// engine is another subclass.
class Engine {
public:
    virtual ~Engine() = default;

    virtual QString driverName() const = 0;
    // Checks that `location` can be opened as a database of this engine before any connection
    // touches it; throws StoreError (Missing, NotADatabase).
    virtual void checkFile(const QString& location) const = 0;
    // Sets the connection's options before it is opened, and prepares it right after
    // (collations, busy handling, journal). Throws StoreError.
    virtual void configure(QSqlDatabase& db) const = 0;
    virtual void prepareOpened(QSqlDatabase& db) const = 0;
    // The statements that create every table and index of the current schema version.
    virtual QStringList schemaStatements() const = 0;
    // Turns an engine error into the store's error, with the engine's own text.
    virtual StoreError translate(const QSqlError& error, const QString& location) const = 0;
};
