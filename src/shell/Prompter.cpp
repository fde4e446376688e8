#include "shell/Prompter.h"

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
