#include "shell/Heartbeat.h"

#include <exception>
#include <memory>

#include "store/Database.h"
#include "store/engines/Databases.h"

Heartbeat::Heartbeat(DatabaseLocation location, Clock clock, WorkstationRow row,
                     std::chrono::milliseconds interval)
    : location_(std::move(location)), clock_(std::move(clock)), interval_(interval), row_(std::move(row)),
      thread_([this] { run(); }) {}

Heartbeat::~Heartbeat() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Heartbeat::setRow(const WorkstationRow& row) {
    const std::lock_guard lock(mutex_);
    row_ = row;
}

int Heartbeat::beatsWritten() const {
    const std::lock_guard lock(mutex_);
    return written_;
}

void Heartbeat::run() {
    // The connection belongs to this thread: it is opened, used and closed here.
    std::shared_ptr<Database> db;
    int generation = -1;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (wake_.wait_for(lock, interval_, [this] { return stopping_; }))
            break;
        const WorkstationRow row = row_;
        lock.unlock();
        bool written = false;
        try {
            if (!db)
                db = Databases::open(location_);
            WorkstationRegister reg(*db, clock_);
            if (db->generation() != generation) {
                // A server shows the run's name for this connection too (a new one after it was lost).
                reg.nameSession(row.sessionName());
                generation = db->generation();
            }
            written = reg.beat(row);
        } catch (const std::exception&) {
            // Skipped: tried again at the next beat, on a new connection.
            db.reset();
            generation = -1;
        }
        lock.lock();
        if (written)
            ++written_;
    }
    lock.unlock();
    db.reset();
}
