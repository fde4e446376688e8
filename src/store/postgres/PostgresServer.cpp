#include "store/postgres/PostgresServer.h"

#include <QSqlDatabase>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <memory>

#ifdef Q_OS_UNIX
#include <netdb.h>
#include <sys/socket.h>
#endif

#include "store/StoreError.h"
#include "store/postgres/ServerLibrary.h"

namespace {

using Kind = StoreError::Kind;

// libpq's reading of a connection URI: each keyword it knows with the value the URI gives.
using Options = std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)>;

// libpq's functions; loaded before any PostgresServer is made (of()).
const ServerLibrary::Functions& library() {
    return ServerLibrary::functions(DatabaseLocation::server(QString()));
}

// A value in a connection string: in single quotes, with \ and ' escaped.
QString quotedValue(QString value) {
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// The default libpq uses for `keyword` (from the environment, else built in); empty if none.
QString defaultOf(const char* keyword) {
    const Options defaults(library().conndefaults(), library().conninfoFree);
    for (const PQconninfoOption* option = defaults.get(); option != nullptr && option->keyword != nullptr;
         ++option) {
        if (qstrcmp(option->keyword, keyword) == 0 && option->val != nullptr)
            return QString::fromUtf8(option->val);
    }
    return {};
}

// True when the loaded libpq knows the setting `keyword` (an older one lacks the newer ones).
bool knows(const char* keyword) {
    const Options defaults(library().conndefaults(), library().conninfoFree);
    for (const PQconninfoOption* option = defaults.get(); option != nullptr && option->keyword != nullptr;
         ++option) {
        if (qstrcmp(option->keyword, keyword) == 0)
            return true;
    }
    return false;
}

// How many addresses libpq tries in turn for `hosts` (a comma-separated list, as in the URI): each
// name's addresses, a socket folder one.
int addressCount(const QString& hosts, const QString& port) {
    int count = 0;
    for (const QString& host : hosts.split(QLatin1Char(','))) {
        if (host.isEmpty() || host.startsWith(QLatin1Char('/')) || host.startsWith(QLatin1Char('@'))) {
            ++count;
            continue;
        }
#ifdef Q_OS_UNIX
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const QByteArray service = port.section(QLatin1Char(','), 0, 0).toUtf8();
        if (::getaddrinfo(host.toUtf8().constData(), service.isEmpty() ? "5432" : service.constData(), &hints,
                          &found) == 0) {
            for (const addrinfo* address = found; address != nullptr; address = address->ai_next)
                ++count;
            ::freeaddrinfo(found);
            continue;
        }
#else
        Q_UNUSED(port)
#endif
        ++count;
    }
    return std::max(count, 1);
}

// The settings the driver takes by themselves (and quotes); the others go into its options.
bool isDriverSetting(QStringView keyword) {
    return keyword == QLatin1String("host") || keyword == QLatin1String("dbname") ||
           keyword == QLatin1String("user");
}

} // namespace

PostgresServer PostgresServer::of(const DatabaseLocation& location) {
    const auto refused = [&location](const QString& why) {
        return StoreError(Kind::Engine,
                          QStringLiteral("The database location %1 %2").arg(location.shown(), why),
                          location.shown());
    };
    const QString passwordRule = QStringLiteral(
        "carries a password. A password is never written into the database location: keep it in the "
        "file ~/.pgpass (or the file PGPASSFILE names) or in a service file, or let the server "
        "recognize the user without one, and write the location without it.");
    if (DatabaseLocation::carriesPassword(location.text()))
        throw refused(passwordRule);

    const ServerLibrary::Functions& libpq = ServerLibrary::functions(location);
    char* error = nullptr;
    const Options options(libpq.conninfoParse(location.text().toUtf8().constData(), &error),
                          libpq.conninfoFree);
    if (!options) {
        const QString why = error != nullptr ? QString::fromUtf8(error).trimmed()
                                             : QStringLiteral("there is not enough memory");
        libpq.freemem(error);
        throw refused(
            QStringLiteral("is not a connection URI the database server library can read: %1.").arg(why));
    }
    PostgresServer server;
    for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
        if (option->val == nullptr || option->val[0] == '\0')
            continue;
        // Also a password written in a way the text rule above does not see (percent-encoded).
        if (qstrcmp(option->keyword, "password") == 0 || qstrcmp(option->keyword, "sslpassword") == 0)
            throw refused(passwordRule);
        // The driver takes every ";" of its connection options for a blank.
        if (!isDriverSetting(QString::fromUtf8(option->keyword)) && std::strchr(option->val, ';') != nullptr)
            throw refused(QStringLiteral("gives the setting \"%1\" a value with a \";\", which the database "
                                         "driver cannot pass on to the server.")
                              .arg(QString::fromUtf8(option->keyword)));
        server.settings_.append({QString::fromUtf8(option->keyword), QString::fromUtf8(option->val)});
    }
    return server;
}

QString PostgresServer::nameOf(const DatabaseLocation& location) {
    try {
        return of(location).name();
    } catch (const StoreError&) {
        return location.shown();
    }
}

QString PostgresServer::value(const char* keyword) const {
    for (const auto& [name, value] : settings_) {
        if (name == QLatin1String(keyword))
            return value;
    }
    return defaultOf(keyword);
}

QString PostgresServer::name() const {
    QString host = value("host");
    if (host.isEmpty())
        host = value("hostaddr");
    if (host.isEmpty())
        host = QStringLiteral("localhost");
    QString port = value("port");
    if (port.isEmpty())
        port = QStringLiteral("5432");
    QString database = value("dbname");
    if (database.isEmpty())
        database = value("user");
    QString service = value("service");
    QString name = host + QLatin1Char(':') + port + QLatin1Char('/') + database;
    if (!service.isEmpty())
        name += QStringLiteral(" (service %1)").arg(service);
    return name;
}

void PostgresServer::applyTo(QSqlDatabase& db, int connectSeconds) const {
    // Host, database and user through the driver's own settings (which it quotes); every other
    // setting as a keyword and a quoted value of the driver's connection options.
    QStringList options;
    bool timeoutGiven = false;
    for (const auto& [keyword, value] : settings_) {
        if (!isDriverSetting(keyword))
            options.append(keyword + QLatin1Char('=') + quotedValue(value));
        else if (keyword == QLatin1String("host"))
            db.setHostName(value);
        else if (keyword == QLatin1String("dbname"))
            db.setDatabaseName(value);
        else
            db.setUserName(value);
        timeoutGiven = timeoutGiven || keyword == QLatin1String("connect_timeout");
    }
    if (!timeoutGiven) {
        // libpq waits this long for each address in turn: the limit is shared among them, so that
        // it is the whole wait (libpq waits 2 seconds at the least).
        const QString hosts = value("hostaddr").isEmpty() ? value("host") : value("hostaddr");
        const int addresses = addressCount(hosts, value("port"));
        options.append(QStringLiteral("connect_timeout=%1")
                           .arg(std::max(2, (connectSeconds + addresses - 1) / addresses)));
    }
    // A server that went away unseen (its machine stopped, the network cut) is noticed within
    // about 25 seconds of silence on the connection, and data it does not take within 15.
    const QList<QPair<const char*, const char*>> liveness{{"keepalives", "1"},
                                                          {"keepalives_idle", "10"},
                                                          {"keepalives_interval", "5"},
                                                          {"keepalives_count", "3"},
                                                          {"tcp_user_timeout", "15000"}};
    for (const auto& [keyword, setting] : liveness) {
        const bool given = std::any_of(settings_.begin(), settings_.end(), [keyword](const auto& pair) {
            return pair.first == QLatin1String(keyword);
        });
        if (!given && knows(keyword))
            options.append(QLatin1String(keyword) + QLatin1Char('=') + QLatin1String(setting));
    }
    db.setConnectOptions(options.join(QLatin1Char(' ')));
}
