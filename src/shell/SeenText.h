#pragma once

#include <QString>

// When a workstation was last seen, as the windows tell it: "12 s ago" and "5 min ago" for the
// last hour, else the local date and time ("2026-03-01 14:05"). Times are milliseconds since
// 1970, UTC; `now` is the time the row was judged by. A time ahead of `now` (a clock ahead of
// this one) is "0 s ago".
namespace SeenText {

QString of(qint64 seen, qint64 now);
// A time as the local date and time.
QString localTime(qint64 time);

} // namespace SeenText
