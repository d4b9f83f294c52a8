// Protocol errors on Windows: there are none to report. A window-system call that fails says so to its caller, and
// nothing ends the process behind the program's back.
#include "platform/ProtocolErrors.h"

namespace wd {

void reportProtocolErrorsAndGoOn(SDL_Window*) {}

} // namespace wd
