// The name the program was started under, for the first word of its messages on standard error, and its arguments.
#pragma once

#include <string>
#include <vector>

namespace wd {

// The last part of the path the program was started by ("wavecarpet", "wavedemo_en"), without ".exe" on Windows.
const char* programName();

// The program's arguments, argv[0] first, in UTF-8: main's own where the system hands them over so (POSIX), and on
// Windows those of the wide command line, whatever the system's code page.
std::vector<std::string> programArguments(int argc, const char* const* argv);

} // namespace wd
