#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>
#include <memory>

#include "store/Database.h"
#include "store/engines/Databases.h"
#include "support/TestEngine.h"

// A new, empty inventory database, removed with the fixture: a file in a folder of its own, or,
// when the suite runs on a server (TestEngine), a database of its own there. Another connection
// on the same database (another workstation) comes from openAnother().
class TempDatabase {
public:
    TempDatabase()
        : server_(TestEngine::onServer() ? std::make_unique<TestEngine::ServerDatabase>() : nullptr),
          path_(server_ ? server_->uri() : dir_.filePath(QStringLiteral("inventory.db"))),
          db_(Databases::create(location())) {}

    // The text a workstation's VUDavarUdo.ini names the database with: the file's path or the URI.
    const QString& path() const { return path_; }
    DatabaseLocation location() const {
        return server_ ? DatabaseLocation::server(path_) : DatabaseLocation::file(path_);
    }
    QString folder() const { return dir_.path(); }
    const std::shared_ptr<Database>& db() const { return db_; }
    std::shared_ptr<Database> openAnother() const { return Databases::open(location()); }

    // The records of `table` whose Lock is not empty, as "key=lock", in key order.
    QStringList heldLocks(const char* table, const char* keyColumn) const {
        QSqlQuery query = db_->exec(QStringLiteral("SELECT \"%1\", \"Lock\" FROM \"%2\" WHERE \"Lock\" <> '' "
                                                   "ORDER BY \"%1\"")
                                        .arg(QLatin1String(keyColumn), QLatin1String(table)));
        QStringList held;
        while (query.next())
            held << query.value(0).toString() + QLatin1Char('=') + query.value(1).toString();
        return held;
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<TestEngine::ServerDatabase> server_;
    QString path_;
    std::shared_ptr<Database> db_;
};

// Takes a database back to before its word indexes (schema version 4): the file's full-text
// tables and their triggers, or the server's indexes, are dropped. Records stay.
inline void dropWordIndexes(Database& db) {
    for (const char* name : {"StockWords", "SupplierWords"}) {
        const QString index = QLatin1String(name);
        if (TestEngine::onServer()) {
            db.exec(QStringLiteral("DROP INDEX \"%1\"").arg(index));
            continue;
        }
        for (const char* trigger : {"Added", "Removed", "Changed"})
            db.exec(QStringLiteral("DROP TRIGGER \"%1%2\"").arg(index, QLatin1String(trigger)));
        db.exec(QStringLiteral("DROP TABLE \"%1\"").arg(index));
    }
}

// The first column of every row of `query`, as texts.
inline QStringList column(QSqlQuery query) {
    QStringList values;
    while (query.next())
        values.append(query.value(0).toString());
    return values;
}
