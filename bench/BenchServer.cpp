/*
 * Creates and drops benchmark databases on a PostgreSQL server, each statement sent through a
 * maintenance database: the one the URI names, or "postgres" when it names none. The constructor
 * rejects a URI carrying a password, checks that the server settings can be read, and picks a
 * random name prefix. make and copy both go through create, which runs CREATE DATABASE, records
 * the new name in made_ and returns its URI. The destructor drops every recorded name. Each call
 * of run opens, uses and removes its own connection under one fixed connection name.
 */
#include "BenchServer.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include "store/DatabaseLocation.h"
#include "store/SqlText.h"
#include "store/StoreError.h"
#include "store/postgres/PostgresServer.h"

namespace {

constexpr int connectSeconds = 10;

StoreError failure(const QString& what, const QString& where) {
    return StoreError(StoreError::Kind::Engine, what, where);
}

} // namespace

BenchServer::BenchServer(const QString& uri) : uri_(uri) {
    if (DatabaseLocation::carriesPassword(uri))
        throw failure(QStringLiteral("The server URI carries a password; give it through ~/.pgpass or "
                                     "PGPASSFILE instead."),
                      DatabaseLocation::withoutPassword(uri));
    // The URI path minus its leading slash: "/inventory" gives "inventory", while "" or "/" gives
    // an empty name and so "postgres".
    const QString named = QUrl(uri).path().mid(1);
    maintenance_ = named.isEmpty() ? QStringLiteral("postgres") : named;
    // The result is discarded; the call is made only so that a URI the server settings cannot be
    // read from throws here rather than at the first statement.
    PostgresServer::of(DatabaseLocation::server(uriOf(maintenance_))); // throws for an unreadable URI
    // Id128 gives 32 hex digits without braces; twelve of them give names such as
    // "ic_bench_3f2a9c01b7de_stock", distinct between runs.
    prefix_ =
        QStringLiteral("ic_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12) + QLatin1Char('_');
}

BenchServer::~BenchServer() {
    for (const QString& name : std::as_const(made_)) {
        try {
            run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(SqlText::quoted(name)));
        } catch (const StoreError&) {
            // Nothing more to do: the name begins with the run's prefix, for whoever drops it later.
        }
    }
}

QString BenchServer::make(const QString& name) {
    return create(name, {});
}

QString BenchServer::copy(const QString& sourceUri, const QString& name) {
    // The source database's name is taken from the URI path, as in the constructor, and used as
    // the TEMPLATE.
    return create(name, QUrl(sourceUri).path().mid(1));
}

QString BenchServer::uriOf(const QString& database) const {
    QUrl url(uri_);
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}

QString BenchServer::create(const QString& name, const QString& templateName) {
    const QString database = prefix_ + name;
    QString sql = QStringLiteral("CREATE DATABASE ") + SqlText::quoted(database);
    if (!templateName.isEmpty())
        sql += QStringLiteral(" TEMPLATE ") + SqlText::quoted(templateName);
    run(sql);
    // Recorded only after run returns, so a failed CREATE leaves nothing for the destructor to
    // drop.
    made_.append(database);
    return uriOf(database);
}

void BenchServer::run(const QString& sql) const {
    // CREATE and DROP DATABASE take no bound values and run outside a transaction; the names come
    // from this run, quoted as identifiers.
    const QString connection = QStringLiteral("ic-bench-maintenance");
    const DatabaseLocation location = DatabaseLocation::server(uriOf(maintenance_));
    QString error;
    {
        // The inner scope destroys this handle before removeDatabase, which Qt needs so that the
        // connection is no longer in use when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        PostgresServer::of(location).applyTo(db, connectSeconds);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            if (!query.exec(sql))
                error = query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // Thrown only after the connection is removed, so a failure leaves no named connection behind.
    if (!error.isEmpty())
        throw failure(sql + QStringLiteral(": ") + error, location.shown());
}
