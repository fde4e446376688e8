#include "shell/LockCharacters.h"

#include <QStringView>

#include "shell/Prompter.h"
#include "shell/Settings.h"
#include "shell/Workstation.h"

namespace LockCharacters {

QString problem(const QString& characters) {
    if (characters.isEmpty())
        return QStringLiteral("Lock Must at least 1 character");
    // Counted in characters (code points), not UTF-16 units: an emoji is one character.
    if (QStringView(characters).toUcs4().size() > 3)
        return QStringLiteral("Lock Must be less than 4 characters");
    return {};
}

std::optional<QString> obtain(Workstation& ws) {
    // Lock characters that break the rules (none, or too many to show in a message) are no
    // better than a missing file: another workstation shows them whenever this one holds a record.
    const std::optional<QString> stored = Settings::lockCharacters(ws);
    if (stored && problem(*stored).isEmpty())
        return stored;

    Prompter& prompter = ws.prompter();
    QString typed;
    for (;;) {
        const std::optional<QString> answer =
            prompter.askText(QStringLiteral("This computer has no lock characters yet. They show other "
                                            "users who is working on a record.\n"
                                            "Please enter 1 to 3 characters for this computer:"),
                             QStringLiteral("Set This Computer Lock Reference Number"), typed);
        if (!answer)
            return std::nullopt; // cancelled
        typed = *answer;
        // An empty answer is asked again, with the rule it breaks, as the lock characters window does.
        const QString wrong = problem(typed);
        if (wrong.isEmpty())
            break;
        prompter.message(wrong, Prompter::OkCancel, QStringLiteral("Continue"));
    }

    const FileResult written = Settings::writeLockCharacters(ws, typed);
    if (!written.ok())
        prompter.message(QStringLiteral("The lock characters could not be kept for the next time.\n%1")
                             .arg(written.message()),
                         Prompter::OkExclamation);
    return typed;
}

} // namespace LockCharacters
