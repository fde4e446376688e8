#pragma once

// The engine the suite runs on, from its environment: the database file by default; a PostgreSQL
// server when IC_TEST_ENGINE is "postgres", at the base URI IC_TEST_PG
// ("postgresql://postgres@127.0.0.1:54329/", scripts/test-postgres.sh), where each fixture makes
// a database of its own and drops it afterwards.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QUuid>
#include <QtTest>

namespace TestEngine {

inline bool onServer() {
    return qEnvironmentVariable("IC_TEST_ENGINE") == QLatin1String("postgres");
}

// The server's base URI, ending in "/".
inline QString serverBase() {
    QString base =
        qEnvironmentVariable("IC_TEST_PG", QStringLiteral("postgresql://postgres@127.0.0.1:54329/"));
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base;
}

// Runs `sql` on the server's maintenance database, on a connection of its own; fails the test
// with the server's text when it fails.
inline bool runOnServer(const QString& sql) {
    const QString name = QStringLiteral("test-admin-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        const QUrl url(serverBase());
        db.setHostName(url.host());
        db.setPort(url.port(5432));
        db.setUserName(url.userName());
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.exec(sql);
            error = query.lastError().text();
        } else {
            error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok)
        qWarning("%s: %s", qPrintable(sql), qPrintable(error));
    return ok;
}

// A new database on the server, dropped with this object (and every connection still on it).
class ServerDatabase {
public:
    ServerDatabase()
        : name_(QStringLiteral("ictest_") + QUuid::createUuid().toString(QUuid::Id128).left(16)) {
        if (!runOnServer(QStringLiteral("CREATE DATABASE %1").arg(name_)))
            qFatal("the test database %s cannot be made on %s", qPrintable(name_), qPrintable(serverBase()));
    }
    ~ServerDatabase() { runOnServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_)); }
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    const QString& name() const { return name_; }
    QString uri() const { return serverBase() + name_; }

private:
    QString name_;
};

} // namespace TestEngine

// Skips a test that is about the database file itself when the suite runs on a server.
#define SKIP_ON_SERVER(why)                                                                                  \
    do {                                                                                                     \
        if (TestEngine::onServer())                                                                          \
            QSKIP("on a server: " why);                                                                      \
    } while (false)

// Skips a test of what only a server has when the suite runs on the file.
#define NEEDS_SERVER()                                                                                       \
    do {                                                                                                     \
        if (!TestEngine::onServer())                                                                         \
            QSKIP("needs a database server (IC_TEST_ENGINE=postgres)");                                      \
    } while (false)
