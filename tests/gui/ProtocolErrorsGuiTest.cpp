// An X protocol error no longer ends the program: it is written to standard error, and the program goes on to end
// the ordinary way.
#include "tests/gui/GuiHarness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>

namespace wd::gui {
namespace {

TEST(ProtocolErrors, AnErrorIsWrittenAndTheProgramGoesOnToItsOrdinaryEnd) {
    XServer x;
    ASSERT_TRUE(x.running());
    ProgramRun run(x);
    ASSERT_TRUE(run.waitForMenu()) << run.programOutput();
    // Every request on the window fails from now on: the frames' and, at the end, the hiding's and the restore's.
    run.destroyWindow();
    const std::string said = "wavedemo: X error Bad";
    ASSERT_TRUE(waitUntil([&] { return run.programOutput().find(said) != std::string::npos || !run.running(); }))
        << "no X error written after the window was destroyed: " << run.programOutput();
    EXPECT_TRUE(run.running()) << "the program ended on the error: " << run.programOutput();
    run.terminate(SIGTERM);
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();
    EXPECT_NE(run.programOutput().find(said), std::string::npos) << run.programOutput();
}

} // namespace
} // namespace wd::gui
