#pragma once

#include <QTextStream>

#include "program/StartOptions.h"

// `--import FILE [--update] [--dry-run] [--create]`: imports a transfer file into the database of
// the program folder without a display, printing the report the Import Transfer Files window
// shows (every rejected line, then the counts) on `out` and failures on `err`.
namespace ImportCommand {

// Exit codes: 0 when it wrote what it checked (with --dry-run: when no line was rejected), 1 when
// lines were rejected or nothing could be written.
int run(const StartOptions::Start& start, QTextStream& out, QTextStream& err);

} // namespace ImportCommand
