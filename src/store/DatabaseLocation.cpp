#include "store/DatabaseLocation.h"

#include <QByteArray>
#include <QDir>
#include <QStringList>

namespace {

bool namesAPlaceByItself(const QString& text) {
    const QString firstTwo = text.left(2);
    if (!firstTwo.isEmpty() && firstTwo.back() == u':')
        return true;
    return DatabaseLocation::isWindowsShareText(text) || text.startsWith(u'/');
}

} // namespace

DatabaseLocation DatabaseLocation::file(QString path) {
    // Qt's file classes read a path that begins with ":" as one of the program's built-in
    // resources, never as a file: such a path is the file of that name in the current folder.
    if (path.startsWith(u':'))
        path.prepend(QLatin1String("./"));
    return DatabaseLocation(Kind::File, std::move(path));
}

DatabaseLocation DatabaseLocation::server(QString uri) {
    return DatabaseLocation(Kind::Server, std::move(uri));
}

bool DatabaseLocation::isServerText(const QString& text) {
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

bool DatabaseLocation::isWindowsShareText(const QString& text) {
    return text.startsWith(QLatin1String("\\\\"));
}

DatabaseLocation DatabaseLocation::resolve(const QString& programFolder, const QString& storedText) {
    if (isServerText(storedText))
        return server(storedText);
    if (namesAPlaceByItself(storedText))
        return file(storedText);
    QString folder = QDir::toNativeSeparators(programFolder);
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return file(folder + storedText);
}

QString DatabaseLocation::shown() const {
    if (kind_ == Kind::File)
        return QDir::toNativeSeparators(text_);
    return withoutPassword(text_);
}

QString DatabaseLocation::withoutPassword(const QString& uri) {
    QString text = uri;
    // scheme://user:password@host/...
    const qsizetype start = text.indexOf(QLatin1String("://"));
    if (start >= 0) {
        const qsizetype from = start + 3;
        const qsizetype end = text.indexOf(u'/', from);
        const qsizetype at = text.lastIndexOf(u'@', end < 0 ? -1 : end);
        if (at >= from) {
            const qsizetype colon = text.indexOf(u':', from);
            if (colon >= 0 && colon < at)
                text.remove(colon, at - colon);
        }
    }
    // ...?password=secret&...
    const qsizetype query = text.indexOf(u'?');
    if (query >= 0) {
        QStringList parameters = text.mid(query + 1).split(u'&');
        parameters.removeIf([](const QString& parameter) {
            // The name as the server's library reads it: percent-encoded letters decoded.
            const QString name =
                QString::fromUtf8(QByteArray::fromPercentEncoding(parameter.section(u'=', 0, 0).toUtf8()));
            return name.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0 ||
                   name.compare(QLatin1String("sslpassword"), Qt::CaseInsensitive) == 0;
        });
        text = text.left(query) + (parameters.isEmpty() ? QString() : u'?' + parameters.join(u'&'));
    }
    return text;
}

bool DatabaseLocation::carriesPassword(const QString& uri) {
    return withoutPassword(uri) != uri;
}
