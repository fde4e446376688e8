#pragma once

#include <QTextStream>

#include "program/StartOptions.h"

// `--copy-database TARGET`: copies the database of the program folder into TARGET without a
// display, printing the report the Copy Database window shows on `out` and failures on `err`.
namespace CopyCommand {

// Exit codes: 0 when the copy was written and verified, 1 otherwise (nothing is then left at
// the target).
int run(const StartOptions::Start& start, QTextStream& out, QTextStream& err);

} // namespace CopyCommand
