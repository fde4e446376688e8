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
// A thread that shows its waits (setNotice) has user actions, which its window ends by calling
// responded() each time its event loop takes events again: everything the program waits for from
// one such moment to the next (busy waits, the pauses between tries, a server's answers) counts
// against one limit, so that an action that waits in many steps leaves its window without response
// no longer than one step could. While such a wait lasts longer than noticeAfter, the Notice set
// (the window's busy cursor) is shown, and it is taken back when the window responds again. A
// thread without user actions (a command, a thread of the program's own) gives each wait the limit
// to itself.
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

// What shows the user that the window is waiting, on the thread of the window.
class Notice {
public:
    virtual ~Notice() = default;
    // A wait of a user action has lasted noticeAfter, or is one the program cannot look in on.
    virtual void show() = 0;
    // The window responds again.
    virtual void hide() = 0;
};
inline constexpr std::chrono::seconds noticeAfter{1};
// This thread has user actions from now on, and `notice` is shown for their long waits (it must
// outlive that); nullptr: the thread has no user actions any more.
void setNotice(Notice* notice);

// The window of this thread takes events again: the user action that was under way has ended
// (the notice, if shown, is taken back), and the next one has the whole limit for its waits.
void responded();

// A wait that the program cannot look in on while it lasts (a server's answer, waited for
// inside its client library): the notice is shown from its start, since nothing of the program
// runs a second later to show it, and the time it takes counts against the action's limit.
class Unseen {
public:
    Unseen();
    ~Unseen();
    Unseen(const Unseen&) = delete;
    Unseen& operator=(const Unseen&) = delete;

    // How long this wait may last when one wait may last `limit`: the limit, less what the
    // user action under way has waited already. Zero or less: nothing is left for it.
    Clock::duration left(Clock::duration limit) const;
    // What the user action has waited in all, this wait included so far (this wait alone on a
    // thread without user actions): the time a message about it tells.
    Clock::duration waitedInAll() const;

private:
    Clock::time_point start_;
};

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
