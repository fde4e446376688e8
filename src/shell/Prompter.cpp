#include "shell/Prompter.h"

#include <QFileInfo>
#include <QList>

namespace {

// The button sets of a button code (its lowest four bits), as the Results of their buttons
// from left to right.
QList<int> buttonResults(int buttons) {
    switch (buttons & 0xF) {
    case 1:
        return {Prompter::OkPressed, Prompter::CancelPressed};
    case 2:
        return {3, 4, 5}; // Abort, Retry, Ignore
    case 3:
        return {Prompter::YesPressed, Prompter::NoPressed, Prompter::CancelPressed};
    case 4:
        return {Prompter::YesPressed, Prompter::NoPressed};
    case 5:
        return {4, Prompter::CancelPressed}; // Retry, Cancel
    default:
        return {Prompter::OkPressed};
    }
}

} // namespace

int Prompter::defaultResult(int buttons) {
    const QList<int> results = buttonResults(buttons);
    const int position = (buttons >> 8) & 0x3; // 0: first button, 256: second, 512: third
    return results.value(position, results.first());
}

int Prompter::escapeResult(int buttons) {
    const QList<int> results = buttonResults(buttons);
    if (results.contains(CancelPressed))
        return CancelPressed;
    if (results.contains(NoPressed))
        return NoPressed;
    if (results.contains(OkPressed))
        return OkPressed;
    return results.last(); // Abort, Retry, Ignore: Ignore
}

QString Prompter::shownText(const QString& text) {
    QString shown;
    qsizetype lines = 1;
    qsizetype lineLength = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' || c == u'\r') {
            // CR LF is one line end.
            const bool pair = c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n';
            shown += c;
            if (pair)
                shown += text.at(++i);
            if (lines == shownLinesLimit) {
                if (i + 1 < text.size())
                    shown += QStringLiteral("\u2026");
                break;
            }
            ++lines;
            lineLength = 0;
            continue;
        }
        if (lineLength == shownLineLimit)
            continue; // the rest of a line that was cut
        if (lineLength == shownLineLimit - 1 && i + 1 < text.size() && text.at(i + 1) != u'\n' &&
            text.at(i + 1) != u'\r') {
            // The last place of a line that goes on: "…" takes it (and never half a character).
            if (c.isLowSurrogate() && !shown.isEmpty())
                shown.chop(1);
            shown += QStringLiteral("\u2026");
            lineLength = shownLineLimit;
            continue;
        }
        shown += c;
        ++lineLength;
    }
    return shown;
}

QString Prompter::saveFileAskingToReplace(const QString& title, const QString& startPath,
                                          const QString& filter) {
    QString start = startPath;
    for (;;) {
        const QString chosen = saveFile(title, start, filter);
        // A folder is not replaced: the caller says that it cannot be written.
        if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
            return chosen;
        if (message(replaceQuestion(chosen), YesNoQuestion, title) == YesPressed)
            return chosen;
        start = chosen;
    }
}
