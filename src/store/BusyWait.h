#pragma once

#include <QString>
#include <chrono>

// How long a step waits for a database file that other workstations' work keeps busy, how long
// it did wait, and the clock it is timed by.
//
// One wait is the calls of the engine's busy handler for one statement (keepWaiting), a
// millisecond or two apart; it ends when the file comes free or the limit is reached. A step
// that tries a statement again after a failure (a release) makes a Shared: while it lives, its
// waits and the pauses between its tries count against one limit, from the moment it was made.
//
// Everything is timed by timer(): the system's steady clock, or one a test sets, whose sleep
// moves its time on at once, so that a test of a limit runs in no time and never flakes.
namespace BusyWait {

using Clock = std::chrono::steady_clock;

class Timer {
public:
    virtual ~Timer() = default;
    virtual Clock::time_point now() = 0;
    virtual void sleep(Clock::duration pause) = 0;
};

// The timer of every wait of the process: the system's unless setTimer() gave another.
Timer& timer();
// `timer` times every wait from now on (it must outlive that); nullptr: the system's again.
void setTimer(Timer* timer);

// How long one wait may last: limitMs unless set (tests lower it).
inline constexpr int limitMs = 10000;
std::chrono::milliseconds limit();
void setLimit(std::chrono::milliseconds limit);

// The busy handler's step, on the thread of the statement: `first` for the first call of a
// statement's wait. True after a short pause (try again); false once the wait has lasted the
// limit, or the Shared of this thread has run out.
bool keepWaiting(bool first);

// How long the step that has just failed on a busy file waited: since its Shared began, or the
// wait that just gave up; zero when the engine gave up without waiting.
Clock::duration waited();
// A time as a message tells it, in seconds to a tenth: "10", "0.2", "23.5".
QString secondsText(Clock::duration time);

// One limit for every wait and pause of this thread while it lives (see above). Shared ones do
// not nest: an inner one counts against the outer one's limit.
class Shared {
public:
    explicit Shared(Clock::duration limit = BusyWait::limit());
    ~Shared();
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    // True once the limit is used up.
    bool usedUp() const;
    // Pauses for `pause`, or for what is left of the limit when that is less.
    void pause(Clock::duration pause) const;

private:
    friend bool keepWaiting(bool first);
    friend Clock::duration waited();

    Clock::time_point start_;
    Clock::duration limit_;
    Shared* outer_ = nullptr;
};

} // namespace BusyWait
