// The programs on a lecturer's desktop: under real window managers, one with a panel along the top, the window
// covers the whole display at its origin and takes clicks; the window carries its edition's class and the icon
// the build draws; and where no window can be made, the start-up message comes with the reason: no display found,
// or SDL's own.
#include "tests/gui/ClickTargets.h"
#include "tests/gui/DisplayFit.h"
#include "tests/gui/GuiHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace wd::gui {
namespace {

namespace fs = std::filesystem;

const std::string title = "Physics demonstration";

struct DesktopCase {
    Desktop desktop;
    DisplaySize size;
};

std::string desktopName(Desktop d) { return d == Desktop::Xfce ? "Xfce" : "Openbox"; }
void PrintTo(const DesktopCase& c, std::ostream* os) { *os << desktopName(c.desktop) << " at " << sizeName(c.size); }

// What xwininfo says of the window: at the display's origin and of the display's size.
bool coversTheDisplay(const std::string& info, const DisplaySize& size) {
    return info.find("Absolute upper-left X:  0\n") != std::string::npos &&
           info.find("Absolute upper-left Y:  0\n") != std::string::npos &&
           info.find("Width: " + std::to_string(size.width) + "\n") != std::string::npos &&
           info.find("Height: " + std::to_string(size.height) + "\n") != std::string::npos;
}

// The picture's top rows, where the panel lies when it is in front: the menu's background right across.
int topBandBackground(const Screenshot& shot, const Fit& fit) {
    return countDesign(shot, fit, 0, 748, 1023, 767, menuBackground, 2);
}
constexpr int topBandPixels = 1024 * 20;

// Everything a person sees of the menu in front of the desktop: the picture where the fit puts it, its top rows
// free of the panel, and only black beside it.
bool showsTheMenuInFront(const Screenshot& shot, const Fit& fit) {
    return showsMenuAt(shot, fit) && topBandBackground(shot, fit) == topBandPixels && barInk(shot, fit) == 0;
}

class UnderAWindowManager : public ::testing::TestWithParam<DesktopCase> {};

TEST_P(UnderAWindowManager, TheWindowCoversTheDisplayInFrontOfThePanelAndAuthorsMainMenuAndCloseWork) {
    const DesktopCase& c = GetParam();
    const Fit fit = Fit::of(c.size);
    XServer x(c.size.width, c.size.height);
    ASSERT_TRUE(x.running());
    WindowManager desktop(x, c.desktop);
    ASSERT_TRUE(desktop.waitUntilReady()) << desktop.why();
    if (c.desktop == Desktop::Xfce) {
        ASSERT_GT(desktop.panelHeight(), 0) << "the panel keeps a strip at the top";
    }

    ProgramRun run(x);
    ASSERT_TRUE(run.waitForMainWindow()) << run.programOutput();
    // The window manager takes the window's request a moment after the window is shown.
    std::string geometry;
    std::string state;
    waitUntil([&] {
        geometry = run.windowGeometry(title);
        state = run.windowProperties(title, "_NET_WM_STATE");
        return coversTheDisplay(geometry, c.size) && state.find("_NET_WM_STATE_FULLSCREEN") != std::string::npos;
    });
    EXPECT_TRUE(coversTheDisplay(geometry, c.size)) << "the window at (0, 0) in the display's size: " << geometry;
    EXPECT_NE(state.find("_NET_WM_STATE_FULLSCREEN"), std::string::npos)
        << "full screen for the window manager: " << state;

    const Screenshot menu = run.waitForScreen([&](const Screenshot& s) { return showsTheMenuInFront(s, fit); });
    menu.savePng(run.folder().parent_path() / "menu.png");
    ASSERT_TRUE(showsMenuAt(menu, fit)) << "the menu where the fit puts it; see menu.png";
    EXPECT_EQ(topBandBackground(menu, fit), topBandPixels)
        << "design pixels of the menu's top 20 rows in its background colour (the panel lies over the others)";
    EXPECT_EQ(barInk(menu, fit), 0) << "pixels beside the picture that are not black";
    const Extent expected{fit.left, fit.top, fit.left + fit.pictureWidth - 1, fit.top + fit.pictureHeight - 1};
    EXPECT_EQ(extentOf(menu, [](const Screenshot::Pixel& p) { return near(p, menuBackground, 2); }), expected)
        << "the menu's background";

    const Point authorsButton = menuButton(ScreenMode::Authors);
    run.clickScreen(fit.column(authorsButton.x), fit.row(authorsButton.y));
    const Screenshot authors = run.waitForScreen([&](const Screenshot& s) { return showsAuthorsAt(s, fit); });
    authors.savePng(run.folder().parent_path() / "authors.png");
    ASSERT_TRUE(showsAuthorsAt(authors, fit)) << "the authors screen after a click on Authors; see authors.png";

    run.clickScreen(fit.column(menuOnButton.x), fit.row(menuOnButton.y));
    EXPECT_TRUE(showsMenuAt(run.waitForScreen([&](const Screenshot& s) { return showsMenuAt(s, fit); }), fit))
        << "the menu again after a click on Main menu";

    run.clickScreen(fit.column(closeButton.x), fit.row(closeButton.y));
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();
}

INSTANTIATE_TEST_SUITE_P(XfceWithItsPanelAndOpenbox, UnderAWindowManager,
                         ::testing::Values(DesktopCase{Desktop::Xfce, {1024, 768}},
                                           DesktopCase{Desktop::Xfce, {1920, 1080}},
                                           DesktopCase{Desktop::Openbox, {1024, 768}},
                                           DesktopCase{Desktop::Openbox, {1920, 1080}}),
                         [](const auto& info) { return desktopName(info.param.desktop) + sizeName(info.param.size); });

// The numbers xprop writes after the '=' of a property, in order.
std::vector<unsigned long> numbersOf(const std::string& said) {
    std::vector<unsigned long> numbers;
    const size_t equals = said.find('=');
    if (equals == std::string::npos) return numbers;
    std::istringstream in(said.substr(equals + 1));
    std::string item;
    while (std::getline(in, item, ',')) numbers.push_back(std::stoul(item));
    return numbers;
}

// The RGB bytes of a picture file, rows top to bottom, as ImageMagick decodes it.
std::vector<unsigned char> rgbOf(const fs::path& picture) {
    std::vector<unsigned char> bytes;
    FILE* pipe = ::popen(("convert '" + picture.string() + "' -depth 8 rgb:-").c_str(), "r");
    if (!pipe) return bytes;
    std::array<unsigned char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        bytes.insert(bytes.end(), buffer.data(), buffer.data() + n);
    ::pclose(pipe);
    return bytes;
}

struct EditionIdentity {
    const char* program;
    const char* windowClass; // the id of the edition's desktop entry
};
void PrintTo(const EditionIdentity& e, std::ostream* os) { *os << e.program; }

class SdlWindowSystemIdentity : public ::testing::TestWithParam<EditionIdentity> {};

TEST_P(SdlWindowSystemIdentity, TheWindowHasItsEditionsClassAndTheIconTheBuildDraws) {
    const EditionIdentity& edition = GetParam();
    XServer x;
    ASSERT_TRUE(x.running());
    ProgramRun run(x, {.program = edition.program});
    ASSERT_TRUE(run.waitForMainWindow()) << run.programOutput();

    const std::string wmClass = run.windowProperties(title, "WM_CLASS");
    const std::string name = edition.windowClass;
    EXPECT_NE(wmClass.find("= \"" + name + "\", \"" + name + "\"\n"), std::string::npos)
        << "instance and class " << name << ": " << wmClass;

    // Width, height, then a pixel a number: alpha, red, green and blue from the high byte down.
    const std::vector<unsigned long> icon =
        numbersOf(run.windowProperties(title, "-notype -f _NET_WM_ICON 32c '=$0+' _NET_WM_ICON"));
    ASSERT_GE(icon.size(), 2u) << "_NET_WM_ICON is set";
    const unsigned long width = icon[0];
    const unsigned long height = icon[1];
    ASSERT_EQ(width, height) << "a square icon";
    ASSERT_GE(width, 32u) << "big enough for a task bar";
    ASSERT_EQ(icon.size(), 2 + width * height) << "width, height and every pixel";

    // The same picture as the installed icons, drawn by the build's own tool at the window icon's size.
    const fs::path drawn = run.folder().parent_path() / "icon.png";
    ASSERT_EQ(std::system((std::string(WAVEDEMO_MAKEPICTURES) + " --icon " + std::to_string(width) + " '" +
                           drawn.string() + "'")
                              .c_str()),
              0);
    const std::vector<unsigned char> rgb = rgbOf(drawn);
    ASSERT_EQ(rgb.size(), 3 * width * height) << "the drawn icon decoded";
    int differing = 0;
    std::string first;
    for (unsigned long i = 0; i < width * height; ++i) {
        const unsigned long expected =
            0xFF000000ul | (unsigned long)rgb[3 * i] << 16 | (unsigned long)rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
        if (icon[2 + i] == expected) continue;
        if (++differing == 1)
            first = "pixel " + std::to_string(i % width) + ", " + std::to_string(i / width) + " is " +
                    std::to_string(icon[2 + i]) + ", drawn " + std::to_string(expected);
    }
    EXPECT_EQ(differing, 0) << "pixels of the window's icon unlike the drawn one; the first: " << first;

    run.closeWindow();
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();
}

INSTANTIATE_TEST_SUITE_P(BothEditions, SdlWindowSystemIdentity,
                         ::testing::Values(EditionIdentity{"wavedemo_en", "example.wavedemo.WaveDemo"},
                                           EditionIdentity{"wavedemo_ru", "example.wavedemo.WaveDemo.ru"}),
                         [](const auto& info) { return std::string(info.param.program); });

// A window system that cannot give the program its window, and what the program then says.
struct Unusable {
    const char* name;
    bool ownDisplay; // the test's X server, or one that does not exist
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::string> unset; // variables of the environment the program starts without
    const char* message;            // the message of the failed step
    const char* said;               // what the program's own line on standard error holds
};
void PrintTo(const Unusable& u, std::ostream* os) { *os << u.name; }

// The messages of the steps of opening the window, as standard error shows them.
const char* const startMessages[] = {
    "Failed To Register The Window Class.",    "Window Creation Error.",     "Can't Create A GL Device Context.",
    "Can't Find A Suitable PixelFormat.",      "Can't Set The PixelFormat.", "Can't Create A GL Rendering Context.",
    "Can't Activate The GL Rendering Context."};

class SdlWindowSystemStartWithoutAWindow : public ::testing::TestWithParam<Unusable> {};

TEST_P(SdlWindowSystemStartWithoutAWindow, ShowsTheFailedStepsMessageAndSaysWhy) {
    const Unusable& u = GetParam();
    XServer x;
    ASSERT_TRUE(x.running());
    ProgramRun run(x, {.display = u.ownDisplay ? std::string() : std::string(":999"),
                       .environment = u.environment,
                       .unset = u.unset});
    // On a display that works, the message is shown in a box that waits for its OK.
    if (u.ownDisplay) {
        const ProgramRun::BoxOutcome box = run.dismissMessageBox("ERROR");
        EXPECT_TRUE(box.dismissed) << box.why;
    }
    EXPECT_EQ(run.waitForExit(), std::optional<int>(1)) << run.programOutput();
    const std::string output = run.programOutput();

    std::string shown;
    for (const char* message : startMessages)
        if (output.find(std::string("ERROR: ") + message + "\n") != std::string::npos) shown = message;
    EXPECT_EQ(shown, u.message) << output;

    // "wavedemo: <the step SDL failed>: <SDL's reason> (SDL video driver: <name>)", or "wavedemo: no display was
    // found (<why>)"
    const size_t line = output.find("wavedemo: ");
    ASSERT_NE(line, std::string::npos) << "a line saying why: " << output;
    const std::string said = output.substr(line, output.find('\n', line) - line);
    EXPECT_NE(said.find(u.said), std::string::npos) << "expected \"" << u.said << "\" in: " << said;
    // SDL's drivers that show no window are never taken for the window.
    EXPECT_EQ(output.find("offscreen"), std::string::npos) << output;
    EXPECT_EQ(output.find("SHUTDOWN ERROR"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(EveryUnusableWindowSystem, SdlWindowSystemStartWithoutAWindow,
                         ::testing::Values(Unusable{"NoDisplayAtAll",
                                                    false,
                                                    {},
                                                    {"DISPLAY", "WAYLAND_DISPLAY"},
                                                    "Failed To Register The Window Class.",
                                                    "wavedemo: no display was found (DISPLAY is not set)"},
                                           Unusable{
                                               "NoXServer",
                                               false,
                                               {},
                                               {"WAYLAND_DISPLAY"},
                                               "Failed To Register The Window Class.",
                                               "wavedemo: no display was found (SDL could not open the X display :999"},
                                           Unusable{"NoXServerForSdlsX11Driver",
                                                    false,
                                                    {{"SDL_VIDEODRIVER", "x11"}},
                                                    {"WAYLAND_DISPLAY"},
                                                    "Failed To Register The Window Class.",
                                                    "x11 not available"},
                                           Unusable{"NoOpenGLLibrary",
                                                    true,
                                                    {{"SDL_OPENGL_LIBRARY", "/nonexistent/libGL.so.1"}},
                                                    {},
                                                    "Window Creation Error.",
                                                    "/nonexistent/libGL.so.1"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace wd::gui
