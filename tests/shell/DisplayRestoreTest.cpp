#include "scene/BlackScreen.h"
#include "scene/ControlNames.h"
#include "shell/Application.h"
#include "tests/support/FakeWindowSystem.h"
#include "tests/support/OffscreenContext.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace wd {
namespace {

namespace fs = std::filesystem;

// The program as its entry point puts it together, in a folder of its own, on the recording window system.
struct Program {
    test::FakeWindowSystem system;
    test::OffscreenContext gl;
    test::TemporaryFolder folder;
    fs::path previous = fs::current_path();
    std::unique_ptr<BlackScreen> scene;
    Application application;
    GLWindow window;

    explicit Program(const std::vector<std::string>& missing) {
        for (const char* name :
             {"arial.ttf", "arial_bold.ttf", "physics_1.bmp", "physics_2.bmp", "physics_3.bmp", "physics_4.bmp"})
            if (std::find(missing.begin(), missing.end(), name) == missing.end())
                fs::copy_file(fs::path(WAVEDEMO_RUN_DIR) / name, folder.path() / name);
        fs::current_path(folder.path());
        scene = std::make_unique<BlackScreen>();
        application.scene = scene.get();
        application.window = &window;
        window.application = &application;
    }
    ~Program() { fs::current_path(previous); }

    // As the entry point runs it: status 1 after a start-up failure, the main loop's code otherwise, and the
    // status given where the process would have been ended on the spot. The user's messages wait for the
    // main loop once the scene is initialised.
    int run(const std::function<std::vector<WindowMessage>(Program&)>& user) {
        try {
            if (!createGLWindow(window, system)) return 1;
            if (user)
                for (const WindowMessage& m : user(*this)) system.queue.push_back(m);
            return runMainLoop(application, system);
        } catch (const test::Terminated& end) {
            return end.status;
        }
    }
};

WindowMessage message(WindowMessage::Kind kind) {
    WindowMessage m;
    m.kind = kind;
    return m;
}

// A release in the middle of a control, where the scene shows it in the window.
WindowMessage releaseOn(const BlackScreen& scene, Control& control) {
    const Rect r = control.bounds();
    const DesignView& view = scene.view();
    const double top = static_cast<double>(view.windowHeight) - view.y - view.height;
    WindowMessage m = message(WindowMessage::Kind::LeftButtonReleased);
    m.x = static_cast<std::uint16_t>(view.x + (r.x + r.width / 2) * view.width / 1024.0);
    m.y = static_cast<std::uint16_t>(top + (768 - (r.y + r.height / 2)) * view.height / 768.0);
    return m;
}

struct Ending {
    const char* name;
    std::vector<std::string> missing; // files of the run folder the program does not find
    std::string failing;              // a window-system operation that fails
    // What the user does once the program runs.
    std::function<std::vector<WindowMessage>(Program&)> messages;
    int status;
    bool switchAsked; // whether the display was to be switched on the way
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

std::string modesText(const std::vector<std::pair<int, int>>& modes) {
    std::string text;
    for (auto [w, h] : modes)
        text.append("(").append(std::to_string(w)).append(", ").append(std::to_string(h)).append(") ");
    return text.empty() ? "none" : text;
}

class ProgramEnd : public ::testing::TestWithParam<Ending> {};

TEST_P(ProgramEnd, LeavesTheDisplayAsItFoundIt) {
    const Ending& ending = GetParam();
    Program program(ending.missing);
    ASSERT_TRUE(program.gl.ready());
    if (!ending.failing.empty()) program.system.failing.insert(ending.failing);
    EXPECT_EQ(program.run(ending.messages), ending.status);
    const auto& modes = program.system.displayModes;
    SCOPED_TRACE("display modes asked for: " + modesText(modes));
    if (ending.switchAsked) {
        ASSERT_FALSE(modes.empty());
        EXPECT_EQ(modes.front(), std::make_pair(1024, 768)) << "switched at the start";
    }
    EXPECT_TRUE(modes.empty() || modes.back() == std::make_pair(0, 0)) << "the last change restores the stored mode";
    EXPECT_EQ(modes.empty(), !ending.switchAsked);
}

const auto closeButton = [](Program& p) {
    Control* close = nullptr;
    for (Control* control : p.scene->mouseRoute(ScreenMode::Menu))
        if (control->name == controlName::Exit) close = control;
    return close ? std::vector{releaseOn(*p.scene, *close)} : std::vector<WindowMessage>{};
};
// What the window system makes of the close gesture and of SIGINT and SIGTERM alike.
const auto closeRequest = [](Program&) { return std::vector{message(WindowMessage::Kind::CloseRequest)}; };

INSTANTIATE_TEST_SUITE_P(
    EveryWay, ProgramEnd,
    ::testing::Values(Ending{"ByTheCloseButton", {}, "", closeButton, 0, true},
                      Ending{"ByTheCloseGestureSigintOrSigterm", {}, "", closeRequest, 0, true},
                      Ending{"ByTheCloseButtonOnADisplayWithoutTheMode", {}, "changeDisplayMode", closeButton, 0, true},
                      Ending{"ByAFontFailure", {"arial_bold.ttf"}, "", nullptr, 1, true},
                      Ending{"ByAPictureFailureThenTheCloseButton", {"physics_1.bmp"}, "", closeButton, 0, true},
                      Ending{"ByAWindowCreationFailure", {}, "createWindow", closeRequest, 1, false},
                      Ending{"ByARenderingContextFailure", {}, "makeCurrent", closeRequest, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace wd
