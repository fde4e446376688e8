/*
 * Formats how long ago a workstation was seen, or its local date and time.
 */
#include "shell/SeenText.h"

#include <QDateTime>
#include <QTimeZone>

namespace SeenText {

QString of(qint64 seen, qint64 now) {
    // Division truncates: 119999 ms gives "119 s ago", 120000 ms "2 min ago".
    const qint64 seconds = qMax<qint64>(0, (now - seen) / 1000);
    if (seconds < 120)
        return QStringLiteral("%1 s ago").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 min ago").arg(seconds / 60);
    return localTime(seen);
}

QString localTime(qint64 time) {
    return QDateTime::fromMSecsSinceEpoch(time, QTimeZone::utc())
        .toLocalTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace SeenText
