#pragma once

// Small fixtures of the maintenance window tests: a workstation with a program folder of its
// own, and a database file filled with locked records.

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "store/Database.h"
#include "store/SqlText.h"
#include "support/Station.h"

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Adds `count` vendors V1.. and stock items K1.. (each with its vendor), all with `lock`.
inline void addVendors(Database& db, int count, const QString& lock) {
    db.transaction([&] {
        for (int i = 1; i <= count; ++i)
            db.exec(
                QStringLiteral(
                    "INSERT INTO \"Supplier\" (\"SupplierID\", \"AddressLine1\", \"Lock\") VALUES (?, ?, ?)"),
                {QStringLiteral("V%1").arg(i), QStringLiteral("Vendor number %1").arg(i), lock});
    });
}

inline void addStock(Database& db, int count, const QString& lock) {
    db.transaction([&] {
        for (int i = 1; i <= count; ++i)
            db.exec(QStringLiteral("INSERT INTO \"Stock\" (\"StockRef\", \"Description\", \"Supplier\", "
                                   "\"Lock\") VALUES (?, ?, ?, ?)"),
                    {QStringLiteral("K%1").arg(i), QStringLiteral("Stock item number %1 of the store").arg(i),
                     QStringLiteral("V%1").arg(i), lock});
    });
}

// The Lock values of a table, in table order.
inline QStringList locksOf(Database& db, const QString& table) {
    QStringList locks;
    QSqlQuery query = db.exec(QStringLiteral("SELECT \"Lock\" FROM ") + SqlText::quoted(table) +
                              QStringLiteral(" ORDER BY \"RecordNo\""));
    while (query.next())
        locks << query.value(0).toString();
    return locks;
}

inline int countOf(Database& db, const QString& table) {
    QSqlQuery query = db.exec(QStringLiteral("SELECT count(*) FROM ") + SqlText::quoted(table));
    return query.next() ? query.value(0).toInt() : -1;
}
