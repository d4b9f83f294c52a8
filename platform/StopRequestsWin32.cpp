// Stop requests at a Windows console: Ctrl-C and Ctrl-Break, through the console's control handler, which the system
// calls on a thread of its own. Closing the console, logging off and shutting down still end the process at once.
#include "platform/StopRequests.h"

#include <windows.h>

#include <csignal>
#include <mutex>

namespace wd {

namespace {

std::atomic<int> requested{0};

// STATUS_CONTROL_C_EXIT: how a console program that Ctrl-C or Ctrl-Break ended exits.
constexpr UINT kEndedAtTheConsole = 0xC000013A;

BOOL WINAPI noteStopRequest(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
        requested.store(SIGINT);
        return TRUE;
    case CTRL_BREAK_EVENT:
        requested.store(SIGBREAK);
        return TRUE;
    default:
        return FALSE; // the next handler, and at last the system's, which ends the process
    }
}

} // namespace

const std::atomic<int>& catchStopRequests() {
    static std::once_flag installed;
    std::call_once(installed, [] { SetConsoleCtrlHandler(noteStopRequest, TRUE); });
    return requested;
}

std::string stopRequestName(int request) {
    if (request == SIGINT) return "Ctrl-C";
    if (request == SIGBREAK) return "Ctrl-Break";
    return "request " + std::to_string(request);
}

void endByStopRequest(int) { ExitProcess(kEndedAtTheConsole); }

} // namespace wd
