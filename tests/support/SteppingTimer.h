#pragma once

// A timer for the waits on a busy database (BusyWait) whose sleep moves its time on at once: a
// wait of ten seconds runs in a moment, and a test asserts the time waited exactly, without
// the wall clock. In force while it lives.

#include <atomic>
#include <chrono>

#include "store/BusyWait.h"

class SteppingTimer : public BusyWait::Timer {
public:
    SteppingTimer() { BusyWait::setTimer(this); }
    ~SteppingTimer() override { BusyWait::setTimer(nullptr); }
    SteppingTimer(const SteppingTimer&) = delete;
    SteppingTimer& operator=(const SteppingTimer&) = delete;

    BusyWait::Clock::time_point now() override { return start_ + BusyWait::Clock::duration(elapsed_.load()); }
    void sleep(BusyWait::Clock::duration pause) override { elapsed_ += pause.count(); }

    // The time slept since it was made.
    BusyWait::Clock::duration elapsed() const { return BusyWait::Clock::duration(elapsed_.load()); }

private:
    const BusyWait::Clock::time_point start_ = BusyWait::Clock::now();
    std::atomic<BusyWait::Clock::rep> elapsed_{0};
};
