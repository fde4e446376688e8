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
    bool gaveUp = false;   // ended at the limit: the statement fails as soon as the handler returns
    bool byAction = false; // ... the limit of the user action's waits in all
};
thread_local Wait current;
thread_local Shared* shared = nullptr;

// The user action under way on this thread (see responded()).
struct Action {
    bool marked = false; // the thread has user actions
    Clock::duration waited{0};
    Notice* notice = nullptr;
    bool noticed = false;
};
thread_local Action action;

bool actionRanOut() {
    return action.marked && action.waited >= limit();
}

// `pause` (no more than what is left of the action's limit), counted against the action.
void sleepInAction(Timer& clock, Clock::duration pause) {
    if (action.marked)
        pause = std::min(pause, limit() - action.waited);
    if (pause <= Clock::duration::zero())
        return;
    const Clock::time_point before = clock.now();
    clock.sleep(pause);
    if (action.marked)
        action.waited += clock.now() - before;
}

void showNotice() {
    if (!action.marked || action.noticed)
        return;
    action.noticed = true;
    action.notice->show();
}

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

void setNotice(Notice* notice) {
    responded();
    action.notice = notice;
    action.marked = notice != nullptr;
}

void responded() {
    action.waited = Clock::duration::zero();
    if (action.noticed) {
        action.noticed = false;
        action.notice->hide();
    }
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
    if (overLimit || sharedUsedUp || actionRanOut()) {
        current.gaveUp = true;
        current.byAction = !overLimit && !sharedUsedUp;
        return false;
    }
    if (now - current.since >= noticeAfter)
        showNotice();
    // The jitter keeps waiting workstations from looking at the file in step.
    sleepInAction(clock, std::chrono::microseconds(500 + QRandomGenerator::global()->bounded(1500)));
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
    return current.byAction ? action.waited : current.last - current.since;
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
    return timer().now() - start_ >= limit_ || actionRanOut();
}

void Shared::pause(Clock::duration pause) const {
    const Clock::duration left = limit_ - (timer().now() - start_);
    if (left > Clock::duration::zero())
        sleepInAction(timer(), std::min(pause, left));
}

Unseen::Unseen() : start_(timer().now()) {
    showNotice();
}

Unseen::~Unseen() {
    if (action.marked)
        action.waited += timer().now() - start_;
}

Clock::duration Unseen::left(Clock::duration limit) const {
    return action.marked ? limit - action.waited : limit;
}

Clock::duration Unseen::waitedInAll() const {
    const Clock::duration own = timer().now() - start_;
    return action.marked ? action.waited + own : own;
}

} // namespace BusyWait
