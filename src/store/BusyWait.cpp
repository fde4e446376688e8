#include "store/BusyWait.h"

#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace BusyWait {

namespace {

class SystemTimer : public Timer {
public:
    Clock::time_point now() override { return Clock::now(); }
    void sleep(Clock::duration pause) override { std::this_thread::sleep_for(pause); }
};

SystemTimer systemTimer;
std::atomic<Timer*> currentTimer{&systemTimer};
std::atomic<int> limitMilliseconds{limitMs};

// Calls of the busy handler further apart than this belong to different waits.
constexpr auto sameWait = std::chrono::milliseconds(100);

// The wait of this thread's statement that is going on or has just ended.
struct Wait {
    Clock::time_point since;
    Clock::time_point last;
    bool gaveUp = false; // ended at the limit: the statement fails as soon as the handler returns
};
thread_local Wait current;
thread_local Shared* shared = nullptr;

} // namespace

Timer& timer() {
    return *currentTimer.load();
}

void setTimer(Timer* timer) {
    currentTimer.store(timer ? timer : &systemTimer);
}

std::chrono::milliseconds limit() {
    return std::chrono::milliseconds(limitMilliseconds.load());
}

void setLimit(std::chrono::milliseconds limit) {
    limitMilliseconds.store(int(limit.count()));
}

bool keepWaiting(bool first) {
    Timer& clock = timer();
    const Clock::time_point now = clock.now();
    if (first || now - current.last > sameWait)
        current.since = now;
    current.last = now;
    current.gaveUp = false;
    const bool overLimit = now - current.since >= limit();
    const bool sharedUsedUp = shared != nullptr && shared->usedUp();
    if (overLimit || sharedUsedUp) {
        current.gaveUp = true;
        return false;
    }
    // The jitter keeps waiting workstations from looking at the file in step.
    clock.sleep(std::chrono::microseconds(500 + QRandomGenerator::global()->bounded(1500)));
    current.last = clock.now();
    return true;
}

Clock::duration waited() {
    const Clock::time_point now = timer().now();
    if (shared != nullptr)
        return now - shared->start_;
    if (!current.gaveUp || now - current.last > sameWait)
        return Clock::duration::zero();
    current.gaveUp = false;
    return current.last - current.since;
}

QString secondsText(Clock::duration time) {
    const double tenths = std::round(std::chrono::duration<double>(time).count() * 10.0);
    return QString::number(tenths / 10.0, 'f', std::fmod(tenths, 10.0) == 0.0 ? 0 : 1);
}

Shared::Shared(Clock::duration limit) : start_(timer().now()), limit_(limit), outer_(shared) {
    if (outer_ != nullptr) {
        // Counted against the outer limit: it starts when that one did and ends with it.
        start_ = outer_->start_;
        limit_ = outer_->limit_;
    }
    shared = this;
}

Shared::~Shared() {
    shared = outer_;
}

bool Shared::usedUp() const {
    return timer().now() - start_ >= limit_;
}

void Shared::pause(Clock::duration pause) const {
    const Clock::duration left = limit_ - (timer().now() - start_);
    if (left > Clock::duration::zero())
        timer().sleep(std::min(pause, left));
}

} // namespace BusyWait
