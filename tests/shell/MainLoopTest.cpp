#include "platform/KeyCodes.h"
#include "shell/Application.h"
#include "shell/FramePacer.h"
#include "tests/support/FakeWindowSystem.h"
#include "tests/support/RecordingScene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace wd {
namespace {

using ::testing::ElementsAre;

WindowMessage message(WindowMessage::Kind kind) {
    WindowMessage m;
    m.kind = kind;
    return m;
}

struct Loop {
    test::FakeWindowSystem system;
    test::RecordingScene scene;
    Application application;
    GLWindow window;
    Loop() {
        application.scene = &scene;
        application.window = &window;
        window.application = &application;
    }
};

TEST(RunMainLoop, RoutesMessagesToTheSceneAndEndsOnClose) {
    Loop loop;
    WindowMessage size = message(WindowMessage::Kind::SizeChanged);
    size.width = 1024;
    size.height = 0;
    WindowMessage key = message(WindowMessage::Kind::KeyReleased);
    key.keyCode = vk::FullStop;
    WindowMessage typed = message(WindowMessage::Kind::TextTyped);
    typed.text = L"5,";
    WindowMessage click = message(WindowMessage::Kind::LeftButtonReleased);
    click.x = 5;
    click.y = 767;
    loop.system.queue = {
        size, typed, key, message(WindowMessage::Kind::Other), click, message(WindowMessage::Kind::CloseRequest),
        click};

    EXPECT_EQ(runMainLoop(loop.application, loop.system), 0);
    EXPECT_THAT(loop.scene.calls,
                ElementsAre("resize 1024 0", "textTyped 5,", "keyReleased 0 " + std::to_string(vk::FullStop),
                            "mouseReleased 1 5 767", "shutdown"));
    EXPECT_EQ(loop.system.swaps, 0) << "no frame is drawn while messages wait";
}

TEST(RunMainLoop, DrawsAndPresentsAFrameWheneverNoMessageWaits) {
    Loop loop;
    int frames = 0;
    // The scene asks to close after three frames, as the Exit button does.
    struct ClosingScene final : Scene {
        Loop* loop;
        int* frames;
        void initialize() override {}
        void drawFrame() override {
            if (++*frames == 3) loop->system.sendCloseRequest();
        }
        void shutdown() override { loop->system.calls.push_back("shutdown"); }
        void resize(std::uint32_t, std::uint32_t) override {}
        void mouseReleased(int, std::uint32_t, std::uint32_t) override {}
        void keyReleased(int, std::uint32_t) override {}
        void textTyped(const std::wstring&) override {}
    } scene;
    scene.loop = &loop;
    scene.frames = &frames;
    loop.application.scene = &scene;

    EXPECT_EQ(runMainLoop(loop.application, loop.system), 0);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(loop.system.swaps, 3);
    EXPECT_THAT(loop.system.calls, ElementsAre("sendCloseRequest", "postQuit", "shutdown"));
}

// A scene only input and wakes change, with the calls of scene and window system in one log, paced by a pacer
// that never sleeps.
struct RestingLoop : Loop {
    std::vector<std::string> log;
    FramePacer pacer{1.0 / 60.0, FramePacer::Timing{[] { return FramePacer::Clock::time_point{}; },
                                                    [](FramePacer::Clock::duration) {}}};
    RestingLoop() {
        scene.changesOnlyByInput = true;
        scene.sharedLog = &log;
        system.sharedLog = &log;
    }
};

TEST(RunMainLoop, ARestingSceneWaitsAndIsDrawnAgainOnlyAfterAWakeOrInput) {
    RestingLoop loop;
    WindowMessage click = message(WindowMessage::Kind::LeftButtonReleased);
    click.x = 5;
    click.y = 6;
    loop.system.whileWaiting = {
        // The worker delivers a row.
        [&] { loop.system.wakeMainLoop(); },
        // A progress step and a row before the loop takes either: one frame for both.
        [&] {
            loop.system.wakeMainLoop();
            loop.system.wakeMainLoop();
        },
        [&] { loop.system.queue.push_back(click); },
        [&] { loop.system.sendCloseRequest(); },
    };

    EXPECT_EQ(runMainLoop(loop.application, loop.system, &loop.pacer), 0);
    const std::vector<std::string> frame = {"scene.drawFrame", "system.swapBuffers", "system.waitMessage"};
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), frame.begin(), frame.end());
    expected.push_back("scene.mouseReleased 1 5 6");
    expected.insert(expected.end(), frame.begin(), frame.end());
    expected.push_back("scene.shutdown");
    EXPECT_THAT(loop.log, ::testing::ElementsAreArray(expected));
    EXPECT_EQ(loop.system.wakes.load(), 3);
}

// A tap sends its press and its release together: a frame drawn for the press would hold up the release's frame, which
// shows what the click changed.
TEST(RunMainLoop, ARestingSceneIsNotDrawnForInputItDoesNotAnswerSoThatTheReleaseIsDrawnAtOnce) {
    RestingLoop loop;
    WindowMessage release = message(WindowMessage::Kind::LeftButtonReleased);
    release.x = 7;
    release.y = 8;
    loop.system.whileWaiting = {
        // The pointer moves onto the control and rests there.
        [&] { loop.system.queue.push_back(message(WindowMessage::Kind::Unanswered)); },
        // Press and release arrive together.
        [&] {
            loop.system.queue.push_back(message(WindowMessage::Kind::Unanswered));
            loop.system.queue.push_back(release);
        },
        [&] { loop.system.sendCloseRequest(); },
    };

    EXPECT_EQ(runMainLoop(loop.application, loop.system, &loop.pacer), 0);
    EXPECT_THAT(loop.log, ElementsAre("scene.drawFrame", "system.swapBuffers", "system.waitMessage",
                                      "system.waitMessage", "scene.mouseReleased 1 7 8", "scene.drawFrame",
                                      "system.swapBuffers", "system.waitMessage", "scene.shutdown"));
    EXPECT_EQ(loop.system.swaps, 2) << "one frame at the start and one for the release";
}

TEST(RunMainLoop, ARestingSceneIsNotDrawnAgainWhileNoMessageComes) {
    RestingLoop loop;
    // The wait that would find nothing throws: the loop must not draw instead of waiting.
    EXPECT_THROW(runMainLoop(loop.application, loop.system, &loop.pacer), std::runtime_error);
    EXPECT_THAT(loop.log, ElementsAre("scene.drawFrame", "system.swapBuffers", "system.waitMessage"));
}

TEST(RunMainLoop, RunsWithoutAScene) {
    Loop loop;
    loop.application.scene = nullptr;
    loop.system.queue = {message(WindowMessage::Kind::LeftButtonReleased), message(WindowMessage::Kind::CloseRequest)};
    EXPECT_EQ(runMainLoop(loop.application, loop.system), 0);
}

} // namespace
} // namespace wd
