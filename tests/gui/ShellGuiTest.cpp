#include "tests/gui/GuiHarness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace wd::gui {
namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Edition : public ::testing::TestWithParam<const char*> {};

TEST_P(Edition, OpensABorderlessFullSizeWindowAtTheOriginAndClosesWithStatusZero) {
    XServer x;
    ASSERT_TRUE(x.running());
    ProgramRun run(x, {.program = GetParam()});
    ASSERT_TRUE(run.waitForMainWindow()) << run.programOutput();

    std::string info = run.windowGeometry("Physics demonstration");
    EXPECT_NE(info.find("Absolute upper-left X:  0\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Absolute upper-left Y:  0\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Width: 1024\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 768\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;

    run.closeWindow();
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();
}

INSTANTIATE_TEST_SUITE_P(Both, Edition, ::testing::Values("wavedemo_en", "wavedemo_ru"));

TEST(Shell, TwoStartsLeaveOneStartLineInTheLog) {
    XServer x;
    ProgramRun first(x);
    ASSERT_TRUE(first.waitForMainWindow());
    first.closeWindow();
    ASSERT_EQ(first.waitForExit(), std::optional<int>(0));

    ProgramRun second(x, {.reuseFolder = first.folder()});
    ASSERT_TRUE(second.waitForMainWindow());
    second.closeWindow();
    ASSERT_EQ(second.waitForExit(), std::optional<int>(0));
    EXPECT_EQ(readFile(first.folder() / "main.log"), "Start logging.\n");
}

TEST(Shell, RunsAsAnOrdinaryUserInAWriteProtectedFolder) {
    XServer x;
    ProgramRun run(x, {.asOrdinaryUser = true, .writeProtected = true});
    ASSERT_TRUE(run.waitForMainWindow()) << run.programOutput();
    EXPECT_TRUE(run.running());
    EXPECT_FALSE(std::filesystem::exists(run.folder() / "main.log"));
    run.closeWindow();
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();
}

TEST(Shell, TerminationSignalsEndTheProgramLikeClosingIt) {
    XServer x;
    for (int signal : {SIGTERM, SIGINT}) {
        ProgramRun run(x);
        ASSERT_TRUE(run.waitForMainWindow());
        run.terminate(signal);
        EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << "signal " << signal;
    }
}

TEST(Shell, WithoutADisplayTheStartFailsWithItsMessageAndStatusOne) {
    XServer x;
    ProgramRun run(x, {.display = ":999"});
    EXPECT_EQ(run.waitForExit(), std::optional<int>(1));
    // Which step fails depends on what the machine offers in place of a display.
    const std::string output = run.programOutput();
    EXPECT_NE(output.find("ERROR: "), std::string::npos) << output;
    EXPECT_EQ(output.find("SHUTDOWN ERROR"), std::string::npos) << output;
    EXPECT_EQ(readFile(run.folder() / "main.log"), "Start logging.\n");
}

} // namespace
} // namespace wd::gui
