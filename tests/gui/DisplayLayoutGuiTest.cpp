// A lecturer's laptop with a projector to its right, on a real X server of two outputs (Xorg's dummy driver): the
// program opens on the display that holds the pointer, switches the mode of the display at the desktop's origin
// only and covers the other with the scaled picture, and every way out leaves the displays as xrandr found them;
// a display that changes size while the program runs is followed without a window manager too.
#include "tests/gui/ClickTargets.h"
#include "tests/gui/DisplayFit.h"
#include "tests/gui/GuiHarness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace wd::gui {
namespace {

const std::string title = "Physics demonstration";

// Where the picture is while the program runs: the display under the pointer at the start, in desktop pixels.
struct Shown {
    const char* name;
    struct {
        int x, y;
    } pointer;
    int left, top;
    DisplaySize size; // the display's size while the program shows the picture
};
// The laptop's panel at the origin is switched to 1024 x 768; the projector keeps its 1920 x 1080 and is covered.
const Shown onTheLeft{"PointerOnTheLeft", {960, 540}, 0, 0, {1024, 768}};
const Shown onTheRight{"PointerOnTheRight", {2880, 540}, 1920, 0, {1920, 1080}};

// The display the picture is on, as a screenshot of its own.
Screenshot displayOf(const Screenshot& desktop, const Shown& shown) {
    return desktop.part(shown.left, shown.top, shown.size.width, shown.size.height);
}

bool showsTheMenu(ProgramRun& run, const Shown& shown) {
    const Fit fit = Fit::of(shown.size);
    return showsMenuAt(
        displayOf(run.waitForScreen([&](const Screenshot& s) { return showsMenuAt(displayOf(s, shown), fit); }), shown),
        fit);
}

// A click on the menu's "Close", wherever the picture is.
void clickClose(ProgramRun& run, const Shown& shown) {
    const Fit fit = Fit::of(shown.size);
    run.clickScreen(shown.left + fit.column(closeButton.x), shown.top + fit.row(closeButton.y));
}

// One way of ending the program once its menu is drawn; false where a step could not be taken, with why.
using WayOut = std::function<bool(ProgramRun&, const Shown&, bool windowManager, std::string& why)>;

// Each ends the program with status 0.
struct Ending {
    const char* name;
    WayOut leave;
};

const Ending closeButton{"CloseButton", [](ProgramRun& run, const Shown& shown, bool, std::string&) {
                             clickClose(run, shown);
                             return true;
                         }};

// Alt+F4 is the window manager's close gesture, for the window that has the focus; without a window manager, what
// it would send is sent instead.
const Ending altF4{"AltF4", [](ProgramRun& run, const Shown&, bool windowManager, std::string& why) {
                       if (!windowManager) {
                           run.closeWindow();
                           return true;
                       }
                       // A key pressed while the window manager is still busy with the switched display may go
                       // to nobody: the gesture is made again, as a user would, until the program ends.
                       if (!waitUntil([&] { return run.active(); })) {
                           why = "the window manager never gave the window the focus";
                           return false;
                       }
                       for (int press = 0; press < 3; ++press) {
                           // A window that has left the focus heard the close and is ending.
                           if (press > 0 && !run.active()) return true;
                           run.keys({"alt+F4"});
                           if (waitUntil([&] { return !run.running(); }, std::chrono::seconds(5))) return true;
                       }
                       return true;
                   }};

const Ending minimiseRestoreClose{
    "MinimiseRestoreThenClose", [](ProgramRun& run, const Shown& shown, bool windowManager, std::string& why) {
        run.minimiseWindow();
        // Only a window manager minimises; without one the request goes unanswered and the window stays.
        if (windowManager &&
            !waitUntil([&] { return run.windowGeometry(title).find("Map State: IsUnMapped") != std::string::npos; })) {
            why = "the window manager never minimised the window";
            return false;
        }
        run.restoreWindow();
        if (!waitUntil([&] { return run.windowGeometry(title).find("IsViewable") != std::string::npos; })) {
            why = "the window never came back";
            return false;
        }
        if (!showsTheMenu(run, shown)) {
            why = "the menu was not drawn again where it was";
            return false;
        }
        clickClose(run, shown);
        return true;
    }};

const Ending sigterm{"Sigterm", [](ProgramRun& run, const Shown&, bool, std::string&) {
                         run.terminate(SIGTERM);
                         return true;
                     }};

// Every request on the window after this fails with an X protocol error, the restore's among them.
const Ending windowDestroyedThenSigterm{
    "WindowDestroyedByAnotherProgramThenSigterm", [](ProgramRun& run, const Shown&, bool, std::string& why) {
        run.destroyWindow();
        if (!waitUntil([&] { return run.programOutput().find("X error") != std::string::npos || !run.running(); })) {
            why = "the program wrote no X error after its window was destroyed";
            return false;
        }
        run.terminate(SIGTERM);
        return true;
    }};

struct Case {
    const Shown* shown;
    bool windowManager;
    const Ending* ending;
};
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.shown->name << (c.windowManager ? " under openbox, " : " without a window manager, ") << c.ending->name;
}
std::string caseName(const Case& c) {
    return std::string(c.shown->name) + (c.windowManager ? "UnderOpenbox" : "WithoutWindowManager") + c.ending->name;
}

// Starts the two-output server, or says why the test cannot run here and skips it.
#define START_TWO_OUTPUTS(server)                                                                                      \
    if (!(server).unavailable().empty()) GTEST_SKIP() << "no desktop of two outputs here: " << (server).unavailable(); \
    ASSERT_TRUE((server).running()) << (server).why()

class DisplayLayoutWaysOut : public ::testing::TestWithParam<Case> {};

TEST_P(DisplayLayoutWaysOut, ShowThePictureOnThePointersDisplayAndLeaveTheDisplaysAsFound) {
    const Case& c = GetParam();
    const Shown& shown = *c.shown;
    XServer x{TwoOutputs{}};
    START_TWO_OUTPUTS(x);
    std::optional<WindowManager> desktop;
    if (c.windowManager) {
        desktop.emplace(x, Desktop::Openbox);
        ASSERT_TRUE(desktop->waitUntilReady()) << desktop->why();
    }
    ASSERT_TRUE(
        x.command("xdotool mousemove " + std::to_string(shown.pointer.x) + " " + std::to_string(shown.pointer.y)));
    const std::string found = x.layout();

    ProgramRun run(x);
    ASSERT_TRUE(run.waitForMainWindow()) << run.programOutput();
    const Fit fit = Fit::of(shown.size);
    const Screenshot menu =
        run.waitForScreen([&](const Screenshot& s) { return showsMenuAt(displayOf(s, shown), fit); });
    menu.savePng(run.folder().parent_path() / "menu.png");
    ASSERT_TRUE(showsMenuAt(displayOf(menu, shown), fit))
        << "the menu on the display that holds the pointer, fitted to " << sizeName(shown.size) << "; see menu.png; "
        << "the displays: " << x.layout() << run.programOutput();
    if (&shown == &onTheRight) {
        EXPECT_EQ(x.layout(), found) << "the projector keeps its mode: the picture covers it, scaled";
    } else {
        EXPECT_NE(x.layout().find("DUMMY0 connected primary 1024x768+0+0"), std::string::npos)
            << "the laptop's panel switched to the program's size: " << x.layout();
    }

    std::string why;
    ASSERT_TRUE(c.ending->leave(run, shown, desktop.has_value(), why)) << why << "; " << run.programOutput();
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();
    EXPECT_EQ(x.layout(), found) << "the displays as xrandr found them before the start";
}

std::vector<Case> everyCase() {
    std::vector<Case> cases;
    for (const Shown* shown : {&onTheLeft, &onTheRight})
        for (bool windowManager : {false, true})
            for (const Ending* ending : {&closeButton, &altF4, &minimiseRestoreClose, &sigterm})
                cases.push_back({shown, windowManager, ending});
    for (const Shown* shown : {&onTheLeft, &onTheRight}) cases.push_back({shown, false, &windowDestroyedThenSigterm});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(LaptopAndProjector, DisplayLayoutWaysOut, ::testing::ValuesIn(everyCase()),
                         [](const auto& info) { return caseName(info.param); });

// A message box holds the program up in its start, after the display was switched: a termination signal ends both.
class DisplayLayoutMessageBox : public ::testing::TestWithParam<int> {};

TEST_P(DisplayLayoutMessageBox, ASignalWhileABoxShowsEndsTheProgramWithTheDisplaysAsFound) {
    XServer x{TwoOutputs{}};
    START_TWO_OUTPUTS(x);
    ASSERT_TRUE(x.command("xdotool mousemove 960 540"));
    const std::string found = x.layout();
    const std::vector<std::uint8_t> notAPicture = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 64, 0, 0, 0};
    ProgramRun run(x, {.replace = {{"physics_1.bmp", notAPicture}}});
    ASSERT_TRUE(run.waitForWindow("Error").has_value()) << run.programOutput();
    EXPECT_NE(x.layout(), found) << "the display at the origin switched before the box";
    run.terminate(GetParam());
    EXPECT_EQ(run.waitForExit(std::chrono::seconds(10)), std::optional<int>(0)) << run.programOutput();
    EXPECT_EQ(x.layout(), found) << "the displays as xrandr found them before the start";
}

INSTANTIATE_TEST_SUITE_P(SigtermAndSigint, DisplayLayoutMessageBox, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return std::string(info.param == SIGTERM ? "Sigterm" : "Sigint"); });

// While the program holds the laptop's panel switched, the arrangement is the program's: what another program changes
// meanwhile is put back at the end with the rest, as SDL puts back the mode of the display it switched.
TEST(DisplayLayoutWhileSwitched, AProjectorChangedMeanwhileIsPutBackAtTheEnd) {
    XServer x{TwoOutputs{}};
    START_TWO_OUTPUTS(x);
    ASSERT_TRUE(x.command("xdotool mousemove 960 540"));
    const std::string found = x.layout();
    ProgramRun run(x);
    ASSERT_TRUE(run.waitForMainWindow()) << run.programOutput();
    ASSERT_TRUE(showsTheMenu(run, onTheLeft)) << "the menu on the switched panel; the displays: " << x.layout();
    ASSERT_TRUE(x.command("xrandr --output DUMMY1 --mode 1024x768")) << x.layout();
    ASSERT_NE(x.layout().find("DUMMY1 connected 1024x768+1920+0"), std::string::npos) << x.layout();
    clickClose(run, onTheLeft);
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();
    EXPECT_EQ(x.layout(), found) << "the displays as xrandr found them before the start";
}

// Without a window manager nothing else follows a display's new size: the program does, on RandR's news.
struct Resize {
    const char* name;
    TwoOutputs outputs;
    const Shown* shown;
    const char* output;
    const char* mode;
    Shown after;
};
void PrintTo(const Resize& r, std::ostream* os) { *os << r.name; }

class DisplayLayoutResize : public ::testing::TestWithParam<Resize> {};

TEST_P(DisplayLayoutResize, TheWindowFollowsADisplayThatChangesSizeWithoutAWindowManager) {
    const Resize& r = GetParam();
    XServer x{r.outputs};
    START_TWO_OUTPUTS(x);
    ASSERT_TRUE(x.command("xdotool mousemove " + std::to_string(r.shown->pointer.x) + " " +
                          std::to_string(r.shown->pointer.y)));
    const Shown& before = *r.shown;

    ProgramRun run(x);
    ASSERT_TRUE(run.waitForMainWindow()) << run.programOutput();
    ASSERT_TRUE(showsTheMenu(run, before)) << "the menu before the change; the displays: " << x.layout();

    ASSERT_TRUE(x.command(std::string("xrandr --output ") + r.output + " --mode " + r.mode)) << x.layout();
    const std::string changed = x.layout();
    const Fit fit = Fit::of(r.after.size);
    const Screenshot menu =
        run.waitForScreen([&](const Screenshot& s) { return showsMenuAt(displayOf(s, r.after), fit); });
    menu.savePng(run.folder().parent_path() / "menu.png");
    EXPECT_TRUE(showsMenuAt(displayOf(menu, r.after), fit))
        << "the menu fitted to the display's new size " << sizeName(r.after.size)
        << "; see menu.png; window: " << run.windowGeometry(title);
    EXPECT_EQ(barInk(displayOf(menu, r.after), fit), 0) << "pixels beside the picture that are not black";

    clickClose(run, r.after);
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();
    EXPECT_EQ(x.layout(), changed) << "the size the user chose stays";
}

INSTANTIATE_TEST_SUITE_P(
    EitherDisplay, DisplayLayoutResize,
    // The laptop's panel starts at the program's size, so that it is not switched; the projector beside it.
    ::testing::Values(Resize{"TheLaptopsPanelGrows",
                             {.left = "1024x768"},
                             &onTheLeft,
                             "DUMMY0",
                             "1920x1080",
                             Shown{"", {}, 0, 0, {1920, 1080}}},
                      Resize{"TheProjectorShrinks",
                             {.rightModes = {"1920x1080", "1280x1024"}},
                             &onTheRight,
                             "DUMMY1",
                             "1280x1024",
                             Shown{"", {}, 1920, 0, {1280, 1024}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace wd::gui
