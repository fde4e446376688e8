#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include "store/DatabaseLocation.h"

class QSqlDatabase;

// A database on a PostgreSQL server, as a libpq connection URI names it ("postgresql://host:port/
// database?sslmode=require"). Every setting comes from the URI as libpq reads it; the password
// never does: libpq finds it by its own conventions (~/.pgpass or PGPASSFILE, a service file,
// peer or Kerberos authentication), so it is never kept in the program's settings nor shown.
class PostgresServer {
public:
    // The settings of `location`. Throws StoreError (Engine) for a URI libpq cannot read and for a
    // URI that carries a password; the message shows the URI without any password.
    static PostgresServer of(const DatabaseLocation& location);
    // How messages name the server: "host:port/database", with libpq's defaults for what the URI
    // leaves out. Never throws; for a URI libpq cannot read, the URI without any password.
    static QString nameOf(const DatabaseLocation& location);

    QString name() const;
    // Gives a Qt connection of the QPSQL driver these settings: it waits at most `connectSeconds`
    // in all for the server to answer, whatever number of addresses its name has, and keeps TCP
    // keepalives, unless the URI says otherwise.
    void applyTo(QSqlDatabase& db, int connectSeconds) const;

private:
    QList<QPair<QString, QString>> settings_; // keyword and value, as libpq read them
    QString value(const char* keyword) const;
};
