#pragma once

// One workstation of a test: a program folder of its own and a scripted prompter. Over a shared
// database, its VUDavarUdo.ini names the database file and its RURadi.ini holds its lock
// characters (none written for a null string).

#include <QTemporaryDir>

#include "shell/ScriptedPrompter.h"
#include "shell/TextFile.h"
#include "shell/WindowRegistry.h"
#include "shell/Workstation.h"

class Station {
public:
    Station() : ws_(folder_.path(), prompter_) {}
    Station(const QString& databasePath, const QString& lockCharacters) : Station() {
        if (!lockCharacters.isNull())
            written(TextFile::writeLine(file(QStringLiteral("RURadi.ini")), lockCharacters));
        written(TextFile::writeLine(file(QStringLiteral("VUDavarUdo.ini")), databasePath));
    }

    Workstation& ws() { return ws_; }
    ScriptedPrompter& prompter() { return prompter_; }
    QString folder() const { return folder_.path(); }
    QString file(const QString& name) const { return ws_.filePath(name); }

private:
    static void written(const FileResult& result) {
        if (!result.ok())
            qFatal("%s", qPrintable(result.message()));
    }

    QTemporaryDir folder_;
    ScriptedPrompter prompter_;
    Workstation ws_;
};
