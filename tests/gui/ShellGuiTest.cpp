#include "tests/gui/GuiHarness.h"
#include "tests/support/Editions.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/types.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <vector>

// After the test headers, whose names the X headers would take as macros.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace wd::gui {
namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The children of a process, from every one of its threads.
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    const std::filesystem::path tasks = "/proc/" + std::to_string(parent) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream list(task.path() / "children");
        for (pid_t child = 0; list >> child;) children.push_back(child);
    }
    return children;
}

// Alive and not yet a zombie.
bool alive(pid_t process) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string pid, name, state;
    if (!(stat >> pid >> name >> state)) return false;
    return state != "Z" && state != "X";
}

struct ShowingBox {
    const char* what;
    RunOptions options;
};

// SDL shows its message box from a forked child; killing the program must not leave it, and with it the
// full-screen window, on the display.
TEST(Shell, NoChildOutlivesTheProgramKilledWhileAMessageBoxShows) {
    const std::vector<std::uint8_t> notAPicture = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 64, 0, 0, 0};
    const std::vector<std::uint8_t> notAFont = {'n', 'o', ' ', 'f', 'o', 'n', 't'};
    const ShowingBox boxes[] = {
        {"a picture's box, after which the program goes on", {.replace = {{"physics_1.bmp", notAPicture}}}},
        {"the font's box that ends the program", {.replace = {{"arial_bold.ttf", notAFont}}}},
    };
    for (const ShowingBox& box : boxes) {
        SCOPED_TRACE(box.what);
        XServer x;
        ProgramRun run(x, box.options);
        ASSERT_TRUE(run.waitForWindow("Error").has_value()) << run.programOutput();
        std::vector<pid_t> children;
        waitUntil([&] { return !(children = childrenOf(run.processId())).empty(); }, std::chrono::seconds(10));
        ASSERT_FALSE(children.empty()) << "the box is showing, yet the program has no child to show it";
        run.terminate(SIGKILL);
        EXPECT_TRUE(run.waitForExit().has_value());
        for (const pid_t child : children)
            EXPECT_TRUE(waitUntil([&] { return !alive(child); }, std::chrono::seconds(10)))
                << "child " << child << " of the killed program still runs";
    }
}

// SDL waits for the box's child until the box is answered; a termination signal ends the box and the program with
// it, here the program that cannot size its font, which then ends with its status 1.
TEST(Shell, ATerminationSignalWhileAMessageBoxShowsEndsTheBoxAndTheProgram) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE("signal " + std::to_string(signal));
        XServer x;
        ProgramRun run(x, {.remove = {"arial.ttf", "arial_bold.ttf"}});
        ASSERT_TRUE(run.waitForWindow("Error").has_value()) << run.programOutput();
        std::vector<pid_t> children;
        waitUntil([&] { return !(children = childrenOf(run.processId())).empty(); }, std::chrono::seconds(10));
        ASSERT_FALSE(children.empty()) << "the box is showing, yet the program has no child to show it";
        run.terminate(signal);
        EXPECT_EQ(run.waitForExit(std::chrono::seconds(10)), std::optional<int>(1)) << run.programOutput();
        for (const pid_t child : children)
            EXPECT_TRUE(waitUntil([&] { return !alive(child); }, std::chrono::seconds(10)))
                << "the box's process " << child << " still runs";
        EXPECT_EQ(run.programOutput().find("no message box could be shown"), std::string::npos) << run.programOutput();
    }
}

class Edition : public ::testing::TestWithParam<test::Edition> {};

TEST_P(Edition, OpensABorderlessFullSizeWindowAtTheOriginAndClosesWithStatusZero) {
    XServer x;
    ASSERT_TRUE(x.running());
    ProgramRun run(x, {.program = GetParam().program});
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

INSTANTIATE_TEST_SUITE_P(Both, Edition, ::testing::ValuesIn(test::bothEditions));

// The display's screen saver as the X server reports it, with the time since the last input.
struct SaverState {
    int state = -1; // ScreenSaverOff, ScreenSaverOn or ScreenSaverDisabled
    unsigned long idleMilliseconds = 0;
};

class SaverQuery {
public:
    explicit SaverQuery(const std::string& display) : connection(XOpenDisplay(display.c_str())) {}
    ~SaverQuery() {
        if (connection) XCloseDisplay(connection);
    }
    // Connected, and the server has the screen saver extension.
    bool open() const {
        int eventBase = 0, errorBase = 0;
        return connection && XScreenSaverQueryExtension(connection, &eventBase, &errorBase);
    }
    // Blanks the display after the given seconds without input.
    void setTimeout(int seconds) {
        XSetScreenSaver(connection, seconds, 0, DontPreferBlanking, AllowExposures);
        XResetScreenSaver(connection);
        XSync(connection, False);
    }
    SaverState query() {
        SaverState result;
        XScreenSaverInfo info{};
        if (XScreenSaverQueryInfo(connection, DefaultRootWindow(connection), &info)) {
            result.state = info.state;
            result.idleMilliseconds = info.idle;
        }
        return result;
    }

private:
    Display* connection;
};

TEST(SdlWindowSystem, KeepsTheScreenSaverOffWhileTheProgramRestsOnAScreen) {
    XServer x;
    SaverQuery saver(x.name());
    ASSERT_TRUE(saver.open());
    constexpr int timeoutSeconds = 1;
    saver.setTimeout(timeoutSeconds);
    // The check itself: without the program the saver comes on after the timeout.
    ASSERT_TRUE(waitUntil([&] { return saver.query().state == ScreenSaverOn; }, std::chrono::seconds(10)))
        << "the display's screen saver never came on by itself";

    ProgramRun run(x);
    ASSERT_TRUE(run.waitForMenu()) << run.programOutput();
    saver.setTimeout(timeoutSeconds);
    // The menu rests without drawing; once no input has come for three timeouts the saver would be on.
    ASSERT_TRUE(
        waitUntil([&] { return saver.query().idleMilliseconds > 3000u * timeoutSeconds; }, std::chrono::seconds(20)));
    const SaverState resting = saver.query();
    EXPECT_NE(resting.state, ScreenSaverOn) << "the screen saver came on after " << resting.idleMilliseconds
                                            << " ms without input while the program rested";
    run.closeWindow();
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();
}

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
