#pragma once

#include <QDate>
#include <QDateTime>
#include <functional>

// Where the program takes the time from: the system's clock, or one a test sets, so that a test
// and the window it drives agree on what "now" is (also across midnight). Times are UTC; the
// workstation's local date is derived where it is shown.
class Clock {
public:
    // The system's clock.
    Clock() = default;
    // A clock that tells the time `now` gives (UTC).
    explicit Clock(std::function<QDateTime()> now) : now_(std::move(now)) {}

    QDateTime now() const { return now_ ? now_() : QDateTime::currentDateTimeUtc(); }
    // Today's date where the workstation is.
    QDate today() const { return now().toLocalTime().date(); }

private:
    std::function<QDateTime()> now_;
};
