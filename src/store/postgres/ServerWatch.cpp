#include "store/postgres/ServerWatch.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace ServerWatch {

namespace {

class Watcher {
public:
    ~Watcher() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    quint64 arm(qintptr socket, Clock::time_point deadline) {
        const std::lock_guard lock(mutex_);
        if (!thread_.joinable())
            thread_ = std::thread([this] { watch(); });
        const quint64 ticket = ++last_;
        watched_[ticket] = {socket, deadline, false};
        // Woken only when this deadline comes before the one it waits for: a statement is armed
        // for each step, and a thread woken at every statement costs the process more than the
        // statement's own work on the client side.
        if (deadline < wakeAt_)
            changed_.notify_all();
        return ticket;
    }

    bool disarm(quint64 ticket) {
        const std::lock_guard lock(mutex_);
        const auto found = watched_.find(ticket);
        if (found == watched_.end())
            return false;
        const bool shut = found->second.shut;
        watched_.erase(found);
        return shut;
    }

private:
    struct Watched {
        qintptr socket;
        Clock::time_point deadline;
        bool shut;
    };

    void watch() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            Clock::time_point next = Clock::time_point::max();
            const Clock::time_point now = Clock::now();
            for (auto& [ticket, watched] : watched_) {
                if (watched.shut)
                    continue;
                if (watched.deadline <= now) {
                    // Under the lock: the socket stays open until its statement has disarmed.
#ifdef Q_OS_WIN
                    ::shutdown(SOCKET(watched.socket), SD_BOTH);
#else
                    ::shutdown(int(watched.socket), SHUT_RDWR);
#endif
                    watched.shut = true;
                } else {
                    next = std::min(next, watched.deadline);
                }
            }
            // A deadline of a statement disarmed since is kept as the time to look again: it
            // wakes the thread once, for nothing, where waking it at each disarm would cost more.
            wakeAt_ = next;
            if (next == Clock::time_point::max())
                changed_.wait(lock);
            else
                changed_.wait_until(lock, next);
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<quint64, Watched> watched_;
    quint64 last_ = 0;
    // The time the thread looks at the watched sockets again: max when only a new deadline wakes
    // it, min before it first looks (it will, without being woken).
    Clock::time_point wakeAt_ = Clock::time_point::min();
    bool stopping_ = false;
    std::thread thread_;
};

Watcher& watcher() {
    static Watcher one;
    return one;
}

} // namespace

quint64 arm(qintptr socket, Clock::time_point deadline) {
    return watcher().arm(socket, deadline);
}

bool disarm(quint64 ticket) {
    return watcher().disarm(ticket);
}

} // namespace ServerWatch
