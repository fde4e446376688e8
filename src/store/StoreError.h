#pragma once

#include <QString>
#include <stdexcept>

// The one failure type of the store. Windows catch it at their event handlers and show its
// text; nothing inside the store opens a message box.
class StoreError : public std::runtime_error {
public:
    enum class Kind {
        Engine,        // any other engine failure; the text is the engine's own
        Busy,          // another workstation kept the file locked for longer than we wait
        Missing,       // the database file does not exist
        NotADatabase,  // the file exists but is not a database of this program
        Duplicate,     // a unique key index refused an insert
        TooNew,        // made by a newer release of the program
    };

    StoreError(Kind kind, QString message, QString where = {});

    Kind kind() const { return kind_; }
    // The full text for the user: what failed and, when known, the file it happened in.
    const QString& message() const { return message_; }
    const QString& where() const { return where_; }

private:
    Kind kind_;
    QString message_;
    QString where_;
};
