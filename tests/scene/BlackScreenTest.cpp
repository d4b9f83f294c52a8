#include "scene/BlackScreen.h"

#include "scene/ControlNames.h"
#include "scene/SingleSlitScreen.h"
#include "scene/TalbotCarpetScreen.h"
#include "scene/TalbotEffectScreen.h"
#include "tests/support/CarpetRows.h"
#include "tests/support/PixelFrame.h"
#include "tests/support/SceneFixture.h"
#include "widgets/EnhancedScrollbar.h"
#include "widgets/PixelScale.h"

#include <GL/gl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

namespace wd {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class BlackScreenTest : public test::SceneTest {};

using enum ScreenMode;

// A mode that names no screen.
constexpr ScreenMode noScreen = static_cast<ScreenMode>(kScreenCount + 1);

TEST_F(BlackScreenTest, SwitchesTheDisplayFirstWhenInitialisedAndAtShutdownRestoresItAndStopsTheCalculationFirst) {
    ASSERT_FALSE(system.displayModes.empty());
    EXPECT_EQ(system.displayModes.front(), std::make_pair(1024, 768));
    // A carpet row the worker delivers while it is being stopped is still in the last save.
    scene->switchTo(TalbotCarpet);
    calculationCalls.clear();
    std::vector<std::pair<int, int>> displayAtStop;
    whileStopping = [&] {
        displayAtStop = system.displayModes;
        EXPECT_TRUE(calculation.deliver(std::make_unique<IntensityRow>(test::ownTalbotRow(0)), 0))
            << "the carpet's chain takes the row";
    };
    scene->shutdown();
    scene->waitForSaves();
    EXPECT_EQ(system.displayModes.back(), std::make_pair(0, 0));
    EXPECT_THAT(calculationCalls, ElementsAreArray({"stop"})) << "the calculation is stopped at shutdown";
    ASSERT_FALSE(displayAtStop.empty());
    EXPECT_EQ(displayAtStop.back(), std::make_pair(0, 0)) << "the display is restored before the worker is waited for";
    ASSERT_TRUE(fs::exists("talbot_carpet.dat")) << "the last save came before the stop";
    EXPECT_EQ(fs::file_size("talbot_carpet.dat"), carpetFileBytes(1)) << "the last save came before the stop";
    EXPECT_EQ(scene->mode(), TalbotCarpet);
}

TEST_F(BlackScreenTest, RoutesNothingHandlesNothingAndDrawsOnlyBlackForAModeOutsideTheScreens) {
    for (ScreenMode mode : {noScreen, Count, static_cast<ScreenMode>(-1)}) {
        EXPECT_EQ(scene->screenOf(mode), nullptr) << "mode " << mode;
        EXPECT_THAT(scene->mouseRoute(mode), IsEmpty()) << "mode " << mode;
        EXPECT_THAT(scene->keyRoute(mode), IsEmpty()) << "mode " << mode;
    }
    scene->setMode(noScreen);
    report(controlName::MenuOn);
    EXPECT_EQ(scene->mode(), noScreen);
    scene->drawFrame();
    for (auto [x, y] : {std::pair{2, 400}, std::pair{1000, 10}, std::pair{512, 384}}) {
        const auto p = gl.at(x, y);
        EXPECT_EQ(p.r + p.g + p.b, 0) << "at (" << x << ", " << y << "): " << p.r << ", " << p.g << ", " << p.b;
    }
    EXPECT_THAT(calculationCalls, IsEmpty());
}

TEST_F(BlackScreenTest, FlipsReleasesWithTheDesignHeightAndHearsOnlyTheLeftButton) {
    Rect r = named(controlName::Authors).bounds();
    const auto x = static_cast<std::uint32_t>(r.x + r.width / 2);
    const double top = r.y + r.height;
    // One pixel row above the button's top edge: outside.
    scene->mouseReleased(1, x, static_cast<std::uint32_t>(768 - top - 1));
    EXPECT_EQ(scene->mode(), Menu);
    scene->mouseReleased(2, x, static_cast<std::uint32_t>(768 - top));
    EXPECT_EQ(scene->mode(), Menu);
    // Exactly on the top edge: inside.
    scene->mouseReleased(1, x, static_cast<std::uint32_t>(768 - top));
    EXPECT_EQ(scene->mode(), Authors);
}

// A control report and the screen it leads to. What the screens left and entered start and stop is each screen's
// own (see their tests); every move obeys the rules checked here.
struct Transition {
    ScreenMode from;
    std::wstring sender;
    ScreenMode to;
};

std::string transitionName(const Transition& t) {
    std::string sender;
    for (const wchar_t c : t.sender) sender += static_cast<char>(c);
    return "From" + screenName(t.from) + "By" + sender;
}

void PrintTo(const Transition& t, std::ostream* os) { *os << transitionName(t); }

// From the screen table: the menu's button of every screen opens it, and "Main menu" takes every screen back to the
// menu (the menu itself stays). A name of another screen's, and any name in a mode outside the table, change nothing.
std::vector<Transition> transitionsOfTheTable() {
    std::vector<Transition> all;
    const ScreenLine* last = &screenTable().back();
    const ScreenLine* opened = nullptr;
    for (const ScreenLine& line : screenTable()) {
        if (line.button) {
            all.push_back({Menu, line.button->controlName, line.mode});
            if (!opened) opened = &line;
        }
        all.push_back({line.mode, controlName::MenuOn, Menu});
    }
    all.push_back({last->mode, opened->button->controlName, last->mode});
    all.push_back({noScreen, controlName::MenuOn, noScreen});
    return all;
}

class BlackScreenTransition : public test::SceneTest, public ::testing::WithParamInterface<Transition> {};

TEST_P(BlackScreenTransition, ChangesTheScreenAsTheTableSaysAndComputesNothingWhileTheMenuIsShown) {
    const Transition& t = GetParam();
    scene->setMode(t.from);
    report(t.sender);
    EXPECT_EQ(scene->mode(), t.to);
    const auto starts = std::count(calculationCalls.begin(), calculationCalls.end(), "start");
    const auto stops = std::count(calculationCalls.begin(), calculationCalls.end(), "stop");
    if (t.to == Menu) {
        EXPECT_EQ(starts, 0) << "a calculation started for the menu";
        EXPECT_LE(stops, 1);
        for (ScreenMode mode : modeAtCall) EXPECT_EQ(mode, Menu) << "the menu is shown before the worker is stopped";
    } else if (t.from == Menu) {
        EXPECT_LE(starts, 1) << "more than one calculation started on entering";
        EXPECT_EQ(stops, 0) << "nothing was running while the menu was shown";
        for (ScreenMode mode : modeAtCall) EXPECT_EQ(mode, t.to) << "the screen entered is shown as it starts";
    } else {
        EXPECT_THAT(calculationCalls, IsEmpty()) << "a report that changes nothing";
    }
    calculationCalls.clear();
    scene->drawFrame();
    if (t.to == Menu) {
        EXPECT_THAT(calculationCalls, IsEmpty()) << "the menu's frame starts a follow-up of the screen left";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BlackScreenTransition, ::testing::ValuesIn(transitionsOfTheTable()),
                         [](const auto& info) { return transitionName(info.param); });

// Drawn again only after a message on every screen: what a calculation changes comes with the worker's wake. So once
// the frame after the last message is drawn, every later frame shows the same, whatever that frame started (the
// Talbot screen's shadow) and however many rows had arrived (a carpet's). The messages here: the click that enters
// the screen, then the wakes of the rows and progress its calculation delivers.
TEST_F(BlackScreenTest, NoScreenChangesByItselfBetweenMessages) {
    EXPECT_FALSE(scene->changesWithoutInput()) << "the main loop draws again only after a message";
    for (const ScreenLine& line : screenTable()) {
        SCOPED_TRACE(line.name);
        scene->setMode(Menu);
        const std::size_t before = calculation.chains.size();
        scene->switchTo(line.mode);
        scene->drawFrame();
        if (calculation.chains.size() > before) {
            if (line.mode == TalbotCarpet) {
                for (int i = 0; i < 5; ++i)
                    EXPECT_TRUE(calculation.deliver(std::make_unique<IntensityRow>(test::ownTalbotRow(i)), i));
            } else {
                calculation.progress(0.5);
                EXPECT_TRUE(calculation.deliver(test::deliveredRow(0.5)));
            }
            scene->drawFrame();
        }
        const test::PixelFrame afterTheLastMessage;
        for (int later = 1; later <= 3; ++later) {
            scene->drawFrame();
            EXPECT_TRUE(test::samePixels(test::PixelFrame(), afterTheLastMessage))
                << "frame " << later << " after the one that followed the last message";
        }
    }
}

class BlackScreenOnItsWorker : public test::SceneTest {
protected:
    bool realWorker() const override { return true; }
    void TearDown() override {
        scene->calculator().stop();
        test::SceneTest::TearDown();
    }
};

TEST_F(BlackScreenOnItsWorker, WakesTheMainLoopOnceTheRowItsWorkerDeliveredIsFiled) {
    std::atomic<bool> wokenWithTheRow{false};
    RowSlot& slot = singleSlitSlot();
    system.onWake = [&] {
        if (slot.get()) wokenWithTheRow = true;
    };
    scene->switchTo(SingleSlit);
    scene->calculator().wait();
    ASSERT_NE(slot.get(), nullptr);
    EXPECT_TRUE(wokenWithTheRow.load()) << "none of the " << system.wakes.load()
                                        << " wakes came after the row was filed";
    EXPECT_TRUE(system.wakeQueued.load()) << "a waiting main loop would find the wake";
}

// What main does at the end: the main loop's end calls shutdown, the window is hidden, the last saves are waited for,
// and the process ends at once, cutting short whatever runs then. Here it goes on a while and is watched instead.
TEST_F(BlackScreenOnItsWorker, AtTheEndWhileTheCarpetGrowsAsksForNoSaveAfterTheLastOneAndLeavesNothingBesideIt) {
    scene->switchTo(TalbotCarpet);
    const auto growing = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (talbotCarpet().count() < 3 && std::chrono::steady_clock::now() < growing)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(talbotCarpet().count(), 3u) << "the worker delivered no rows";
    ASSERT_LT(talbotCarpet().count(), 600u) << "the carpet was complete before the end";

    scene->shutdown();
    scene->waitForSaves();
    const std::uint32_t present = talbotCarpet().count();
    ASSERT_TRUE(fs::exists("talbot_carpet.dat"));
    EXPECT_EQ(fs::file_size("talbot_carpet.dat"), carpetFileBytes(present)) << "the last save has every row";
    // Longer than the time between two saves of a growing carpet.
    std::set<std::string> beside;
    std::uintmax_t size = fs::file_size("talbot_carpet.dat");
    const auto watched = std::chrono::steady_clock::now() + CarpetStore::kSaveInterval + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < watched && size == carpetFileBytes(present)) {
        for (const auto& entry : fs::directory_iterator("."))
            if (const std::string name = entry.path().filename().string();
                name != "talbot_carpet.dat" && name.find("talbot_carpet") != std::string::npos)
                beside.insert(name);
        size = fs::file_size("talbot_carpet.dat");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(size, carpetFileBytes(present)) << "a save came after the last one";
    EXPECT_EQ(talbotCarpet().count(), present) << "rows were delivered after the end";
    EXPECT_THAT(beside, IsEmpty()) << "a save's lock file or temporary appeared after the last save";
}

TEST_F(BlackScreenOnItsWorker, TheFrameAfterASliderEventShowsTheRowOfTheNewSettingNeverNoneNorAnOlderOne) {
    const ScreenView<SingleSlitScreen> slit = view<SingleSlitScreen>();
    const ScreenView<TalbotEffectScreen> talbot = view<TalbotEffectScreen>();
    // Generous bounds: what is checked is that the frame waits for its row, not how fast a row is computed.
    slit.rowWait = std::chrono::seconds(5);
    talbot.rowWait = std::chrono::seconds(5);
    struct Event {
        const char* what;
        ScreenMode screen;
        EnhancedScrollbar* slider;
        double factor; // the slider's new value against its value before
        RowSlot* slot;
        test::PixelRegion band; // where the row is drawn
    };
    const test::PixelRegion slitBand{512, 192, 1023, 575}, talbotBand{512, 242, 1023, 433};
    const Event events[] = {
        {"single-slit distance", SingleSlit, slit.fresnelScreenDistance, 1.5, &slit.row, slitBand},
        {"single-slit wavelength", SingleSlit, slit.fresnelWavelength, 0.9, &slit.row, slitBand},
        {"single-slit width", SingleSlit, slit.fresnelSlitWidth, 1.2, &slit.row, slitBand},
        {"Talbot distance", TalbotEffect, talbot.talbotScreenDistance, 1.3, &talbot.diffractionRow, talbotBand},
        {"Talbot wavelength", TalbotEffect, talbot.talbotWavelength, 0.9, &talbot.diffractionRow, talbotBand},
        {"Talbot period", TalbotEffect, talbot.talbotGratingPeriod, 0.8, &talbot.diffractionRow, talbotBand},
    };
    for (const Event& event : events) {
        SCOPED_TRACE(event.what);
        if (scene->mode() != event.screen) {
            scene->switchTo(Menu);
            scene->switchTo(event.screen);
            scene->drawFrame();
        }
        event.slider->setValue(event.slider->value * event.factor);
        report(event.slider->name);
        const CalculationJob setting = calculation.lastJob();
        scene->drawFrame();
        const test::PixelFrame frame;
        const RowSlot::Row row = event.slot->get();
        ASSERT_NE(row, nullptr) << "the frame after the event shows no row";
        EXPECT_TRUE(row->distance == setting.distance && row->wavelength == setting.wavelength &&
                    row->slitWidth == setting.slitWidth && row->screenWidth == setting.screenWidth)
            << "the frame shows a row of z " << row->distance << ", lambda " << row->wavelength << ", w "
            << row->slitWidth << "; the event set z " << setting.distance << ", lambda " << setting.wavelength << ", w "
            << setting.slitWidth;
        int lit = 0;
        frame.extent([](const test::Pixel& p) { return p.r + p.g + p.b > 30; }, event.band, &lit);
        EXPECT_GT(lit, 2000) << "lit pixels of the row's band";
        if (event.screen == TalbotEffect) {
            EXPECT_NE(talbot.shadowRow.get(), nullptr) << "the grating's shadow";
        }
    }
}

TEST_F(BlackScreenTest, DeliversEachChainsRowsToTheScreenThatStartedItThroughTheChainsReceiver) {
    using test::deliveredRow;
    report(controlName::FresnelOn);
    ASSERT_TRUE(calculation.deliver(deliveredRow(1)));
    EXPECT_EQ(firstSample(singleSlitSlot()), 1);
    report(controlName::MenuOn);

    report(controlName::TalbotEffectOn);
    ASSERT_TRUE(calculation.deliver(deliveredRow(2)));
    scene->drawFrame(); // starts the shadow
    ASSERT_TRUE(calculation.deliver(deliveredRow(3, RowKind::GeometricShadow)));
    EXPECT_EQ(firstSample(talbotSlot()), 2) << "the diffraction row on the observation screen";
    EXPECT_EQ(firstSample(shadowSlot()), 3) << "the shadow on the grating";
    report(controlName::MenuOn);

    // The carpet's rows as the worker delivers them: the saves keep only the program's own rows in the file.
    report(controlName::TalbotCarpetOn);
    ASSERT_TRUE(calculation.deliver(std::make_unique<IntensityRow>(test::ownTalbotRow(0)), 0));
    ASSERT_TRUE(calculation.deliver(std::make_unique<IntensityRow>(test::ownTalbotRow(1)), 1));
    EXPECT_EQ(talbotCarpet().count(), 2u);
    // Saved about once a second, not at each row.
    talbotCarpet().waitForSaves();
    EXPECT_FALSE(fs::exists("talbot_carpet.dat")) << "saved at once";
    talbotCarpet().saveSoon();
    talbotCarpet().waitForSaves();
    EXPECT_EQ(fs::file_size("talbot_carpet.dat"), carpetFileBytes(2));
    report(controlName::MenuOn);

    // Every chain named the screen that started it.
    ASSERT_EQ(calculation.chains.size(), 4u);
    EXPECT_NE(calculation.chains[0].receiver, calculation.chains[1].receiver);
    EXPECT_EQ(calculation.chains[1].receiver, calculation.chains[2].receiver) << "the shadow goes to the Talbot screen";
    EXPECT_NE(calculation.chains[3].receiver, calculation.chains[1].receiver);
}

// A direct switch between two computing screens, while the chain of the screen left still delivers a row and a
// progress step before its stop is asked for.
struct DirectSwitch {
    ScreenMode from, to;
};

void PrintTo(const DirectSwitch& s, std::ostream* os) { *os << screenName(s.from) << " to " << screenName(s.to); }

class BlackScreenDirectSwitch : public test::SceneTest, public ::testing::WithParamInterface<DirectSwitch> {};

TEST_P(BlackScreenDirectSwitch, NoRowNorProgressOfTheScreenLeftReachesTheScreenEntered) {
    const auto [from, to] = GetParam();
    scene->switchTo(from);
    ASSERT_EQ(calculation.chains.size(), 1u);
    // What the old chain delivers: a carpet row, or a diffraction row whose shadow the Talbot screen would start.
    auto oldRow = [&] {
        return from == TalbotCarpet ? std::make_unique<IntensityRow>(test::ownTalbotRow(0)) : test::deliveredRow(7);
    };
    bool delivered = false;
    whileStopping = [&] {
        // The carpet shows no row's progress and hears none.
        delivered = calculation.deliverOf(0, oldRow()) &&
                    (calculation.progressOf(0, 0.7) || !calculation.chains[0].receiver->showsProgress());
        whileStopping = nullptr;
    };
    scene->switchTo(to);
    ASSERT_TRUE(delivered) << "delivered to the screen left before its stop was asked for";
    ASSERT_EQ(calculation.chains.size(), 2u);
    EXPECT_NE(calculation.chains[1].receiver, calculation.chains[0].receiver);

    // The carpet's own chain files its row in the carpet; any other row there is one the carpet did not ask for.
    EXPECT_EQ(talbotCarpet().count(), from == TalbotCarpet ? 1u : 0u) << "rows in the carpet";
    if (to != TalbotCarpet) {
        EXPECT_EQ(singleSlitSlot().get(), nullptr);
        EXPECT_EQ(talbotSlot().get(), nullptr);
        EXPECT_EQ(shadowSlot().get(), nullptr);
        ProgressBar* entered = to == SingleSlit ? view<SingleSlitScreen>().fresnelProgressBar
                                                : view<TalbotEffectScreen>().talbotProgressBar;
        EXPECT_EQ(entered->value, 0.0) << "the progress of the screen left on the bar of the screen entered";
    }
    calculationCalls.clear();
    scene->drawFrame();
    EXPECT_THAT(calculationCalls, IsEmpty()) << "a frame follows up a row of the screen left";

    // The screen entered files its own chain's first row in its own place.
    if (to == TalbotCarpet) {
        ASSERT_TRUE(calculation.deliver(std::make_unique<IntensityRow>(test::ownTalbotRow(0)), 0));
        EXPECT_EQ(talbotCarpet().count(), 1u) << "the chain's first row in the carpet's first place";
    } else {
        ASSERT_TRUE(calculation.deliver(test::deliveredRow(8)));
        EXPECT_EQ(firstSample(to == SingleSlit ? singleSlitSlot() : talbotSlot()), 8);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlackScreenDirectSwitch,
    ::testing::Values(DirectSwitch{SingleSlit, TalbotEffect}, DirectSwitch{SingleSlit, TalbotCarpet},
                      DirectSwitch{TalbotEffect, SingleSlit}, DirectSwitch{TalbotEffect, TalbotCarpet},
                      DirectSwitch{TalbotCarpet, SingleSlit}, DirectSwitch{TalbotCarpet, TalbotEffect}),
    [](const auto& info) { return std::string(screenName(info.param.from)) + "To" + screenName(info.param.to); });

TEST_F(BlackScreenTest, FillsTheProgressBarOfTheScreenWhoseChainReportsClampedAndNoOther) {
    struct Bar {
        const char* what;
        ProgressBar* bar;
        const wchar_t* button;
    };
    const Bar bars[] = {{"single slit", view<SingleSlitScreen>().fresnelProgressBar, controlName::FresnelOn},
                        {"Talbot effect", view<TalbotEffectScreen>().talbotProgressBar, controlName::TalbotEffectOn}};
    for (const Bar& shown : bars) {
        SCOPED_TRACE(shown.what);
        report(shown.button);
        ASSERT_TRUE(calculation.progress(1.5));
        EXPECT_EQ(shown.bar->value, 1.0);
        calculation.progress(-0.5);
        EXPECT_EQ(shown.bar->value, 0.0);
        calculation.progress(0.5);
        for (const Bar& b : bars) EXPECT_EQ(b.bar->value, b.bar == shown.bar ? 0.5 : 0.0) << b.what << " bar";
        report(controlName::MenuOn);
        EXPECT_FALSE(calculation.progress(0.75)) << "a stopped chain reports nothing";
        EXPECT_EQ(shown.bar->value, 0.5);
        shown.bar->value = 0.0;
    }
}

TEST_F(BlackScreenTest, RunsTheFollowUpsOfTheScreenShownOnly) {
    // The shadow is due, but the menu is shown: a frame starts nothing, nor does one of the Talbot carpet.
    report(controlName::TalbotEffectOn);
    ASSERT_TRUE(calculation.deliver(test::deliveredRow(1)));
    calculationCalls.clear();
    scene->setMode(Menu);
    scene->drawFrame();
    scene->setMode(TalbotCarpet);
    scene->drawFrame();
    EXPECT_THAT(calculationCalls, IsEmpty());
    EXPECT_TRUE(view<TalbotEffectScreen>().shadowWanted) << "the Talbot carpet starts no shadow";

    scene->setMode(TalbotEffect);
    scene->drawFrame();
    EXPECT_THAT(calculationCalls, ElementsAreArray({"wait", "start"}));
    EXPECT_FALSE(view<TalbotEffectScreen>().shadowWanted);
}

// A scene test that shows the scene in other windows, and leaves the pixel scale and the GL state of the
// 1024 x 768 window behind for the tests after it.
class BlackScreenInAnotherWindow : public test::SceneTest {
protected:
    void TearDown() override {
        scene->resize(1024, 768);
        SceneTest::TearDown();
    }
};

struct WindowView {
    std::uint32_t width, height;
    GLint viewport[4];
    bool bars; // the scissor box keeps drawing off the bars
    double scale;
    float lineWidth;     // of one design unit
    float wideLineWidth; // of three
};

void PrintTo(const WindowView& v, std::ostream* os) { *os << v.width << " x " << v.height; }

class BlackScreenView : public BlackScreenInAnotherWindow, public ::testing::WithParamInterface<WindowView> {};

TEST_P(BlackScreenView, ShowsTheDesignSpaceScaledToFitCentredWithWidthsInWholePixels) {
    const WindowView& expected = GetParam();
    scene->resize(expected.width, expected.height);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_THAT(viewport, ElementsAreArray(expected.viewport));
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE, expected.bars);
    if (expected.bars) {
        GLint scissor[4];
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        EXPECT_THAT(scissor, ElementsAreArray(expected.viewport)) << "the scissor box is the picture";
    }
    // Always the whole design space, whatever the window.
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    EXPECT_FLOAT_EQ(projection[0], 2.0f / 1024);
    EXPECT_FLOAT_EQ(projection[5], 2.0f / 768);
    EXPECT_FLOAT_EQ(projection[12], -1.0f);
    EXPECT_FLOAT_EQ(projection[13], -1.0f);
    GLint matrixMode;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    EXPECT_EQ(matrixMode, GL_MODELVIEW);

    EXPECT_DOUBLE_EQ(pixelScale(), expected.scale);
    GLfloat width = 0, size = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(width, expected.lineWidth) << "the line width left for one line per sample";
    EXPECT_EQ(size, expected.lineWidth) << "the point size left for one point per sample";
    setLineWidth(3);
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, expected.wideLineWidth);
    setLineWidth(1);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, BlackScreenView,
    ::testing::Values(WindowView{1024, 768, {0, 0, 1024, 768}, false, 1.0, 1, 3},
                      WindowView{1920, 1080, {240, 0, 1440, 1080}, true, 1.40625, 2, 5},
                      WindowView{1280, 1024, {0, 32, 1280, 960}, true, 1.25, 2, 4},
                      WindowView{2048, 1536, {0, 0, 2048, 1536}, false, 2.0, 2, 6},
                      WindowView{800, 600, {0, 0, 800, 600}, false, 0.78125, 1, 3},
                      // An odd pixel left over goes to the right-hand bar.
                      WindowView{1025, 768, {0, 0, 1024, 768}, true, 1.0, 1, 3},
                      // A height of 0 is taken as 1; a width of 0 leaves an empty picture and the scale at 1.
                      WindowView{640, 0, {319, 0, 1, 1}, true, 1.0 / 768, 1, 1},
                      WindowView{0, 768, {0, 384, 0, 0}, true, 1.0, 1, 3}),
    [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

// The window pixel whose centre lies in design pixel (x, yFromTop) as the view shows it.
std::pair<std::uint32_t, std::uint32_t> windowPixelOf(const DesignView& view, int x, int yFromTop) {
    const double top = static_cast<double>(view.windowHeight) - view.y - view.height;
    return {static_cast<std::uint32_t>(view.x + std::floor((x + 0.5) * view.width / 1024.0)),
            static_cast<std::uint32_t>(top + std::floor((yFromTop + 0.5) * view.height / 768.0))};
}

class BlackScreenScaledReleases : public BlackScreenInAnotherWindow,
                                  public ::testing::WithParamInterface<std::pair<std::uint32_t, std::uint32_t>> {};

TEST_P(BlackScreenScaledReleases, ReachTheControlDrawnUnderThemAndNoneFromTheBars) {
    const auto [width, height] = GetParam();
    scene->resize(width, height);
    const DesignView& view = scene->view();
    auto release = [&](std::pair<std::uint32_t, std::uint32_t> at) {
        SCOPED_TRACE(::testing::Message() << "release at window pixel (" << at.first << ", " << at.second << ")");
        scene->mouseReleased(1, at.first, at.second);
    };

    // The top edge of "Authors", and the design row above it, as the scaled window shows them.
    const Rect r = named(controlName::Authors).bounds();
    const int middle = static_cast<int>(r.x + r.width / 2);
    const int topRow = 768 - static_cast<int>(r.y + r.height);
    release(windowPixelOf(view, middle, topRow - 1));
    EXPECT_EQ(scene->mode(), Menu) << "one design row above the button";
    release(windowPixelOf(view, middle, topRow));
    ASSERT_EQ(scene->mode(), Authors) << "on the button's top edge";

    // "Main menu" lies in the picture's lower right corner; the bars beyond it take nothing.
    const auto [right, bottom] = windowPixelOf(view, 1023, 767);
    for (std::uint32_t beyond = 1; beyond <= 3; ++beyond) {
        if (right + beyond < width) release({right + beyond, bottom});
        if (bottom + beyond < height) release({right, bottom + beyond});
        if (view.x >= static_cast<std::int32_t>(beyond)) release({view.x - beyond, bottom});
    }
    EXPECT_EQ(scene->mode(), Authors) << "releases on the bars beside and below the picture";
    release({right, bottom});
    EXPECT_EQ(scene->mode(), Menu) << "the picture's last pixel lies on \"Main menu\"";
}

INSTANTIATE_TEST_SUITE_P(Windows, BlackScreenScaledReleases,
                         ::testing::Values(std::pair{1024u, 768u}, std::pair{1920u, 1080u}, std::pair{1280u, 1024u}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

TEST_F(BlackScreenInAnotherWindow, AWindowWithoutWidthOrHeightTakesNoRelease) {
    scene->setMode(Authors);
    for (auto [width, height] : {std::pair{0u, 768u}, std::pair{1024u, 0u}, std::pair{0u, 0u}}) {
        scene->resize(width, height);
        for (auto [x, y] : {std::pair{0u, 0u}, std::pair{1000u, 760u}, std::pair{1023u, 767u}})
            scene->mouseReleased(1, x, y);
        EXPECT_EQ(scene->mode(), Authors) << "window " << width << " x " << height;
    }
}

TEST_F(BlackScreenInAnotherWindow, KeepsTheBarsBesideAScaledPictureBlackWhateverIsDrawn) {
    // A window of 1024 x 600 in the lower rows of the 1024 x 768 buffer: the picture is 800 x 600 at x 112.
    scene->resize(1024, 600);
    scene->drawFrame();
    // A wide line along the picture's left edge would spill onto the bar without the scissor box.
    setLineWidth(10);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_LINES);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(0.0f, 768.0f);
    glEnd();
    setLineWidth(1);
    const test::PixelFrame frame;
    const test::Pixel blue{128, 128, 179};
    int barInk = 0, pictureBackground = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 1024; ++x) {
            const test::Pixel p = frame.at(x, y);
            if (x < 112 || x >= 912)
                barInk += p == test::Pixel{0, 0, 0} ? 0 : 1;
            else
                pictureBackground += std::abs(p.r - blue.r) + std::abs(p.g - blue.g) + std::abs(p.b - blue.b) <= 3;
        }
    EXPECT_EQ(barInk, 0) << "pixels on the bars that are not black";
    EXPECT_GT(pictureBackground, 800 * 600 / 2) << "the menu's background fills the picture";
    for (auto [x, y] : {std::pair{120, 0}, std::pair{911, 0}, std::pair{911, 599}, std::pair{400, 599}}) {
        const test::Pixel p = frame.at(x, y);
        EXPECT_LE(std::abs(p.r - blue.r) + std::abs(p.g - blue.g) + std::abs(p.b - blue.b), 3)
            << "the picture's edge at (" << x << ", " << y << ") is " << p << ", not " << blue;
    }
    EXPECT_EQ(frame.at(112, 300), (test::Pixel{255, 255, 255})) << "the line on the picture's first column";
    EXPECT_EQ(frame.at(111, 300), (test::Pixel{0, 0, 0})) << "and none beside it";
}

TEST_F(BlackScreenTest, ClearsEachFrameToTheColourOfTheScreenShown) {
    // Behind the letterhead (the menu and the authors screen) light blue-grey (0.5, 0.5, 0.7), the demonstrations
    // black.
    for (const ScreenLine& line : screenTable()) {
        scene->setMode(line.mode);
        scene->drawFrame();
        const test::Pixel expected =
            scene->screenOf(line.mode)->showsLetterhead() ? test::Pixel{128, 128, 179} : test::Pixel{0, 0, 0};
        const auto [r, g, b] = gl.at(2, 400);
        const test::Pixel p{r, g, b};
        EXPECT_TRUE(std::abs(p.r - expected.r) <= 1 && std::abs(p.g - expected.g) <= 1 &&
                    std::abs(p.b - expected.b) <= 1)
            << line.name << ": " << p << ", not " << expected;
    }
}

TEST(BlackScreenFonts, AMissingBoldFontEndsTheStartWithStatusOneAfterTheRegularFonts) {
    test::FakeWindowSystem system;
    installWindowSystem(&system);
    test::OffscreenContext gl;
    test::TemporaryFolder folder;
    ASSERT_TRUE(folder.made());
    fs::copy_file(fs::path(WAVEDEMO_RUN_DIR) / "arial.ttf", folder.path() / "arial.ttf");
    auto previous = fs::current_path();
    fs::current_path(folder.path());
    BlackScreen scene;
    int status = -1;
    try {
        scene.initialize();
    } catch (const test::Terminated& end) {
        status = end.status;
    }
    fs::current_path(previous);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(system.boxes.size(), 1u);
    EXPECT_EQ(system.boxes[0].title, "Error");
    EXPECT_EQ(system.boxes[0].text, "Can't set font FaceSize");
    EXPECT_EQ(system.boxes[0].icon, MessageIcon::None);
    EXPECT_NE(scene.largeFont().font, nullptr) << "the regular fonts were created first";
}

TEST(BlackScreenDisplay, WithoutAModeOfTheDesignSizeTheWindowCoversTheDisplayAndTheMenuFillsItsHeightBetweenBlackBars) {
    test::FakeWindowSystem system;
    system.failing.insert("changeDisplayMode");
    system.display = {1920, 1080};
    installWindowSystem(&system);
    test::OffscreenContext gl(1920, 1080);
    ASSERT_TRUE(gl.ready());
    test::TemporaryFolder folder;
    ASSERT_TRUE(folder.made());
    for (const char* name :
         {"arial.ttf", "arial_bold.ttf", "physics_1.bmp", "physics_2.bmp", "physics_3.bmp", "physics_4.bmp"})
        fs::copy_file(fs::path(WAVEDEMO_RUN_DIR) / name, folder.path() / name);
    auto previous = fs::current_path();
    fs::current_path(folder.path());
    BlackScreen scene;
    scene.initialize();
    scene.drawFrame();
    const test::PixelFrame frame(1920, 1080);
    fs::current_path(previous);

    EXPECT_THAT(system.calls, ::testing::Contains("coverDisplay"));
    ASSERT_FALSE(system.displayModes.empty());
    EXPECT_EQ(system.displayModes.front(), std::make_pair(1024, 768)) << "the switch is tried first";
    EXPECT_EQ(pixelScale(), 1.40625);

    // The menu's blue-grey background reaches exactly the picture's edges: x 240 to 1679, every row.
    const test::Pixel blue{128, 128, 179};
    auto isBackground = [&](const test::Pixel& p) {
        return std::abs(p.r - blue.r) + std::abs(p.g - blue.g) + std::abs(p.b - blue.b) <= 3;
    };
    const Rect background = frame.extent(isBackground);
    EXPECT_EQ(background.x, 240);
    EXPECT_EQ(background.y, 0);
    EXPECT_EQ(background.width, 1440);
    EXPECT_EQ(background.height, 1080);
    int barInk = 0;
    frame.extent([](const test::Pixel& p) { return !(p == test::Pixel{0, 0, 0}); }, {0, 0, 239, 1079}, &barInk);
    EXPECT_EQ(barInk, 0) << "pixels of the left bar that are not black";
    frame.extent([](const test::Pixel& p) { return !(p == test::Pixel{0, 0, 0}); }, {1680, 0, 1919, 1079}, &barInk);
    EXPECT_EQ(barInk, 0) << "pixels of the right bar that are not black";

    scene.shutdown();
    EXPECT_EQ(system.displayModes.back(), std::make_pair(0, 0));
    setPixelScale(1.0);
}

} // namespace
} // namespace wd
