#include "ContentionCheck.h"

#include <QFile>
#include <QTextStream>

bool ContentionFigures::read(const QString& path, int worker) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QTextStream in(&file);
    QHash<QString, qint64> heldSince; // the end of this worker's last take of each key
    bool done = false;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QStringList words = line.split(u' ');
        const QString& what = words.first();
        if (what == QLatin1String("take") && words.size() == 4) {
            ++takes;
            heldSince.insert(words[1], words[2].toLongLong());
            takeWaitsUs.append(words[3].toLongLong());
        } else if (what == QLatin1String("refused")) {
            ++refusals;
        } else if (what == QLatin1String("save") && words.size() == 5) {
            ++saves;
            added += words[4].toLongLong();
            savedIncrements[words[1]] += words[4].toLongLong();
            saves_[words[1]].append(
                {worker, heldSince.value(words[1]), words[2].toLongLong(), words[3].toLongLong()});
        } else if (what == QLatin1String("notsaved")) {
            ++refusedSaves;
        } else if (what == QLatin1String("clear")) {
            ++clears;
        } else if (what == QLatin1String("repair")) {
            ++repairs;
        } else if (what == QLatin1String("repairbusy")) {
            ++repairsBusy;
        } else if (what == QLatin1String("busy")) {
            ++timeouts;
        } else if (what == QLatin1String("error")) {
            errors.append(line.mid(6));
        } else if (what == QLatin1String("done") && words.size() == 2) {
            operations += words[1].toLongLong();
            done = true;
        }
    }
    if (!done)
        ++unfinishedWorkers;
    return true;
}

// A save by worker W at [start, end] of a record W took at heldSince clashes with a save by
// another worker that began after W's take had ended and ended before W's save began: both
// wrote the record within W's hold, so both held it at once. Only saves surely inside the hold
// count, so a clash is never a matter of clocks.
void ContentionFigures::matchHolds() {
    heldTwice = 0;
    for (const QList<Save>& onKey : std::as_const(saves_)) {
        for (const Save& mine : onKey) {
            for (const Save& other : onKey) {
                if (other.worker != mine.worker && other.start > mine.heldSince && other.end < mine.start) {
                    ++heldTwice;
                    break;
                }
            }
        }
    }
}
