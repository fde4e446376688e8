#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "store/Database.h"
#include "store/engines/Databases.h"

// A new, empty inventory database in a folder of its own, removed with the fixture. Another
// connection on the same database (another workstation) comes from openAnother().
class TempDatabase {
public:
    TempDatabase()
        : path_(dir_.filePath(QStringLiteral("inventory.db"))), db_(Databases::create(location())) {}

    const QString& path() const { return path_; }
    DatabaseLocation location() const { return DatabaseLocation::file(path_); }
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
    QString path_;
    std::shared_ptr<Database> db_;
};
