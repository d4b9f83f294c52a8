// The command line of wavecarpet: its commands, options and operands, read with getopt_long.
#pragma once

#include "optics/CarpetFile.h"
#include "tools/wavecarpet/CarpetPlan.h"

#include <cstdint>
#include <optional>
#include <string>

namespace wd {

enum class Command { Talbot, Diffraction, Info, Image };

// What a run is asked to do. threads is 0 when not given (one per processor the tool may use); as is empty unless
// --as was given.
struct CommandLine {
    Command command = Command::Info;
    std::string file;
    std::string out; // image only
    std::uint32_t rows = kCarpetRows;
    unsigned threads = 0;
    std::optional<CarpetKind> as;
    bool quiet = false;
};

enum class Request { Run, Help, Version, Usage };

// Usage carries the problem in one line without the program's name, e.g. "unknown command 'x'".
struct ParsedCommandLine {
    Request request = Request::Usage;
    CommandLine line;
    std::string problem;
};

// Reads argv as getopt_long does (options before or after the operands, --name=value or --name value,
// "--" ends the options); prints nothing. Not reentrant: getopt's state is global.
ParsedCommandLine parseCommandLine(int argc, char** argv);

// The text of --help, for standard output.
std::string helpText();

} // namespace wd
