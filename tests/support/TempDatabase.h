#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "store/Database.h"

// A new, empty inventory database in a folder of its own, removed with the fixture. Another
// connection on the same file (another workstation) comes from openAnother().
class TempDatabase {
public:
    TempDatabase() : path_(dir_.filePath(QStringLiteral("inventory.db"))), db_(Database::create(path_)) {}

    const QString& path() const { return path_; }
    QString folder() const { return dir_.path(); }
    const std::shared_ptr<Database>& db() const { return db_; }
    std::shared_ptr<Database> openAnother() const { return Database::open(path_); }

private:
    QTemporaryDir dir_;
    QString path_;
    std::shared_ptr<Database> db_;
};
