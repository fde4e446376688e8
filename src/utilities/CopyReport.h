#pragma once

#include <QStringList>

#include "store/DatabaseLocation.h"
#include "store/engines/DatabaseCopy.h"

// The report of Copy Database, one set of lines for the window and the command line.
namespace CopyReport {

// What was copied and checked, or why nothing was; after a copy, which workstations must be
// pointed at the target.
QStringList lines(const DatabaseCopy::Result& result, const DatabaseLocation& source,
                  const DatabaseLocation& target);

} // namespace CopyReport
