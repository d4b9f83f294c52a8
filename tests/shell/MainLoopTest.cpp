#include "platform/KeyCodes.h"
#include "shell/Application.h"
#include "tests/support/FakeWindowSystem.h"
#include "tests/support/RecordingScene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

TEST(RunMainLoop, RunsWithoutAScene) {
    Loop loop;
    loop.application.scene = nullptr;
    loop.system.queue = {message(WindowMessage::Kind::LeftButtonReleased), message(WindowMessage::Kind::CloseRequest)};
    EXPECT_EQ(runMainLoop(loop.application, loop.system), 0);
}

} // namespace
} // namespace wd
