#pragma once

#include <QStringList>

// The triggers that keep the record counts of a database file (Schema::countsTable): each add,
// delete and change of vendor of a record changes its lists' counts in the same statement.
namespace SqliteCounts {

QStringList triggers();

} // namespace SqliteCounts
