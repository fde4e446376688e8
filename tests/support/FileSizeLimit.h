#pragma once

// While it lives, no file of this process grows past `bytes`: a write beyond that fails part way
// ("File too large"), as a write to a disk that has run out of room does. Where the system has
// no such limit, active() is false and the test is skipped.

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes) {
#ifdef Q_OS_UNIX
        if (::getrlimit(RLIMIT_FSIZE, &old_) != 0)
            return;
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = rlim_t(bytes);
        active_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
#else
        Q_UNUSED(bytes)
#endif
    }
    ~FileSizeLimit() {
#ifdef Q_OS_UNIX
        if (active_)
            ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
#endif
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const {
        return active_;
    }

private:
    bool active_ = false;
#ifdef Q_OS_UNIX
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
#endif
};
