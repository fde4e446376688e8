/*
 * Scans from the end, so the first match met is the last line holding the marker.
 */
#include "help/TopicScan.h"

namespace TopicScan {

qsizetype topLine(const QStringList& lines, const QString& marker) {
    if (marker.isEmpty())
        return 0;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines.at(i).contains(marker, Qt::CaseSensitive))
            return i;
    }
    return 0;
}

} // namespace TopicScan
