#pragma once

#include <QStringList>

// The functions and triggers that keep the record counts of a database on a server
// (Schema::countsTable).
namespace PostgresCounts {

QStringList triggers();

} // namespace PostgresCounts
