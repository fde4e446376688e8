#include "shell/ProcessProbe.h"

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#endif

namespace ProcessProbe {

bool running(qint64 processId) {
    if (processId <= 0)
        return false;
#if defined(Q_OS_WIN)
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(processId));
    if (process == nullptr)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool alive = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return alive;
#else
    // Signal 0 only asks whether the process is there; EPERM: it is, but another user's.
    return ::kill(pid_t(processId), 0) == 0 || errno == EPERM;
#endif
}

} // namespace ProcessProbe
