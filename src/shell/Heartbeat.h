#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "store/Clock.h"
#include "store/DatabaseLocation.h"
#include "store/WorkstationRegister.h"

// The beat of this run in the register of workstations, every `interval`, in a thread of its own
// with a connection of its own: the user-interface thread never waits for it, neither for a busy
// file nor for the file's own write. A beat that finds the file or server busy is skipped
// (WorkstationRegister::beat); a connection that cannot be opened is tried again at the next beat.
class Heartbeat {
public:
    Heartbeat(DatabaseLocation location, Clock clock, WorkstationRow row, std::chrono::milliseconds interval);
    // Stops the beats (waiting for one under way) and closes the connection.
    ~Heartbeat();
    Heartbeat(const Heartbeat&) = delete;
    Heartbeat& operator=(const Heartbeat&) = delete;

    // The row the next beats keep (its lock characters changed).
    void setRow(const WorkstationRow& row);
    // How many beats were written so far (skipped ones not counted).
    int beatsWritten() const;

private:
    void run();

    const DatabaseLocation location_;
    const Clock clock_;
    const std::chrono::milliseconds interval_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    WorkstationRow row_;
    bool stopping_ = false;
    int written_ = 0;
    std::thread thread_;
};
