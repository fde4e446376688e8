#pragma once

#include <QtGlobal>

// Whether a process of this computer runs: true when the process with that id exists (also
// one of another user), false when none does.
namespace ProcessProbe {

bool running(qint64 processId);

} // namespace ProcessProbe
