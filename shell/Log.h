// The program's log: a new "main.log" at every start holding one start line.
#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace wd {

// Empties or creates the log and writes the start line. Only a regular file of the name itself is
// written: a symbolic link, a file with further hard links, a FIFO, a device or a folder in its place
// is left as it is and never opened in a way that could block. A log that cannot be opened is
// silent: the stream returned is then in its failed state and the program runs without a log.
std::unique_ptr<std::wostream> startLog(const std::string& path = "main.log");

} // namespace wd
