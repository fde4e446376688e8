/*
 * A worker thread calls fill_ on one chunk at a time and queues it in ready_, waiting while two
 * are queued. next() takes the chunks in order on the caller's side. giveBack() puts used chunks
 * in spent_, for the worker to clear and fill again. All shared state is under mutex_, and
 * changed_ wakes either side after each change.
 */
#include "transfer/ReadAhead.h"

void CheckedChunk::clear() {
    lines.clear();
    folds.clear();
    values.clear();
    rejected.clear();
    read = 0;
    quoted = false;
}

ReadAhead::ReadAhead(std::function<bool(CheckedChunk&)> fill)
    : fill_(std::move(fill)), thread_(&ReadAhead::work, this) {}

ReadAhead::~ReadAhead() {
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ReadAhead::work() {
    try {
        for (;;) {
            CheckedChunk chunk;
            {
                const std::lock_guard lock(mutex_);
                if (!spent_.empty()) {
                    chunk = std::move(spent_.front());
                    spent_.pop_front();
                }
            }
            chunk.clear();
            // Filled without the lock, so the caller can take and give back chunks meanwhile.
            const bool more = fill_(chunk);
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopped_ || ready_.size() < waiting; });
            // On a stop, the chunk just filled is dropped.
            if (stopped_)
                return;
            ready_.push_back(std::move(chunk));
            ended_ = !more;
            changed_.notify_all();
            if (ended_)
                return;
        }
    } catch (...) {
        const std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
        ended_ = true;
        changed_.notify_all();
    }
}

void ReadAhead::giveBack(CheckedChunk&& chunk) {
    const std::lock_guard lock(mutex_);
    // Once the reading has ended, the caller's thread lets it go.
    if (!ended_)
        spent_.push_back(std::move(chunk));
}

bool ReadAhead::next(CheckedChunk& chunk) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty() || ended_; });
    if (!ready_.empty()) {
        chunk = std::move(ready_.front());
        ready_.pop_front();
        // Wakes the worker, which may be waiting for room in ready_.
        changed_.notify_all();
        return true;
    }
    if (failure_)
        std::rethrow_exception(failure_);
    return false;
}
