/*
 * Turns the arguments into a command to run, a request for help or the version, or a usage
 * problem. The first pass, with getopt_long, stores the option values and notes the options tied
 * to certain commands. The command word is read only after it, so those options are checked
 * against the command at the end, wherever they stood. The first problem found ends the parsing
 * with a fresh result, without the values read so far.
 */
#include "tools/wavecarpet/CommandLine.h"

#include <getopt.h>

#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

namespace wd {

namespace {

constexpr std::uint32_t kMostThreads = 1024;

// Values getopt_long returns for the options without a short form.
enum LongOnly : int { kRows = 256, kThreads, kAs };

// The options with a short form return its letter, so one case serves both spellings; the others
// start at 256, above the letters. The entry of nulls ends the table for getopt_long.
constexpr option kOptions[] = {
    {"rows", required_argument, nullptr, kRows},
    {"threads", required_argument, nullptr, kThreads},
    {"as", required_argument, nullptr, kAs},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
// The leading ':' makes a missing value come back as ':' instead of '?'.
constexpr const char* kShortOptions = ":hqV";

// Finds the long name for a getopt value, for use in messages: kRows gives "rows" and 'q' gives
// "quiet". The closing entry has no name, so the name is tested before the value is compared.
const char* nameOf(int value) {
    for (const option& o : kOptions)
        if (o.name && o.val == value) return o.name;
    return "?";
}

// The whole text must be the number: from_chars skips no blanks and takes no plus sign, and the
// test of the end refuses "12x". An empty text and a number too large for 32 bits fail as well.
// The value may be overwritten although the range check fails, as by 601 for --rows; the callers
// then give up the whole result.
bool parseNumber(const char* text, std::uint32_t low, std::uint32_t high, std::uint32_t& value) {
    const char* end = text + std::strlen(text);
    const auto [at, error] = std::from_chars(text, end, value);
    return error == std::errc() && at == end && value >= low && value <= high;
}

struct CommandName {
    const char* name;
    Command command;
    int operands; // FILE, or FILE and OUT.png
    const char* operandNames;
};
// The operand counts leave out the command word itself.
constexpr CommandName kCommands[] = {
    {"talbot", Command::Talbot, 1, "FILE"},
    {"diffraction", Command::Diffraction, 1, "FILE"},
    {"info", Command::Info, 1, "FILE"},
    {"image", Command::Image, 2, "FILE and OUT.png"},
};

// Whether the option (by its getopt value) applies to the command.
bool applies(int option, Command command) {
    // An option without a case here is accepted with every command. One bound to certain commands
    // needs a case here and must also be added to the given list while parsing, or it is never
    // checked.
    switch (option) {
    case kRows:
        return command == Command::Talbot;
    case kThreads:
        return command == Command::Talbot || command == Command::Diffraction;
    case kAs:
        return command == Command::Info || command == Command::Image;
    default:
        return true;
    }
}

ParsedCommandLine usageProblem(std::string problem) {
    ParsedCommandLine parsed;
    parsed.request = Request::Usage;
    parsed.problem = std::move(problem);
    return parsed;
}

} // namespace

ParsedCommandLine parseCommandLine(int argc, char** argv) {
    ParsedCommandLine parsed;
    CommandLine& line = parsed.line;
    bool help = false;
    bool version = false;
    std::vector<int> given; // the options that depend on the command

    // Keeps getopt_long from printing messages of its own; the problems go back to the caller as
    // text.
    opterr = 0;
    optind = 0; // 0, not 1: glibc then starts a new scan
    int c = 0;
    while ((c = getopt_long(argc, argv, kShortOptions, kOptions, nullptr)) != -1) {
        // After a long option optind stands just past it, so the word before is the one to quote
        // in a message.
        const std::string offending = optind > 0 && optind <= argc ? argv[optind - 1] : "";
        switch (c) {
        case 'h':
            help = true;
            break;
        case 'V':
            version = true;
            break;
        case 'q':
            line.quiet = true;
            break;
        case kRows:
            // A repeated option overwrites the earlier value, so the last one counts, but each
            // must be valid by itself.
            if (!parseNumber(optarg, 1, kCarpetRows, line.rows))
                return usageProblem("bad value '" + std::string(optarg) + "' for --rows (1-" +
                                    std::to_string(kCarpetRows) + ")");
            given.push_back(c);
            break;
        case kThreads: {
            std::uint32_t threads = 0;
            if (!parseNumber(optarg, 1, kMostThreads, threads))
                return usageProblem("bad value '" + std::string(optarg) + "' for --threads (1-" +
                                    std::to_string(kMostThreads) + ")");
            line.threads = threads;
            given.push_back(c);
            break;
        }
        case kAs:
            if (std::strcmp(optarg, "talbot") == 0)
                line.as = CarpetKind::Talbot;
            else if (std::strcmp(optarg, "diffraction") == 0)
                line.as = CarpetKind::Diffraction;
            else
                return usageProblem("bad value '" + std::string(optarg) + "' for --as (talbot or diffraction)");
            given.push_back(c);
            break;
        // The options that need a value have no short form, so the message can put "--" before the
        // name.
        case ':':
            // BSD's getopt_long (MinGW's) answers so a value given to an option that takes none, too.
            if (offending.find('=') != std::string::npos)
                return usageProblem("option '--" + std::string(nameOf(optopt)) + "' takes no value");
            return usageProblem("option '--" + std::string(nameOf(optopt)) + "' needs a value");
        // Here optopt tells the cases apart: it holds the letter of an unknown short option, the
        // table value of a long option that was wrongly given a value, and 0 for an unknown or
        // ambiguous long one. So -x, --quiet=1 and --bogus=3 get different messages, the last one
        // quoting only --bogus.
        default:
            if (optopt != 0 && std::string_view(offending).substr(0, 2) != "--")
                return usageProblem(std::string("unknown option '-") + char(optopt) + "'");
            if (optopt != 0) return usageProblem("option '--" + std::string(nameOf(optopt)) + "' takes no value");
            // An unknown or ambiguous long option.
            return usageProblem("unknown option '" + offending.substr(0, offending.find('=')) + "'");
        }
    }
    // Decided after all options are read: "--help --rows=0" is still a usage problem, while
    // "--help talbot" shows the help although the file is lacking. With both given, help goes
    // before version.
    if (help) {
        parsed.request = Request::Help;
        return parsed;
    }
    if (version) {
        parsed.request = Request::Version;
        return parsed;
    }

    const int operands = argc - optind;
    if (operands == 0) return usageProblem("missing command");
    const std::string name = argv[optind];
    // This word is not in kCommands, so it is caught before the search; any operands after it are
    // ignored.
    if (name == "help") {
        parsed.request = Request::Help;
        return parsed;
    }
    const CommandName* command = nullptr;
    for (const CommandName& candidate : kCommands)
        if (name == candidate.name) command = &candidate;
    if (!command) return usageProblem("unknown command '" + name + "'");
    line.command = command->command;
    // The command word is among the operands, hence the subtraction: "image a.dat" has two,
    // leaving one where two are needed, and the message asks for FILE and OUT.png.
    if (operands - 1 < command->operands) return usageProblem(name + " needs " + command->operandNames);
    // Quotes the first operand too many: with "talbot a b" the index is optind + 2, which is b.
    if (operands - 1 > command->operands)
        return usageProblem("unexpected argument '" + std::string(argv[optind + 1 + command->operands]) + "'");
    for (const int option : given)
        if (!applies(option, line.command))
            return usageProblem("--" + std::string(nameOf(option)) + " does not apply to " + name);
    // The operand count has been checked by now, so both names exist in argv.
    line.file = argv[optind + 1];
    if (command->operands == 2) line.out = argv[optind + 2];
    // An argument given as "" counts as an operand, so an empty name passes the count and needs
    // its own test.
    if (line.file.empty() || (command->operands == 2 && line.out.empty())) return usageProblem("empty file name");
    parsed.request = Request::Run;
    return parsed;
}

// The limits 600 and 1024 are written out in this text, not taken from kCarpetRows and
// kMostThreads, so a change to either has to be repeated here.
std::string helpText() {
    return "Usage: wavecarpet [OPTION]... talbot FILE\n"
           "  or:  wavecarpet [OPTION]... diffraction FILE\n"
           "  or:  wavecarpet [OPTION]... info FILE\n"
           "  or:  wavecarpet [OPTION]... image FILE OUT.png\n"
           "Prepare, inspect and picture the carpet files of the wave-optics demonstration.\n"
           "\n"
           "Commands:\n"
           "  talbot FILE           extend FILE with the program's Talbot carpet rows until it\n"
           "                        holds --rows rows, saving about once a second and when done,\n"
           "                        stopped or interrupted\n"
           "  diffraction FILE      write the 600-row single-slit carpet to FILE once it is complete\n"
           "  info FILE             list the rows of FILE as the program loads them\n"
           "  image FILE OUT.png    draw the rows of FILE that load into the PNG picture OUT.png\n"
           "talbot and diffraction compute on one thread per processor the tool may use (all of\n"
           "them unless taskset or the like allows fewer) unless told otherwise, and first compare\n"
           "the fast kernel with the literal 11-node Simpson algorithm on a few samples. info and\n"
           "image judge FILE as the program judges the carpet named by --as, by default the\n"
           "diffraction carpet for a name containing \"diffraction\" and the Talbot carpet for any\n"
           "other.\n"
           "talbot and diffraction replace only a missing or empty FILE or a carpet file of their\n"
           "own kind, and image only a missing or empty OUT.png or a PNG picture other than FILE;\n"
           "anything else they refuse, naming the file and why. Each replaces the file in one\n"
           "step, so that stopping the tool at any moment leaves the old file or the new one.\n"
           "\n"
           "Options:\n"
           "      --rows=N          talbot: the rows FILE is to hold, 1-600 (default 600)\n"
           "      --threads=T       talbot, diffraction: compute on T threads, 1-1024\n"
           "                        (default: one per processor the tool may use)\n"
           "      --as=KIND         info, image: judge FILE as the talbot or the diffraction carpet\n"
           "  -q, --quiet           print nothing but errors and warnings\n"
           "  -h, --help            display this help and exit\n"
           "  -V, --version         output version information and exit\n"
           "Options may stand before or after the command and its files; \"--\" ends the options.\n"
           "\n"
           "Exit status:\n"
           " 0  if all went well,\n"
           " 1  if a file could not be read or written, or not every row of FILE loads,\n"
           " 2  if the command line is wrong.\n"
           "Stopped by SIGINT (Ctrl-C) or SIGTERM, talbot saves the rows computed so far, and\n"
           "talbot and diffraction end by that signal (a shell reports 130 or 143).\n";
}

} // namespace wd
