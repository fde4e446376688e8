#pragma once

#include <QList>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "transfer/ImportLine.h"

// A stretch of a transfer file's lines, read and checked.
struct CheckedChunk {
    QList<CheckedLine> lines;  // the lines the check took, in the file's order
    QStringList folds;         // the key of each, as keys compare
    QList<QStringList> values; // the file's values of each where a later refusal needs them
    QList<std::pair<Rejection, QStringList>> rejected; // the lines the check refused, with their values
    qint64 read = 0;                                   // lines read
    bool quoted = false;                               // a value of them was in double quotes

    // Empties it, keeping the room its lists had.
    void clear();
};

// Reads and checks a file's lines in a thread of its own, a chunk or two ahead of the caller, who
// looks them up and writes them meanwhile: a big file then takes the time of the slower of the
// two, not of both. At most two chunks wait, so memory stays bounded whatever the file's size.
class ReadAhead {
public:
    // `fill` fills one chunk and says whether the file has more lines; it runs in the thread, and
    // what it touches is the thread's until next() has said there is nothing more.
    explicit ReadAhead(std::function<bool(CheckedChunk&)> fill);
    // Stops reading and waits for the thread.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next chunk; false when the file has no more. Throws what `fill` threw, once the chunks
    // before it were handed over.
    bool next(CheckedChunk& chunk);
    // Hands back a chunk the caller is done with: its texts are let go, and its lists filled again,
    // by the thread that made them. Memory freed by the thread that took it spares the two threads
    // waiting on each other inside the memory allocator.
    void giveBack(CheckedChunk&& chunk);

private:
    void work();

    static constexpr std::size_t waiting = 2;

    std::function<bool(CheckedChunk&)> fill_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<CheckedChunk> ready_;
    std::deque<CheckedChunk> spent_;
    bool ended_ = false;
    bool stopped_ = false;
    std::exception_ptr failure_;
    std::thread thread_; // last: started once everything above is there
};
