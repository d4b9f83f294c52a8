// The tool's command line as a user types it: every case runs the built tool in an empty folder and
// checks its status, both output streams and which files it left there.
#include "tests/support/CommandRun.h"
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
const std::string kTool = std::string(WAVEDEMO_RUN_DIR) + "/wavecarpet";
// Stands for the staged diffraction carpet in a case's arguments.
const std::string kStaged = "STAGED";
const std::string kUsageLine = "Usage: wavecarpet [OPTION]... talbot FILE\n";
const std::string kStagedReport = std::string(WAVEDEMO_RUN_DIR) + "/diffraction_carpet.dat: ";

// --version in the GNU form: the program, its package and the build's version, then the copyright and the licence.
const std::string kVersionLine = "wavecarpet (wavedemo) " WAVEDEMO_VERSION "\n" + test::versionNotice();

// Runs the tool with exactly these arguments (no shell between) in the folder.
test::CommandRun runTool(const std::vector<std::string>& arguments, const fs::path& folder, const fs::path& outputs) {
    return test::runCommand(kTool, arguments, folder, outputs);
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string out;              // standard output starts with this ("" : is empty)
    std::string err;              // standard error holds this ("" : is empty)
    std::set<std::string> leaves; // the files left in the folder
    friend void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }
};

std::string joined(const std::vector<std::string>& arguments) {
    std::string line = "wavecarpet";
    for (const std::string& a : arguments) line += " '" + a + "'";
    return line;
}

class WavecarpetCommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(WavecarpetCommandLine, AnswersWithTheRightStatusAndStreamsAndMakesNoFileUnasked) {
    test::TemporaryFolder folder;
    test::TemporaryFolder outputs;
    ASSERT_TRUE(folder.made() && outputs.made());
    const CommandCase& c = GetParam();
    std::vector<std::string> arguments = c.arguments;
    std::replace(arguments.begin(), arguments.end(), kStaged,
                 std::string(WAVEDEMO_RUN_DIR) + "/diffraction_carpet.dat");

    const test::CommandRun run = runTool(arguments, folder.path(), outputs.path());
    const std::string line = joined(c.arguments);
    EXPECT_EQ(run.status, c.status) << line << "\nstandard error:\n" << run.err;
    if (c.out.empty()) {
        EXPECT_EQ(run.out, "") << line;
    } else {
        EXPECT_EQ(run.out.substr(0, c.out.size()), c.out) << line << "\nstandard output:\n" << run.out;
    }
    if (c.err.empty()) {
        EXPECT_EQ(run.err, "") << line;
    } else {
        EXPECT_NE(run.err.find(c.err), std::string::npos) << line << "\nexpected \"" << c.err << "\" in:\n" << run.err;
    }
    if (c.status == 2) {
        EXPECT_NE(run.err.find("Try 'wavecarpet --help'"), std::string::npos) << line << "\n" << run.err;
    }
    std::set<std::string> leaves = c.leaves;
#ifdef _WIN32
    // On Windows a save leaves its hidden lock file beside the carpet (platform/FileReplacementWin32.cpp).
    for (const std::string& name : c.leaves)
        if (name.ends_with(".dat")) leaves.insert("." + name + ".wavedemo-lock");
#endif
    EXPECT_EQ(namesIn(folder.path()), leaves) << line;
}

const std::string kNoDir = "/nonexistent-dir/out.png";

INSTANTIATE_TEST_SUITE_P(
    Cases, WavecarpetCommandLine,
    ::testing::Values(
        // Help and version on standard output, whatever else stands on the line.
        CommandCase{"LongHelp", {"--help"}, 0, kUsageLine, "", {}},
        CommandCase{"ShortHelp", {"-h"}, 0, kUsageLine, "", {}},
        CommandCase{"HelpCommand", {"help"}, 0, kUsageLine, "", {}},
        CommandCase{"HelpAfterACommand", {"talbot", "--help"}, 0, kUsageLine, "", {}},
        CommandCase{"HelpAfterAFile", {"talbot", "t.dat", "-h"}, 0, kUsageLine, "", {}},
        CommandCase{"LongVersion", {"--version"}, 0, kVersionLine, "", {}},
        CommandCase{"ShortVersion", {"-V"}, 0, kVersionLine, "", {}},
        CommandCase{"VersionAfterAFile", {"diffraction", "d.dat", "--version"}, 0, kVersionLine, "", {}},
        // Usage errors: status 2, the cause named, nothing computed or written.
        CommandCase{"NoArguments", {}, 2, "", "wavecarpet: missing command\n", {}},
        CommandCase{"OnlyOptions", {"--rows=5", "-q"}, 2, "", "missing command", {}},
        CommandCase{"UnknownCommand", {"carpet", "x.dat"}, 2, "", "unknown command 'carpet'", {}},
        CommandCase{"MissingFile", {"talbot"}, 2, "", "talbot needs FILE", {}},
        CommandCase{"MissingPicture", {"image", "c.dat"}, 2, "", "image needs FILE and OUT.png", {}},
        CommandCase{"OneFileTooMany", {"info", "a.dat", "b.dat"}, 2, "", "unexpected argument 'b.dat'", {}},
        CommandCase{"UnknownLongOption", {"talbot", "t.dat", "--bogus"}, 2, "", "unknown option '--bogus'", {}},
        CommandCase{"UnknownShortOption", {"talbot", "-x", "t.dat"}, 2, "", "unknown option '-x'", {}},
        CommandCase{"ValueForAFlag", {"--quiet=yes", "info", "t.dat"}, 2, "", "option '--quiet' takes no value", {}},
        CommandCase{"MissingValue", {"talbot", "t.dat", "--rows"}, 2, "", "option '--rows' needs a value", {}},
        CommandCase{
            "FileTakenAsValueIsRefused", {"talbot", "--rows", "t.dat"}, 2, "", "bad value 't.dat' for --rows", {}},
        CommandCase{"TooManyRows", {"talbot", "t.dat", "--rows=601"}, 2, "", "bad value '601' for --rows", {}},
        CommandCase{"NoRows", {"talbot", "t.dat", "--rows", "0"}, 2, "", "bad value '0' for --rows", {}},
        CommandCase{
            "ThreadsInWords", {"--threads=zero", "diffraction", "d.dat"}, 2, "", "bad value 'zero' for --threads", {}},
        CommandCase{"UnknownKind", {"info", "t.dat", "--as", "carpet"}, 2, "", "bad value 'carpet' for --as", {}},
        CommandCase{"RowsForInfo", {"info", "t.dat", "--rows=5"}, 2, "", "--rows does not apply to info", {}},
        CommandCase{"KindForDiffraction",
                    {"--as=talbot", "diffraction", "d.dat"},
                    2,
                    "",
                    "--as does not apply to diffraction",
                    {}},
        CommandCase{"ThreadsForImage",
                    {"image", "c.dat", "c.png", "--threads=2"},
                    2,
                    "",
                    "--threads does not apply to image",
                    {}},
        // After "--" an option-like word is a file name.
        CommandCase{"DoubleDashEndsOptions", {"info", "--", "--help"}, 1, "", "cannot read --help: no such file", {}},
        // Failures: status 1 and the system's reason.
        CommandCase{"PictureIntoAMissingFolder",
                    {"image", kStaged, kNoDir},
                    1,
                    "",
                    "wavecarpet: cannot write " + kNoDir + ": No such file or directory\n",
                    {}},
        CommandCase{
            "MissingCarpet", {"--as=diffraction", "info", "none.dat"}, 1, "", "cannot read none.dat: no such file", {}},
        // Options before or after the operands, as --name=value or --name value.
        CommandCase{
            "KindAfterTheFile", {"info", kStaged, "--as", "talbot"}, 1, kStagedReport, "as the Talbot carpet", {}},
        CommandCase{
            "KindBeforeTheCommand", {"--as=talbot", "info", kStaged}, 1, kStagedReport, "as the Talbot carpet", {}},
        CommandCase{"QuietInfoStillReports",
                    {"info", kStaged, "-q"},
                    0,
                    std::string(WAVEDEMO_RUN_DIR) + "/diffraction_carpet.dat: ",
                    "",
                    {}},
        CommandCase{"Picture", {"image", kStaged, "c.png"}, 0, "", "c.png: 800 x 600 pixels", {"c.png"}},
        CommandCase{"QuietPicture", {"--quiet", "image", kStaged, "c.png"}, 0, "", "", {"c.png"}},
        CommandCase{"OneTalbotRow", {"talbot", "--rows=1", "t.dat", "--threads", "1"}, 0, "", "kernel", {"t.dat"}},
        CommandCase{"QuietTalbotRow", {"talbot", "--rows=1", "t.dat", "-q", "--threads", "1"}, 0, "", "", {"t.dat"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace wd
