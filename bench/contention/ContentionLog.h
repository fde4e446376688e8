#pragma once

#include <QFile>
#include <QString>
#include <QTextStream>
#include <chrono>

// The event log of one contention worker: one line per event, words separated by blanks, times
// in microseconds of the system clock (one clock for every process on the machine).
//   take <key> <end> <waitUs>          a lookup or scan took <key> (the call took waitUs)
//   refused <key>                      a lookup found <key> held by another workstation
//   save <key> <start> <end> <added>   <added> was added to <key>'s StockQuantity and saved
//   notsaved <key>                     that save was refused (SaveRefused): nothing written
//   clear <end>                        Clear Database Locks
//   busy <what>                        a step gave up on a file kept busy (StoreError Busy)
//   error <text>                       any other failure
//   done <operations>                  the worker ran to its end
namespace ContentionLog {

inline qint64 now() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace ContentionLog
