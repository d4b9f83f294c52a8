// The program's command line: nothing but --help or --version, each answered before anything else starts.
#pragma once

#include <optional>

namespace wd {

// Answers the command line of an edition (English or Russian) before the window or the log exists. Without
// arguments there is nothing to answer and the program starts (nullopt). Otherwise the result is the status to
// end with: --help (-h) or --version (-V) alone is answered on standard output (0; 1 when that cannot be
// written), and anything else is refused in one line on standard error (2).
std::optional<int> answerCommandLine(int argc, const char* const* argv, bool english);

} // namespace wd
