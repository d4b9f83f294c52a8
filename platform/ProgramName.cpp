/*
 * Takes the program's name from the C library and copies main's arguments unchanged.
 */
#include "platform/ProgramName.h"

#include <cerrno>

namespace wd {

const char* programName() { return program_invocation_short_name; }

std::vector<std::string> programArguments(int argc, const char* const* argv) { return {argv, argv + argc}; }

} // namespace wd
