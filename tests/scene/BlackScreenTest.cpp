#include "scene/BlackScreen.h"

#include "scene/SingleSlitScreen.h"
#include "scene/TalbotCarpetScreen.h"
#include "scene/TalbotEffectScreen.h"
#include "tests/support/SceneFixture.h"

#include <GL/gl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace wd {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class TheScene : public test::SceneTest {};

// A mode that names no screen.
constexpr std::int32_t noScreen = 7;

TEST_F(TheScene, SwitchesTheDisplayFirstWhenInitialisedAndRestoresItAtShutdown) {
    ASSERT_FALSE(system.displayModes.empty());
    EXPECT_EQ(system.displayModes.front(), std::make_pair(1024, 768));
    scene->shutdown();
    EXPECT_EQ(system.displayModes.back(), std::make_pair(0, 0));
    EXPECT_THAT(calculationCalls, IsEmpty()) << "shutdown leaves a running worker alone";
    EXPECT_EQ(scene->mode, Menu);
}

TEST_F(TheScene, RoutesNothingHandlesNothingAndDrawsOnlyBlackForAModeOutsideTheScreens) {
    for (std::int32_t mode : {noScreen, Authors + 1, Menu - 1}) {
        EXPECT_EQ(scene->screenOf(mode), nullptr) << "mode " << mode;
        EXPECT_THAT(scene->mouseRoute(mode), IsEmpty()) << "mode " << mode;
        EXPECT_THAT(scene->keyRoute(mode), IsEmpty()) << "mode " << mode;
    }
    scene->mode = noScreen;
    report(L"MenuOn");
    EXPECT_EQ(scene->mode, noScreen);
    scene->drawFrame();
    for (auto [x, y] : {std::pair{2, 400}, std::pair{1000, 10}, std::pair{512, 384}}) {
        const auto p = gl.at(x, y);
        EXPECT_EQ(p.r + p.g + p.b, 0) << "at (" << x << ", " << y << "): " << p.r << ", " << p.g << ", " << p.b;
    }
    EXPECT_THAT(calculationCalls, IsEmpty());
}

TEST_F(TheScene, FlipsReleasesWithTheDesignHeightAndHearsOnlyTheLeftButton) {
    Rect r = named(L"Authors").bounds();
    const auto x = static_cast<std::uint32_t>(r.x + r.width / 2);
    const double top = r.y + r.height;
    // One pixel row above the button's top edge: outside.
    scene->mouseReleased(1, x, static_cast<std::uint32_t>(768 - top - 1));
    EXPECT_EQ(scene->mode, Menu);
    scene->mouseReleased(2, x, static_cast<std::uint32_t>(768 - top));
    EXPECT_EQ(scene->mode, Menu);
    // Exactly on the top edge: inside.
    scene->mouseReleased(1, x, static_cast<std::uint32_t>(768 - top));
    EXPECT_EQ(scene->mode, Authors);
}

struct Transition {
    std::int32_t from;
    const wchar_t* sender;
    std::int32_t to;
    std::vector<std::string> calls;
};

const char* screenName(std::int32_t mode) {
    static const char* const names[] = {"Menu",         "SingleSlit",        "TalbotEffect",
                                        "TalbotCarpet", "DiffractionCarpet", "Authors"};
    return mode >= Menu && mode <= Authors ? names[mode] : "NoScreen";
}

std::string transitionName(const Transition& t) {
    std::string sender;
    for (const wchar_t* c = t.sender; *c; ++c) sender += static_cast<char>(*c);
    return std::string("From") + screenName(t.from) + "By" + sender;
}

void PrintTo(const Transition& t, std::ostream* os) { *os << transitionName(t); }

class SceneTransition : public test::SceneTest, public ::testing::WithParamInterface<Transition> {};

TEST_P(SceneTransition, ChangesTheScreenAndTheCalculationAsTheTableSays) {
    const Transition& t = GetParam();
    scene->mode = t.from;
    scene->shadowWanted = true;
    scene->shadowDue = true;
    scene->shadowPending = true;
    report(t.sender);
    EXPECT_EQ(scene->mode, t.to);
    EXPECT_THAT(calculationCalls, ElementsAreArray(t.calls));
    if (t.to == Menu) {
        for (std::int32_t mode : modeAtCall) EXPECT_EQ(mode, Menu) << "the menu is shown before the worker is stopped";
    }
    if (t.from == TalbotEffect && t.to == Menu) {
        EXPECT_FALSE(scene->shadowWanted);
        EXPECT_FALSE(scene->shadowDue);
        EXPECT_FALSE(scene->shadowPending);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SceneTransition,
    ::testing::Values(Transition{Menu, L"FresnelOn", SingleSlit, {"start"}},
                      Transition{Menu, L"TalbotEffectOn", TalbotEffect, {"start"}},
                      Transition{Menu, L"TalbotCarpetOn", TalbotCarpet, {"start"}},
                      Transition{Menu, L"DiffractionCarpetOn", DiffractionCarpet, {}},
                      Transition{Menu, L"Authors", Authors, {}}, Transition{SingleSlit, L"MenuOn", Menu, {"stop"}},
                      Transition{TalbotEffect, L"MenuOn", Menu, {"stop"}},
                      Transition{TalbotCarpet, L"MenuOn", Menu, {"stop"}},
                      Transition{DiffractionCarpet, L"MenuOn", Menu, {"stop"}},
                      Transition{Authors, L"MenuOn", Menu, {}}, Transition{Menu, L"MenuOn", Menu, {}},
                      Transition{Authors, L"FresnelOn", Authors, {}}, Transition{noScreen, L"MenuOn", noScreen, {}}),
    [](const auto& info) { return transitionName(info.param); });

TEST_F(TheScene, FilesDeliveredRowsByTheScreenShown) {
    using test::deliveredRow;
    scene->mode = SingleSlit;
    scene->rowComputed(deliveredRow(1), 0);
    ASSERT_NE(scene->singleSlitRow, nullptr);
    EXPECT_EQ(scene->singleSlitRow->samples[0], 1);

    scene->mode = TalbotEffect;
    scene->shadowWanted = true;
    scene->rowComputed(deliveredRow(2), 0);
    ASSERT_NE(scene->talbotRow, nullptr);
    EXPECT_FALSE(scene->shadowWanted);
    EXPECT_TRUE(scene->shadowDue) << "the diffraction row is followed by its shadow";
    scene->shadowPending = true;
    scene->rowComputed(deliveredRow(3), 0);
    ASSERT_NE(scene->shadowRow, nullptr);
    EXPECT_EQ(scene->shadowRow->samples[0], 3);
    EXPECT_EQ(scene->talbotRow->samples[0], 2);
    EXPECT_FALSE(scene->shadowPending);

    scene->mode = TalbotCarpet;
    scene->rowComputed(deliveredRow(4), 0);
    scene->rowComputed(deliveredRow(5), 0);
    EXPECT_EQ(scene->talbotCarpetCount, 2u);
    EXPECT_TRUE(scene->carpetRowDue);
    EXPECT_EQ(fs::file_size("talbot_carpet.dat"), 4u + 2u * 8257u);

    scene->mode = Menu;
    scene->rowComputed(deliveredRow(6), 0);
    EXPECT_EQ(scene->talbotRow->samples[0], 6) << "a row delivered after leaving is shown by no screen";
    EXPECT_EQ(scene->talbotCarpetCount, 2u);
}

TEST_F(TheScene, FillsOnlyTheProgressBarOfTheCalculatingScreenShownClamped) {
    struct Bar {
        const char* what;
        ProgressBar* bar;
        std::int32_t screen;
    };
    const Bar bars[] = {{"single slit", scene->singleSlitScreen->fresnelProgressBar.get(), SingleSlit},
                        {"Talbot effect", scene->talbotEffectScreen->talbotProgressBar.get(), TalbotEffect},
                        {"Talbot carpet", scene->talbotCarpetScreen->talbotCarpetProgressBar.get(), TalbotCarpet}};
    for (std::int32_t mode : {std::int32_t{Menu}, std::int32_t{DiffractionCarpet}, std::int32_t{Authors}, noScreen}) {
        scene->mode = mode;
        scene->progressChanged(0.25);
        EXPECT_EQ(scene->calculationProgress, 0.25);
        for (const Bar& b : bars) EXPECT_EQ(b.bar->value, 0.0) << b.what << " bar, mode " << mode;
    }
    for (const Bar& shown : bars) {
        scene->mode = shown.screen;
        scene->progressChanged(1.5);
        EXPECT_EQ(scene->calculationProgress, 1.5);
        EXPECT_EQ(shown.bar->value, 1.0) << shown.what;
        scene->progressChanged(-0.5);
        EXPECT_EQ(shown.bar->value, 0.0) << shown.what;
        scene->progressChanged(0.5);
        for (const Bar& b : bars) EXPECT_EQ(b.bar->value, b.bar == shown.bar ? 0.5 : 0.0) << b.what << " bar";
        shown.bar->value = 0.0;
    }
}

TEST_F(TheScene, RunsTheFollowUpsOfTheScreenShownOnly) {
    // Both follow-ups are due, but the menu is shown: a frame starts neither.
    scene->shadowDue = true;
    scene->carpetRowDue = true;
    scene->drawFrame();
    EXPECT_THAT(calculationCalls, IsEmpty());
    EXPECT_TRUE(scene->shadowDue);
    EXPECT_TRUE(scene->carpetRowDue);

    scene->mode = TalbotCarpet;
    scene->drawFrame();
    EXPECT_THAT(calculationCalls, ElementsAreArray({"start"}));
    EXPECT_TRUE(scene->shadowDue) << "the Talbot carpet starts no shadow";
    EXPECT_FALSE(scene->carpetRowDue);
}

TEST_F(TheScene, MapsOnePixelToOneUnitOnResizeAndNeverUsesAZeroHeight) {
    scene->resize(640, 0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 1);
    scene->resize(1024, 768);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[3], 768);
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    EXPECT_FLOAT_EQ(projection[0], 2.0f / 1024);
    EXPECT_FLOAT_EQ(projection[5], 2.0f / 768);
    GLint matrixMode;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    EXPECT_EQ(matrixMode, GL_MODELVIEW);
}

TEST_F(TheScene, ClearsEachFrameToTheColourOfTheScreenShown) {
    struct Background {
        std::int32_t screen;
        int r, g, b;
    };
    // The menu and the authors screen are light blue-grey (0.5, 0.5, 0.7), the demonstrations black.
    for (const Background& expected : {Background{Menu, 128, 128, 179}, Background{Authors, 128, 128, 179},
                                       Background{SingleSlit, 0, 0, 0}, Background{TalbotEffect, 0, 0, 0},
                                       Background{TalbotCarpet, 0, 0, 0}, Background{DiffractionCarpet, 0, 0, 0}}) {
        scene->mode = expected.screen;
        scene->drawFrame();
        const auto p = gl.at(2, 400);
        EXPECT_NEAR(p.r, expected.r, 1) << "screen " << expected.screen;
        EXPECT_NEAR(p.g, expected.g, 1) << "screen " << expected.screen;
        EXPECT_NEAR(p.b, expected.b, 1) << "screen " << expected.screen;
    }
}

TEST(SceneFonts, AMissingBoldFontEndsTheStartWithStatusOneAfterTheRegularFonts) {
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
    EXPECT_NE(scene.largeFont.font, nullptr) << "the regular fonts were created first";
}

} // namespace
} // namespace wd
