#pragma once

// One workstation of a test: a program folder of its own with RURadi.ini holding its lock
// characters (none written for a null string) and VUDavarUdo.ini naming the shared database
// file, and a scripted prompter.

#include <QTemporaryDir>

#include "shell/ScriptedPrompter.h"
#include "shell/TextFile.h"
#include "shell/Workstation.h"

class StationBase {
public:
    StationBase(const QString& databasePath, const QString& lockCharacters) : ws_(folder_.path(), prompter_) {
        if (!lockCharacters.isNull())
            TextFile::writeLine(ws_.filePath(QStringLiteral("RURadi.ini")), lockCharacters);
        TextFile::writeLine(ws_.filePath(QStringLiteral("VUDavarUdo.ini")), databasePath);
    }

    Workstation& ws() { return ws_; }
    ScriptedPrompter& prompter() { return prompter_; }
    QString file(const QString& name) const { return ws_.filePath(name); }

private:
    QTemporaryDir folder_;
    ScriptedPrompter prompter_;
    Workstation ws_;
};
