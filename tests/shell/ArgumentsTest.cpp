// The programs' command line as a user types it: each case runs the built edition with no display in a folder
// holding a log of an earlier run, and checks its status, both output streams and that the log is untouched.
#include "tests/support/CommandRun.h"
#include "tests/support/Editions.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace wd {
namespace {

namespace fs = std::filesystem;

// Runs the edition with exactly these arguments and an empty environment (so no display) in the folder.
test::CommandRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const fs::path& folder, const fs::path& outputs) {
    char* noEnvironment[] = {nullptr};
    return test::runCommand(std::string(WAVEDEMO_RUN_DIR) + "/" + program, arguments, folder, outputs, noEnvironment);
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string out; // standard output starts with this, "@" standing for the program's name ("" : is empty)
    std::string err; // the one line of standard error holds this ("" : is empty)
    friend void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << c.name; }
};

std::string named(std::string text, const std::string& program) {
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + program.size()))
        text.replace(at, 1, program);
    return text;
}

// --version in the GNU form: the program, its package and the build's version, then the copyright and the licence.
const std::string kVersion = "@ (wavedemo) " WAVEDEMO_VERSION "\n" + test::versionNotice();

class ArgumentsOfBothEditions : public ::testing::TestWithParam<std::tuple<test::Edition, ArgumentsCase>> {};

TEST_P(ArgumentsOfBothEditions, AreAnsweredWithoutAWindowAndLeaveTheLogAsItWas) {
    const auto& [edition, c] = GetParam();
    const char* const program = edition.program;
    test::TemporaryFolder folder, empty, outputs;
    ASSERT_TRUE(folder.made() && empty.made() && outputs.made());
    const std::string earlier = "Start logging.\n(the log of an earlier run)\n";
    std::ofstream(folder.path("main.log"), std::ios::binary) << earlier;

    std::string line = program;
    for (const std::string& a : c.arguments) line += " '" + a + "'";
    const test::CommandRun run = runProgram(program, c.arguments, folder.path(), outputs.path());
    EXPECT_EQ(run.status, c.status) << line << "\nstandard error:\n" << run.err;
    const std::string out = named(c.out, program);
    if (out.empty())
        EXPECT_EQ(run.out, "") << line;
    else
        EXPECT_EQ(run.out.substr(0, out.size()), out) << line << "\nstandard output:\n" << run.out;
    if (c.err.empty()) {
        EXPECT_EQ(run.err, "") << line;
    } else {
        const std::string err = named(c.err, program);
        EXPECT_NE(run.err.find(err), std::string::npos) << line << "\nexpected \"" << err << "\" in:\n" << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << line << ": not one line:\n" << run.err;
    }
    EXPECT_EQ(test::textOf(folder.path("main.log")), earlier) << line << ": the log was written";
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"main.log"}) << line;

    EXPECT_EQ(runProgram(program, c.arguments, empty.path(), outputs.path()).status, c.status) << line;
    EXPECT_TRUE(fs::is_empty(empty.path())) << line << ": made a file in an empty folder";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentsOfBothEditions,
    ::testing::Combine(
        ::testing::ValuesIn(test::bothEditions),
        ::testing::Values(
            ArgumentsCase{"LongHelp", {"--help"}, 0, "Usage: @ [OPTION]\n", ""},
            ArgumentsCase{"ShortHelp", {"-h"}, 0, "Usage: @ [OPTION]\n", ""},
            ArgumentsCase{"LongVersion", {"--version"}, 0, kVersion, ""},
            ArgumentsCase{"ShortVersion", {"-V"}, 0, kVersion, ""},
            ArgumentsCase{"AWord", {"ru"}, 2, "", "@: unexpected argument 'ru'"},
            ArgumentsCase{"AnUnknownOption", {"--fullscreen"}, 2, "", "@: unexpected argument '--fullscreen'"},
            ArgumentsCase{"AnEmptyArgument", {""}, 2, "", "@: unexpected argument ''"},
            ArgumentsCase{"ShortOptionsTogether", {"-hV"}, 2, "", "@: unexpected argument '-hV'"},
            ArgumentsCase{"HelpAndMore", {"--help", "now"}, 2, "", "@: unexpected argument 'now'"},
            ArgumentsCase{"HelpAndVersion", {"-h", "--version"}, 2, "", "@: unexpected argument '--version'"})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).program).substr(9) + "_" + std::get<1>(info.param).name;
    });

} // namespace
} // namespace wd
