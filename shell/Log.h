// The program's log: a new "main.log" at every start holding one start line.
#pragma once

#include <fstream>
#include <memory>
#include <string>

namespace wd {

// Truncates or creates the log and writes the start line; a log that cannot be opened is silent.
std::unique_ptr<std::wofstream> startLog(const std::string& path = "main.log");

} // namespace wd
