#pragma once

#include <QtGlobal>

// A long task that the user can follow and stop (a transfer file being written). Made by
// Prompter::progress(); the window it shows goes when the object does.
class Progress {
public:
    virtual ~Progress() = default;
    // `done` units of the task are finished. False once the user has asked to stop: the task
    // then stops and leaves nothing of itself behind.
    virtual bool advance(qint64 done) = 0;
};
