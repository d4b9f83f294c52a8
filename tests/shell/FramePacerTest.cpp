/*
 * Checks the frame pacing and the main loop that uses it without any real waiting: clock and wait
 * are lambdas handed to the pacer, so time is a plain variable and the expected waits are exact.
 * The pacing tests move the time by a frame's work, call frameShown and compare the durations the
 * pacer asked for. The main loop tests put messages on a fake window system and compare the order
 * of scene calls, swaps and waits. The lambdas refer to local objects, which therefore have to
 * outlive the pacer.
 */
#include "shell/FramePacer.h"

#include "shell/Application.h"
#include "tests/support/FakeWindowSystem.h"
#include "tests/support/RecordingScene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace wd {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Duration = FramePacer::Clock::duration;

// A clock that moves only when the frame's work or a wait moves it.
struct SimulatedTime {
    FramePacer::Clock::time_point now{};
    Duration oversleep{}; // how much longer than asked every wait lasts
    std::vector<Duration> waits;

    // Both lambdas hold this, so the object must stay in place while a pacer uses it. In return a
    // test can change oversleep after building the pacer, and the next wait obeys it.
    FramePacer::Timing timing() {
        return {[this] { return now; },
                [this](Duration d) {
                    // The requested length is recorded without the oversleep: a test sees what the
                    // pacer decided, not how late it woke.
                    waits.push_back(d);
                    now += d + oversleep;
                }};
    }
};

struct PacingCase {
    const char* name;
    // Zero or less means the rate is not known, and the pacer then counts on 60 Hz.
    double refreshSeconds;
    Duration frameWork; // drawing and swapping one frame
    Duration oversleep;
    std::vector<Duration> waits; // after the second, third and fourth frame
    friend void PrintTo(const PacingCase& c, std::ostream* os) { *os << c.name; }
};

class FramePacerPacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(FramePacerPacing, WaitsOnlyAfterFramesThatCameBackEarly) {
    const PacingCase& c = GetParam();
    SimulatedTime time;
    time.oversleep = c.oversleep;
    FramePacer pacer(c.refreshSeconds, time.timing());
    for (int frame = 0; frame < 4; ++frame) {
        time.now += c.frameWork;
        pacer.frameShown();
    }
    EXPECT_THAT(time.waits, ElementsAreArray(c.waits)) << "in nanoseconds, the first frame has nothing to wait for";
}

// At 100 Hz with 2 ms of work, frames one and two come at 2 and 4 ms; the period ends at 12, so
// the wait is 8 ms. In the overslept case they come at 1 and 2 ms, and the 9 ms wait planned to
// end at 11 ends at 13; frame three comes at 14 and waits 7 ms, until 21. Frames of 13 ms get no
// wait although they are early, so a 75 Hz display of unknown rate is not held back to 60 Hz.
INSTANTIATE_TEST_SUITE_P(
    Table, FramePacerPacing,
    ::testing::Values(
        // 1/60 s is 16'666'666 ns.
        PacingCase{"SwapReturningAtOnceOnAnUnknownDisplay", 0.0, 1ms, 0ns, {15'666'666ns, 15'666'666ns, 15'666'666ns}},
        PacingCase{"SwapReturningAtOnceAt100Hz", 0.01, 2ms, 0ns, {8ms, 8ms, 8ms}},
        PacingCase{"SwapWaitingForA60HzDisplay", 1.0 / 60, 16'666'666ns, 0ns, {}},
        PacingCase{"SwapWaitingForA75HzDisplayOfUnknownRate", 0.0, 13'333'333ns, 0ns, {}},
        PacingCase{"FrameTakingMostOfAPeriod", 1.0 / 60, 13ms, 0ns, {}},
        // Waits are counted from their planned end, so an overslept wait shortens the next one.
        PacingCase{"OversleptWaitsAreMadeUp", 0.01, 1ms, 2ms, {9ms, 7ms, 7ms}},
        PacingCase{"NegativeRefreshTakenAsUnknown", -1.0, 0ns, 0ns, {16'666'666ns, 16'666'666ns, 16'666'666ns}}),
    [](const auto& info) { return std::string(info.param.name); });

// In milliseconds: frame two comes at 1 and its wait, planned to end at 10, ends at 60. Frame
// three at 61 is far past the planned 20, so it gets no wait and the plan starts afresh from it:
// frame four at 62 waits 9, until 71.
TEST(FramePacerPacing, AWaitLongerThanAPeriodIsNotMadeUpByDrawingFaster) {
    SimulatedTime time;
    FramePacer pacer(0.01, time.timing());
    pacer.frameShown();
    time.now += 1ms;
    time.oversleep = 50ms; // a loaded machine wakes the loop late
    pacer.frameShown();
    time.oversleep = 0ns;
    for (int frame = 0; frame < 2; ++frame) {
        time.now += 1ms;
        pacer.frameShown();
    }
    EXPECT_THAT(time.waits, ElementsAre(9ms, 9ms)) << "the late frame is followed by no wait, then by whole periods";
}

TEST(RunMainLoop, WaitsAfterTheSwapOfEveryFrameButTheFirst) {
    test::FakeWindowSystem system;
    Application application;
    GLWindow window;
    window.application = &application;
    application.window = &window;
    struct ClosingScene final : Scene {
        test::FakeWindowSystem* system;
        int frames = 0;
        void initialize() override {}
        void drawFrame() override {
            // The request comes while the third frame is being drawn; that frame is still swapped
            // and paced before the loop ends.
            if (++frames == 3) system->sendCloseRequest();
        }
        void shutdown() override {}
        void resize(std::uint32_t, std::uint32_t) override {}
        void mouseReleased(int, std::uint32_t, std::uint32_t) override {}
        void keyReleased(int, std::uint32_t) override {}
        void textTyped(const std::wstring&) override {}
    } scene;
    scene.system = &system;
    application.scene = &scene;

    // The swap count at each wait: 2 and 3 show that the swap comes before the wait and that the
    // first frame had none.
    std::vector<int> swapsAtWait;
    FramePacer::Clock::time_point now{};
    FramePacer pacer(0.02, {[&] { return now; },
                            [&](Duration d) {
                                swapsAtWait.push_back(system.swaps);
                                now += d;
                            }});
    EXPECT_EQ(runMainLoop(application, system, &pacer), 0);
    EXPECT_EQ(system.swaps, 3);
    EXPECT_THAT(swapsAtWait, ElementsAre(2, 3));
}

TEST(RunMainLoop, AScreenThatOnlyInputChangesRestsUntilAMessageArrives) {
    test::FakeWindowSystem system;
    test::RecordingScene scene;
    scene.changesOnlyByInput = true;
    Application application;
    GLWindow window;
    window.application = &application;
    application.window = &window;
    application.scene = &scene;

    // The loop waits for the window system's next message: a click comes during the first wait, the close during
    // the second. The pacer's own waits are for frames that come back early.
    auto arrives = [&](WindowMessage::Kind kind) {
        return [&system, &scene, kind] {
            scene.calls.push_back("wait");
            WindowMessage m;
            m.kind = kind;
            system.queue.push_back(m);
        };
    };
    system.whileWaiting = {arrives(WindowMessage::Kind::LeftButtonReleased),
                           arrives(WindowMessage::Kind::CloseRequest)};
    FramePacer::Clock::time_point now{};
    FramePacer pacer(0.02, {[&] { return now; }, [&](Duration d) { now += d; }});
    EXPECT_EQ(runMainLoop(application, system, &pacer), 0);
    EXPECT_THAT(scene.calls, ElementsAre("drawFrame", "wait", "mouseReleased 1 0 0", "drawFrame", "wait", "shutdown"));
    EXPECT_EQ(system.swaps, 2);
    // Counts the waits for a message only; the pacer's waits go through its own lambda.
    EXPECT_EQ(system.waits, 2);
}

TEST(RunMainLoop, AStillScreenIsDrawnTwiceAfterASizeChangeSinceTheFirstFrameMayMissTheNewSize) {
    test::FakeWindowSystem system;
    test::RecordingScene still;
    still.changesOnlyByInput = true;
    Application application;
    GLWindow window;
    window.application = &application;
    application.window = &window;
    application.scene = &still;

    // The size change comes during the first wait for a message, a click during the second, the close during the
    // third.
    auto arrives = [&](WindowMessage m) {
        return [&system, &still, m] {
            still.calls.push_back("wait");
            system.queue.push_back(m);
        };
    };
    WindowMessage size, click, close;
    size.kind = WindowMessage::Kind::SizeChanged;
    size.width = 1920;
    size.height = 1080;
    click.kind = WindowMessage::Kind::LeftButtonReleased;
    close.kind = WindowMessage::Kind::CloseRequest;
    // The lambdas copy their message, so all three have to be filled in before this line.
    system.whileWaiting = {arrives(size), arrives(click), arrives(close)};
    FramePacer::Clock::time_point now{};
    FramePacer pacer(0.02, {[&] { return now; }, [&](Duration d) { now += d; }});
    EXPECT_EQ(runMainLoop(application, system, &pacer), 0);
    EXPECT_THAT(still.calls, ElementsAre("drawFrame", "wait", "resize 1920 1080", "drawFrame", "drawFrame", "wait",
                                         "mouseReleased 1 0 0", "drawFrame", "wait", "shutdown"));
}

} // namespace
} // namespace wd
