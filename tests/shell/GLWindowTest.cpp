/*
 * Checks how the program's window is opened and released, on a fake window system that records its
 * operations by name and can be told to fail chosen ones. A test sets up the fake, calls
 * createGLWindow or killGLWindow, and compares the recorded calls, the message boxes and the
 * handles left in the window. The order of calls matters as much as their presence: a resource is
 * released before the one it was made from, and a start-up failure is reported only after the
 * releases.
 */
#include "shell/Application.h"
#include "tests/support/FakeWindowSystem.h"
#include "tests/support/RecordingScene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wd {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Scene, application and window wired to one another by address, so a Shell has to stay where it
// was built: a copy would still point into the first one.
struct Shell {
    test::FakeWindowSystem system;
    test::RecordingScene scene;
    Application application;
    GLWindow window;
    Shell() {
        // The scene writes into the window system's own list, which lets a test see that
        // scene.initialize comes after the last window operation.
        scene.sharedLog = &system.calls;
        application.scene = &scene;
        application.window = &window;
        window.application = &application;
    }
};

TEST(CreateGLWindow, OpensABorderlessWindowAndInitialisesTheScene) {
    Shell shell;
    ASSERT_TRUE(createGLWindow(shell.window, shell.system));
    EXPECT_THAT(shell.system.calls,
                ElementsAre("registerClass", "createWindow", "getDeviceContext", "choosePixelFormat", "setPixelFormat",
                            "createRenderingContext", "makeCurrent", "showWindow", "bringToFront", "setFocus",
                            "scene.initialize"));
    EXPECT_EQ(shell.system.created.x, 0);
    EXPECT_EQ(shell.system.created.y, 0);
    EXPECT_EQ(shell.system.created.width, 1024);
    EXPECT_EQ(shell.system.created.height, 768);
    EXPECT_EQ(shell.system.requested.depthBits, 16);
    EXPECT_EQ(shell.system.requested.colourBits, 32);
    EXPECT_TRUE(shell.system.requested.doubleBuffer);
    EXPECT_TRUE(shell.system.boxes.empty());
    EXPECT_EQ(shell.window.renderingContext, shell.system.renderingContext);
}

// One step of opening the window that fails, with the error text the user gets and the releases
// expected before it, in order.
struct FailingStep {
    const char* operation;
    const char* message;
    std::vector<std::string> releasedBeforeMessage;

    friend void PrintTo(const FailingStep& s, std::ostream* os) { *os << s.operation; }
};

class CreateGLWindowFailure : public ::testing::TestWithParam<FailingStep> {};

TEST_P(CreateGLWindowFailure, ReleasesWhatItHadThenReportsTheStep) {
    const FailingStep& step = GetParam();
    Shell shell;
    shell.system.failing.insert(step.operation);
    EXPECT_FALSE(createGLWindow(shell.window, shell.system));

    // Stops the test here if there is no box, since the next lines read the first one.
    ASSERT_EQ(shell.system.boxes.size(), 1u) << "only the failure of " << step.operation << " is reported";
    EXPECT_EQ(shell.system.boxes[0].title, "ERROR");
    EXPECT_EQ(shell.system.boxes[0].text, step.message);
    EXPECT_EQ(shell.system.boxes[0].icon, MessageIcon::Exclamation);

    // What happened after the failing call, up to the message: the releases.
    auto& calls = shell.system.calls;
    // The fake records an operation even when it fails, so the failing call itself marks where the
    // clean-up begins.
    auto failed = std::find(calls.begin(), calls.end(), step.operation);
    // Without this check a missing call would make failed + 1 below run past the end of the list.
    ASSERT_NE(failed, calls.end());
    std::vector<std::string> after(failed + 1, calls.end());
    std::vector<std::string> expected = step.releasedBeforeMessage;
    expected.push_back("showMessage");
    EXPECT_THAT(after, ElementsAreArray(expected));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "scene.initialize"), 0) << "the scene never initialises";
    EXPECT_EQ(shell.window.windowHandle, nullptr);
    EXPECT_EQ(shell.window.deviceContext, nullptr);
    EXPECT_EQ(shell.window.renderingContext, nullptr);
}

// Each row releases what the earlier steps obtained, the latest first. A failed registerClass
// leaves nothing to release; both pixel format steps obtain nothing new, so they share the list of
// a failed createRenderingContext. A failed makeCurrent already has a rendering context, which is
// detached and deleted before the device context goes.
INSTANTIATE_TEST_SUITE_P(EachStep, CreateGLWindowFailure,
                         ::testing::Values(FailingStep{"registerClass", "Failed To Register The Window Class.", {}},
                                           FailingStep{"createWindow", "Window Creation Error.", {"unregisterClass"}},
                                           FailingStep{"getDeviceContext",
                                                       "Can't Create A GL Device Context.",
                                                       {"destroyWindow", "unregisterClass"}},
                                           FailingStep{"choosePixelFormat",
                                                       "Can't Find A Suitable PixelFormat.",
                                                       {"releaseDeviceContext", "destroyWindow", "unregisterClass"}},
                                           FailingStep{"setPixelFormat",
                                                       "Can't Set The PixelFormat.",
                                                       {"releaseDeviceContext", "destroyWindow", "unregisterClass"}},
                                           FailingStep{"createRenderingContext",
                                                       "Can't Create A GL Rendering Context.",
                                                       {"releaseDeviceContext", "destroyWindow", "unregisterClass"}},
                                           FailingStep{"makeCurrent",
                                                       "Can't Activate The GL Rendering Context.",
                                                       {"makeNoneCurrent", "deleteRenderingContext",
                                                        "releaseDeviceContext", "destroyWindow", "unregisterClass"}}),
                         [](const auto& info) { return std::string(info.param.operation); });

// Displays as a laptop extended onto a projector gives them: the laptop's first, the projector beside, above or
// below it, of another size.
struct PointedDisplay {
    const char* name;
    std::vector<DesktopRect> displays;
    // Empty when the pointer's position cannot be told.
    std::optional<DesktopPoint> pointer;
    DesktopRect chosen; // whose origin the window opens at
};

void PrintTo(const PointedDisplay& c, std::ostream* os) { *os << c.name; }

class WindowOnTheDisplay : public ::testing::TestWithParam<PointedDisplay> {};

TEST_P(WindowOnTheDisplay, UnderThePointerOpensAtItsOriginInTheDesignSize) {
    const PointedDisplay& c = GetParam();
    Shell shell;
    shell.system.desktopDisplays = c.displays;
    shell.system.pointerAt = c.pointer;
    ASSERT_TRUE(createGLWindow(shell.window, shell.system));
    EXPECT_EQ(shell.system.created.x, c.chosen.x) << "the window's left edge";
    EXPECT_EQ(shell.system.created.y, c.chosen.y) << "the window's top edge";
    EXPECT_EQ(shell.system.created.width, 1024);
    EXPECT_EQ(shell.system.created.height, 768);
    // The origin alone would not tell two displays with the same corner apart, so the whole
    // rectangle is compared too.
    EXPECT_EQ(shell.system.displayUnderPointer().value_or(DesktopRect{}), c.chosen);
}

// Desktop coordinates grow to the right and downwards from the laptop's corner, so a display to
// the left or above has a negative origin.
const DesktopRect laptop{0, 0, 1366, 768};
const DesktopRect projectorRight{1366, 0, 1024, 768};
const DesktopRect projectorLeft{-1024, -200, 1024, 768};
const DesktopRect projectorBelow{0, 768, 1920, 1080};
const DesktopRect tallLaptop{0, 0, 1920, 1200};
const DesktopRect projectorBesideTall{1920, 0, 1024, 768};

// A display's right and bottom edges lie outside it: the laptop, 1366 wide, ends at column 1365,
// and column 1366 is already the projector's. The left projector covers columns -1024 to -1 and
// rows -200 to 567, so (-1, -200) is its top right corner. Beside the tall laptop the projector
// ends at row 767, so (2000, 900) is on neither display. The last case lists the projector first
// to show that the fallback follows the list's order and not the display at the origin.
INSTANTIATE_TEST_SUITE_P(
    WithTheDesktopsDisplays, WindowOnTheDisplay,
    ::testing::Values(
        PointedDisplay{"NoneKnown", {}, DesktopPoint{2000, 10}, DesktopRect{}},
        PointedDisplay{"OneDisplay", {laptop}, DesktopPoint{700, 400}, laptop},
        PointedDisplay{"ThePointerOnTheLaptop", {laptop, projectorRight}, DesktopPoint{1365, 767}, laptop},
        PointedDisplay{
            "ThePointerOnTheProjectorsFirstColumn", {laptop, projectorRight}, DesktopPoint{1366, 0}, projectorRight},
        PointedDisplay{"ThePointerOnAProjectorLeftOfAndAboveTheLaptop",
                       {laptop, projectorLeft},
                       DesktopPoint{-1, -200},
                       projectorLeft},
        PointedDisplay{
            "ThePointerOnAProjectorBelowTheLaptop", {laptop, projectorBelow}, DesktopPoint{1500, 768}, projectorBelow},
        PointedDisplay{"ThePointerOnNoDisplayTakesTheFirst",
                       {tallLaptop, projectorBesideTall},
                       DesktopPoint{2000, 900},
                       tallLaptop},
        PointedDisplay{"ThePointerNotKnownTakesTheFirst", {projectorRight, laptop}, std::nullopt, projectorRight}),
    [](const auto& info) { return std::string(info.param.name); });

// The handles are set by hand, so the releases can be tested without opening a window first. The
// texts are expected in the order of release, one box for each failure.
TEST(KillGLWindow, ReportsEveryFailedReleaseAndStillRunsTheRest) {
    Shell shell;
    shell.window.windowHandle = shell.system.window;
    shell.window.deviceContext = shell.system.deviceContext;
    shell.window.renderingContext = shell.system.renderingContext;
    shell.system.failing = {"makeNoneCurrent", "deleteRenderingContext", "releaseDeviceContext", "destroyWindow",
                            "unregisterClass"};
    killGLWindow(shell.window, shell.system);

    std::vector<std::string> texts;
    for (const auto& box : shell.system.boxes) {
        EXPECT_EQ(box.title, "SHUTDOWN ERROR");
        EXPECT_EQ(box.icon, MessageIcon::Information);
        texts.push_back(box.text);
    }
    EXPECT_THAT(texts, ElementsAre("Release Of DC And RC Failed.", "Release Rendering Context Failed.",
                                   "Release Device Context Failed.", "Could Not Release hWnd.",
                                   "Could Not Unregister Class."));
    // The handle is cleared although deleting the context failed, so a later call does not try to
    // release it again.
    EXPECT_EQ(shell.window.renderingContext, nullptr);
}

// Null handles are skipped, but the class is unregistered regardless. A start-up that fails in
// registerClass must therefore not end in this call, as its row in the failure table expects no
// release.
TEST(KillGLWindow, ReleasesOnlyWhatWasObtained) {
    Shell shell;
    killGLWindow(shell.window, shell.system);
    EXPECT_THAT(shell.system.calls, ElementsAre("unregisterClass"));
    EXPECT_TRUE(shell.system.boxes.empty());
}

} // namespace
} // namespace wd
