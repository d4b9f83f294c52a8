#include "platform/ProgramName.h"

#include <cerrno>

namespace wd {

const char* programName() { return program_invocation_short_name; }

} // namespace wd
