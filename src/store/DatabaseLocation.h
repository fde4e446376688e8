#pragma once

#include <QString>

// Where a database is: a file of the embedded engine, or a database on a server named by a
// connection URI ("postgresql://host/inventory"). A location is derived afresh from the
// workstation's stored text by every window that opens the database; it is never written back.
class DatabaseLocation {
public:
    enum class Kind { File, Server };

    DatabaseLocation() = default;
    // A file location. A path that begins with ":" (":", "::data.mdb") is a file like any other,
    // relative to the current folder: it is kept as "./:", so no file step takes it for one of
    // Qt's built-in resources.
    static DatabaseLocation file(QString path);
    static DatabaseLocation server(QString uri);

    // The location a workstation's stored database text names, for the program folder
    // `programFolder`:
    //  - a server URI (postgresql:// or postgres://) is used unchanged;
    //  - a path that names a place by itself is used unchanged (as file() keeps it): a drive
    //    letter and ":" (the second character is ":"; a lone ":" counts too), a network path
    //    ("\\server\share") or a path from the root ("/srv/data.mdb");
    //  - anything else is a name inside the program folder, joined to it with the platform's
    //    separator (an empty text gives the program folder and a separator).
    static DatabaseLocation resolve(const QString& programFolder, const QString& storedText);
    // True for a text that is a server URI.
    static bool isServerText(const QString& text);
    // True for a Windows network path ("\\server\share\DOZazor.mdb"), which only Windows opens by
    // that name; other systems reach the share where it is mounted.
    static bool isWindowsShareText(const QString& text);

    Kind kind() const { return kind_; }
    bool isFile() const { return kind_ == Kind::File; }
    bool isServer() const { return kind_ == Kind::Server; }
    // The path (as file() keeps it) or the URI as given.
    const QString& text() const { return text_; }
    // The location as messages name it: a path with the platform's separators; a URI without
    // any password it may carry.
    QString shown() const;

    // A server URI with any password it carries taken out (in the user part, or as a parameter:
    // the login's password or the password of the client's SSL key).
    static QString withoutPassword(const QString& uri);
    static bool carriesPassword(const QString& uri);

    bool operator==(const DatabaseLocation& other) const = default;

private:
    DatabaseLocation(Kind kind, QString text) : kind_(kind), text_(std::move(text)) {}

    Kind kind_ = Kind::File;
    QString text_;
};
