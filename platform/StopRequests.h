// The requests that a command-line tool stop, caught so that it saves its work first: SIGINT and SIGTERM on POSIX
// systems, Ctrl-C and Ctrl-Break at a Windows console.
#pragma once

#include <atomic>
#include <string>

namespace wd {

// From now on a stop request no longer ends the process but sets the flag returned to the request's code (non-zero:
// the signal's number, or on Windows SIGINT for Ctrl-C and SIGBREAK for Ctrl-Break). Safe from any thread; installed
// once, however often called.
const std::atomic<int>& catchStopRequests();

// The request, as the tool names it in its message: "signal 2", or on Windows "Ctrl-C" and "Ctrl-Break".
std::string stopRequestName(int request);

// Ends the process as the request would have ended it uncaught: by the signal, so that a shell reports 128 + its
// number (130 for SIGINT, 143 for SIGTERM); on Windows with the status of a program ended at its console,
// STATUS_CONTROL_C_EXIT (0xC000013A, -1073741510 as cmd's ERRORLEVEL).
[[noreturn]] void endByStopRequest(int request);

} // namespace wd
