#pragma once

#include <QString>
#include <stdexcept>

// The one failure type of the store. Windows catch it at their event handlers and show its
// text; nothing inside the store opens a message box.
class StoreError : public std::runtime_error {
public:
    enum class Kind {
        Engine,       // any other engine failure; the text is the engine's own
        Busy,         // the file stayed locked by other workstations' work for longer than we wait
        Missing,      // the database file does not exist
        NotADatabase, // the file exists but is not a database of this program
        Duplicate,    // a unique key index refused an insert
        TooNew,       // made by a newer release of the program
        Conflict,     // a server took the step back: it met other workstations' work on the same records
                      // at the same moment (a deadlock, a serialization failure); trying again helps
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

// A save of a record window's record on view that wrote nothing: another workstation holds the
// record now, or changed what was to be saved, after all locks were cleared while the record
// was on view here. The edits stay pending on the record on view, so the window still shows
// them. Its kind is Engine; callers that tell it apart catch it by its type.
class SaveRefused : public StoreError {
public:
    SaveRefused(QString key, QString holder, QString where);

    // The key of the record on view.
    const QString& key() const { return key_; }
    // The lock characters of the workstation that holds the record now; empty when none does,
    // but another workstation changed a column that was to be saved.
    const QString& holder() const { return holder_; }

private:
    QString key_;
    QString holder_;
};
