#include "scene/BlackScreen.h"

#include "tests/support/FakeWindowSystem.h"
#include "tests/support/OffscreenContext.h"
#include "widgets/TextTable.h"

#include <GL/gl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace wd {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The scene initialised in a folder of its own, with the worker replaced by a record of the calls.
class SceneTest : public ::testing::Test {
protected:
    static inline SceneTest* current = nullptr;
    std::vector<std::string> calculationCalls;
    std::vector<std::int32_t> modeAtCall;

    test::FakeWindowSystem system;
    test::OffscreenContext gl;
    fs::path folder;
    fs::path previous;
    std::unique_ptr<BlackScreen> scene;

    // Files of the run folder the scene should not find.
    virtual std::vector<std::string> missing() const { return {}; }

    void SetUp() override {
        ASSERT_TRUE(gl.ready());
        current = this;
        installWindowSystem(&system);
        folder = fs::temp_directory_path() / ("wavedemo-scene-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::vector<std::string> absent = missing();
        for (const char* name :
             {"arial.ttf", "arial_bold.ttf", "physics_1.bmp", "physics_2.bmp", "physics_3.bmp", "physics_4.bmp"}) {
            if (std::find(absent.begin(), absent.end(), name) == absent.end())
                fs::copy_file(fs::path(WAVEDEMO_RUN_DIR) / name, folder / name);
        }
        previous = fs::current_path();
        fs::current_path(folder);
        scene = std::make_unique<BlackScreen>();
        scene->calculation = {&recordStart, &recordStop, &recordWait};
        scene->initialize();
    }

    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(folder);
        current = nullptr;
    }

    static void note(const char* call) {
        current->calculationCalls.push_back(call);
        current->modeAtCall.push_back(current->scene->mode);
    }
    static void recordStart(CalculationJob&) { note("start"); }
    static void recordStop(CalculationJob&) { note("stop"); }
    static void recordWait(CalculationJob&) { note("wait"); }

    Control& named(const std::wstring& name) {
        for (std::int32_t screen = 0; screen <= 5; ++screen)
            for (Control* control : scene->mouseRoute(screen))
                if (control->name == name) return *control;
        throw std::runtime_error("no control of that name");
    }
    std::vector<std::wstring> routeNames(std::int32_t screen) {
        std::vector<std::wstring> names;
        for (Control* control : scene->mouseRoute(screen)) names.push_back(control->name);
        return names;
    }
    // Clicks the middle of a control as the window system reports it: y downwards from the top.
    void clickOn(Control& control) {
        Rect r = control.bounds();
        scene->mouseReleased(1, static_cast<std::uint32_t>(r.x + r.width / 2),
                             static_cast<std::uint32_t>(768 - (r.y + r.height / 2)));
    }
};

TEST_F(SceneTest, InitialiseSwitchesTheDisplayFirstAndShutdownRestoresIt) {
    ASSERT_FALSE(system.displayModes.empty());
    EXPECT_EQ(system.displayModes.front(), std::make_pair(1024, 768));
    scene->shutdown();
    EXPECT_EQ(system.displayModes.back(), std::make_pair(0, 0));
    EXPECT_THAT(calculationCalls, IsEmpty()) << "shutdown leaves a running worker alone";
    EXPECT_EQ(scene->mode, Menu);
}

TEST_F(SceneTest, EachScreenRoutesReleasesToItsOwnControls) {
    EXPECT_THAT(routeNames(Menu), ElementsAre(L"FresnelOn", L"TalbotEffectOn", L"TalbotCarpetOn",
                                              L"DiffractionCarpetOn", L"Authors", L"Exit"));
    for (std::int32_t screen : {TalbotCarpet, DiffractionCarpet, Authors})
        EXPECT_THAT(routeNames(screen), ElementsAre(L"MenuOn")) << "screen " << screen;
    EXPECT_THAT(routeNames(SingleSlit).front(), L"MenuOn");
    EXPECT_THAT(routeNames(TalbotEffect).front(), L"MenuOn");
    EXPECT_THAT(routeNames(6), IsEmpty());
    EXPECT_THAT(routeNames(-1), IsEmpty());
    for (std::int32_t screen : {Menu, TalbotCarpet, DiffractionCarpet, Authors})
        EXPECT_THAT(scene->keyRoute(screen), IsEmpty()) << "screen " << screen;
}

TEST_F(SceneTest, ReleasesAreFlippedWithTheDesignHeightAndOnlyTheLeftButtonCounts) {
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

TEST_F(SceneTest, KeysOnTheMenuReachNoControl) {
    for (std::uint32_t key : {48u, 13u, 190u, 46u}) scene->keyReleased(0, key);
    EXPECT_EQ(scene->mode, Menu);
    EXPECT_THAT(calculationCalls, IsEmpty());
}

struct Transition {
    std::int32_t from;
    const wchar_t* sender;
    std::int32_t to;
    std::vector<std::string> calls;
};

class SceneTransition : public SceneTest, public ::testing::WithParamInterface<Transition> {};

TEST_P(SceneTransition, ChangesTheScreenAndTheCalculationAsTheTableSays) {
    const Transition& t = GetParam();
    scene->mode = t.from;
    scene->shadowWanted = true;
    scene->shadowDue = true;
    scene->shadowPending = true;
    named(t.sender).processor->controlChanged(named(t.sender));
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
                      Transition{Authors, L"FresnelOn", Authors, {}}, Transition{7, L"MenuOn", 7, {}}));

TEST_F(SceneTest, ExitSendsTheCloseRequest) {
    clickOn(named(L"Exit"));
    EXPECT_EQ(std::count(system.calls.begin(), system.calls.end(), "sendCloseRequest"), 1);
    EXPECT_THAT(calculationCalls, IsEmpty());
}

TEST_F(SceneTest, EnteringTheSingleSlitScreenStartsFromTheStartingValuesWithNoOldRows) {
    scene->singleSlitRow = std::make_unique<IntensityRow>();
    scene->talbotRow = std::make_unique<IntensityRow>();
    scene->showPlot = true;
    clickOn(named(L"FresnelOn"));
    EXPECT_EQ(scene->mode, SingleSlit);
    EXPECT_EQ(scene->singleSlitRow, nullptr);
    EXPECT_EQ(scene->talbotRow, nullptr);
    EXPECT_FALSE(scene->showPlot);
    const double midpoint = (static_cast<double>(4e-7f) + static_cast<double>(7e-7f)) * 0.5;
    EXPECT_DOUBLE_EQ(scene->job.wavelength, midpoint);
    EXPECT_DOUBLE_EQ(scene->job.distance, static_cast<double>(1.0001e-5f));
    EXPECT_DOUBLE_EQ(scene->job.slitWidth, static_cast<double>(1e-5f));
    EXPECT_EQ(scene->job.sampleCount, 512u);
}

TEST_F(SceneTest, EnteringTheTalbotScreenAsksForTheShadowOfOneTalbotDistance) {
    clickOn(named(L"TalbotEffectOn"));
    EXPECT_TRUE(scene->shadowWanted);
    const double d = static_cast<double>(8e-6f);
    const double midpoint = (static_cast<double>(4e-7f) + static_cast<double>(7e-7f)) * 0.5;
    EXPECT_DOUBLE_EQ(scene->job.distance, 2 * d * d / midpoint);
    EXPECT_EQ(scene->job.slitCount, 8u);
}

TEST_F(SceneTest, AFullTalbotCarpetStartsNothing) {
    scene->talbotCarpetCount = 600;
    clickOn(named(L"TalbotCarpetOn"));
    EXPECT_EQ(scene->mode, TalbotCarpet);
    EXPECT_THAT(calculationCalls, IsEmpty());
}

TEST_F(SceneTest, DeliveredRowsAreFiledByScreen) {
    auto row = [](double first) {
        auto r = std::make_unique<IntensityRow>();
        r->samples[0] = first;
        r->sampleCount = 800;
        r->screenWidth = 1.28e-4;
        r->wavelength = 5.5e-7;
        r->slitCount = 16;
        r->grating = describeSlitGrating(16, 512, 4e-6, 1e-6);
        return r;
    };
    scene->mode = SingleSlit;
    scene->rowComputed(row(1), 0);
    ASSERT_NE(scene->singleSlitRow, nullptr);
    EXPECT_EQ(scene->singleSlitRow->samples[0], 1);

    scene->mode = TalbotEffect;
    scene->shadowWanted = true;
    scene->rowComputed(row(2), 0);
    ASSERT_NE(scene->talbotRow, nullptr);
    EXPECT_FALSE(scene->shadowWanted);
    EXPECT_TRUE(scene->shadowDue) << "the diffraction row is followed by its shadow";
    scene->shadowPending = true;
    scene->rowComputed(row(3), 0);
    ASSERT_NE(scene->shadowRow, nullptr);
    EXPECT_EQ(scene->shadowRow->samples[0], 3);
    EXPECT_EQ(scene->talbotRow->samples[0], 2);
    EXPECT_FALSE(scene->shadowPending);

    scene->mode = TalbotCarpet;
    scene->rowComputed(row(4), 0);
    scene->rowComputed(row(5), 0);
    EXPECT_EQ(scene->talbotCarpetCount, 2u);
    EXPECT_TRUE(scene->carpetRowDue);
    EXPECT_EQ(fs::file_size("talbot_carpet.dat"), 4u + 2u * 8257u);

    scene->mode = Menu;
    scene->rowComputed(row(6), 0);
    EXPECT_EQ(scene->talbotRow->samples[0], 6) << "a row delivered after leaving is shown by no screen";
    EXPECT_EQ(scene->talbotCarpetCount, 2u);
}

TEST_F(SceneTest, ProgressReachesTheBarOfTheCalculatingScreenClamped) {
    scene->mode = SingleSlit;
    scene->progressChanged(1.5);
    EXPECT_EQ(scene->fresnelProgressBar->value, 1.0);
    EXPECT_EQ(scene->calculationProgress, 1.5);
    scene->mode = DiffractionCarpet;
    scene->progressChanged(0.25);
    EXPECT_EQ(scene->fresnelProgressBar->value, 1.0);
    EXPECT_EQ(scene->talbotProgressBar->value, 0.0);
}

TEST_F(SceneTest, ResizeMapsOnePixelToOneUnitAndNeverUsesAZeroHeight) {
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

TEST_F(SceneTest, FramesClearToTheColourOfTheScreen) {
    scene->drawFrame();
    auto p = gl.at(2, 400);
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_NEAR(p.g, 128, 1);
    EXPECT_NEAR(p.b, 179, 1);
    scene->mode = DiffractionCarpet;
    scene->drawFrame();
    p = gl.at(2, 400);
    EXPECT_EQ(p.r + p.g + p.b, 0);
}

class SceneWithoutAPicture : public SceneTest {
    std::vector<std::string> missing() const override { return {"physics_3.bmp"}; }
};

TEST_F(SceneWithoutAPicture, ReportsItAndTheScreensStillWork) {
    ASSERT_EQ(system.boxes.size(), 1u);
    EXPECT_EQ(system.boxes[0].title, "Error");
    EXPECT_EQ(system.boxes[0].text, "Failed to open DIB file physics_3.bmp.\n");
    clickOn(named(L"Authors"));
    scene->drawFrame();
    EXPECT_EQ(scene->mode, Authors);
}

TEST(SceneFonts, AMissingBoldFontEndsTheStartWithStatusOneAfterTheRegularFonts) {
    test::FakeWindowSystem system;
    installWindowSystem(&system);
    test::OffscreenContext gl;
    auto folder = fs::temp_directory_path() / ("wavedemo-fonts-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    fs::copy_file(fs::path(WAVEDEMO_RUN_DIR) / "arial.ttf", folder / "arial.ttf", fs::copy_options::overwrite_existing);
    auto previous = fs::current_path();
    fs::current_path(folder);
    BlackScreen scene;
    int status = -1;
    try {
        scene.initialize();
    } catch (const test::Terminated& end) {
        status = end.status;
    }
    fs::current_path(previous);
    fs::remove_all(folder);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(system.boxes.size(), 1u);
    EXPECT_EQ(system.boxes[0].title, "Error");
    EXPECT_EQ(system.boxes[0].text, "Can't set font FaceSize");
    EXPECT_EQ(system.boxes[0].icon, MessageIcon::None);
    EXPECT_NE(scene.largeFont.font, nullptr) << "the regular fonts were created first";
}

} // namespace
} // namespace wd

namespace wd {
namespace {

class SceneLayout : public SceneTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        TextTable::instance().language = static_cast<std::uint8_t>(GetParam());
        SceneTest::SetUp();
    }
    void TearDown() override {
        SceneTest::TearDown();
        TextTable::instance().language = 1;
    }
};

TEST_P(SceneLayout, MenuAndAuthorsTextsStayOnScreenAndClearOfThePictures) {
    std::vector<std::pair<const char*, Control*>> shown = {{"title", scene->titleLabel.get()},
                                                           {"year", scene->yearLabel.get()},
                                                           {"institution", scene->institutionLabel.get()},
                                                           {"series", scene->seriesLabel.get()},
                                                           {"course", scene->courseLabel.get()},
                                                           {"left faculty", scene->leftFacultyLabel.get()},
                                                           {"right faculty", scene->rightFacultyLabel.get()},
                                                           {"lecturers", scene->lecturersLabel.get()},
                                                           {"right author", scene->rightAuthorLabel.get()},
                                                           {"left author", scene->leftAuthorLabel.get()},
                                                           {"authors title", scene->authorsTitleLabel.get()},
                                                           {"authors heading", scene->authorsHeadingLabel.get()},
                                                           {"Exit", scene->exitButton.get()},
                                                           {"MenuOn", scene->menuOnButton.get()}};
    for (const auto& [what, control] : shown) {
        Rect r = control->bounds();
        SCOPED_TRACE(::testing::Message()
                     << what << " spans x " << r.x << ".." << r.x + r.width << ", y " << r.y << ".." << r.y + r.height);
        EXPECT_GE(r.x, 0) << what;
        EXPECT_LE(r.x + r.width, 1024) << what;
        EXPECT_GE(r.y, -1) << what; // glyphs may dip a fraction below a bottom-anchored baseline
        EXPECT_LE(r.y + r.height, 768) << what;
    }
    auto overlaps = [](Rect a, Rect b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    for (Image* picture : {scene->leftLogoImage.get(), scene->rightLogoImage.get(), scene->leftAuthorImage.get(),
                           scene->rightAuthorImage.get()}) {
        EXPECT_GT(picture->imageWidth, 0);
        for (const auto& [what, control] : shown)
            EXPECT_FALSE(overlaps(picture->bounds(), control->bounds())) << what << " touches a picture";
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, SceneLayout, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param ? "English" : "Russian"; });

} // namespace
} // namespace wd
