#include "scene/DiffractionCarpetScreen.h"

#include "scene/ControlNames.h"
#include "tests/support/CarpetRows.h"
#include "tests/support/ControlInk.h"
#include "tests/support/SceneFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace wd {
namespace {

using enum ScreenMode;

using test::Pixel;
using test::PixelFrame;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Fills the store with the carpet that the build stages for the programs; whether every row loaded.
bool loadStagedCarpetInto(CarpetStore& carpet) {
    bool complete = false;
    carpet.write([&](CarpetTable& rows, std::uint32_t& count) {
        complete =
            loadCarpet(std::string(WAVEDEMO_RUN_DIR) + "/diffraction_carpet.dat", CarpetKind::Diffraction, count, rows)
                .complete();
    });
    return complete;
}

class DiffractionCarpetScreenTest : public test::SceneTest {
protected:
    ScreenView<DiffractionCarpetScreen> screen() { return view<DiffractionCarpetScreen>(); }
    // The carpet that the build stages for the programs.
    void loadStagedCarpet() {
        ASSERT_TRUE(loadStagedCarpetInto(diffractionCarpet()));
        ASSERT_EQ(diffractionCarpet().count(), 600u);
    }
    void show() {
        scene->setMode(DiffractionCarpet);
        scene->drawFrame();
    }
    // Draws two frames in the image form, the second of which may put back the pixels kept of the first, then one
    // of a call per point, and expects both to have that frame's pixels; leaves the image form.
    void expectTwoFramesAsOneCallPerPointDrawsThem(const std::string& when) {
        std::vector<PixelFrame> frames;
        for (int i = 0; i < 2; ++i) {
            scene->drawFrame();
            frames.emplace_back();
        }
        screen().picture.submission = PointSubmission::OneByOne;
        scene->drawFrame();
        const PixelFrame oneByOne;
        screen().picture.submission = PointSubmission::Image;
        EXPECT_TRUE(samePixels(frames[0], oneByOne)) << "the first frame " << when;
        EXPECT_TRUE(samePixels(frames[1], oneByOne)) << "the second frame " << when;
    }
};

TEST_F(DiffractionCarpetScreenTest, RoutesReleasesToMainMenuAloneAndKeysToNothing) {
    EXPECT_THAT(routeNames(DiffractionCarpet), ElementsAre(controlName::MenuOn));
    EXPECT_THAT(scene->keyRoute(DiffractionCarpet), IsEmpty());
}

TEST_F(DiffractionCarpetScreenTest, ComputesNothingAndChangesNeitherCarpetWhileShown) {
    const std::uint32_t talbotRows = talbotCarpet().count();
    const std::uint32_t diffractionRows = diffractionCarpet().count();
    clickOn(named(controlName::DiffractionCarpetOn));
    EXPECT_EQ(scene->mode(), DiffractionCarpet);
    scene->drawFrame();
    scene->drawFrame();
    EXPECT_THAT(calculationCalls, IsEmpty());
    EXPECT_EQ(talbotCarpet().count(), talbotRows);
    EXPECT_EQ(diffractionCarpet().count(), diffractionRows);
    EXPECT_EQ(screen().diffractionCarpetProgressBar->value, 0.0) << "no progress is shown here";
}

TEST_F(DiffractionCarpetScreenTest, LeavingForTheMenuStopsTheCalculationAsEveryDemonstrationDoes) {
    clickOn(named(controlName::DiffractionCarpetOn));
    clickOn(named(controlName::MenuOn));
    EXPECT_EQ(scene->mode(), Menu);
    EXPECT_THAT(calculationCalls, ElementsAre("stop"));
    EXPECT_THAT(modeAtCall, ElementsAre(Menu)) << "the menu is shown before the worker is stopped";
}

TEST(DiffractionCarpetScreenFresnelZoneNumber, CountsTheHalfWaveZonesOverHalfTheSlit) {
    struct Case {
        double distance, slitWidth, wavelength, zones, within;
    };
    // The set-ups shown: slits of 3.16 mm and 12.6 mm at 1 m to 50 m.
    for (const Case& c : {Case{1.0001, 3.1623e-3, 550e-9, 4.545, 0.005}, Case{50, 3.1623e-3, 550e-9, 0.0909, 0.0005},
                          Case{1.0001, 12.649e-3, 550e-9, 72.72, 0.05}})
        EXPECT_NEAR(fresnelZoneNumber(c.distance, c.slitWidth, c.wavelength), c.zones, c.within)
            << "z " << c.distance << ", w " << c.slitWidth;
}

// A black row of the staged kind (one 10 um slit at 550 nm, 800 samples over 80 um) at the distance where the
// slit spans the given number of zones: from F = 2 (sqrt(z^2 + w^2/4) - z) / lambda, z = (w^2/4 - a^2) / 2a
// with a = F lambda / 2.
std::unique_ptr<IntensityRow> rowOfZoneNumber(double zones) {
    auto row = std::make_unique<IntensityRow>();
    const double w = 10e-6, lambda = 550e-9, a = zones * lambda / 2;
    row->distance = (w * w / 4 - a * a) / (2 * a);
    row->slitWidth = w;
    row->wavelength = lambda;
    row->screenWidth = 80e-6;
    row->sampleCount = 800;
    row->slitCount = 1;
    row->grating = describeSlitGrating(1, 1024, 0.0, w);
    return row;
}

TEST_F(DiffractionCarpetScreenTest, DrawsTheZoneLinesAndNumbersAtTheFirstRowsReachingThreeTwoAndOneZones) {
    // Falling by 0.01 a row from 3.5: 3 zones at row 50, 2 at row 150, 1 at row 250, 0.3 at row 320; rows 160
    // to 170 rise above 2 again and fall back through it at row 171, which marks nothing.
    diffractionCarpet().write([](CarpetTable& rows, std::uint32_t& count) {
        for (std::uint32_t i = 0; i < 400; ++i) {
            const double zones = i >= 160 && i <= 170 ? 2.5 : 3.5 - 0.01 * i;
            rows[i] = rowOfZoneNumber(zones);
        }
        count = 400;
    });
    show();
    const PixelFrame frame;
    // The lower half of each line stays; later rows' black points lie over the upper half.
    const test::ColourNear zoneLine{102, 12, 12};
    for (auto [row, zones] : {std::pair{50, 3}, std::pair{150, 2}, std::pair{250, 1}}) {
        const int y = 80 + row;
        EXPECT_TRUE(zoneLine(frame.at(120, y - 2))) << zones << " zones: below row " << row;
        EXPECT_EQ(frame.at(120, y + 3), (Pixel{0, 0, 0})) << zones << " zones: above row " << row;
        EXPECT_TRUE(zoneLine(frame.at(120, y))) << zones << " zones: on row " << row;
        Label expected = *screen().zoneNumberLabels[zones - 1];
        expected.setPosition(80, y);
        const PixelFrame alone = test::drawnAlone(expected);
        EXPECT_EQ(test::mismatches(frame, alone, test::around(expected.bounds(), 3), test::redText), 0)
            << "\"" << zones << "\" beside row " << row;
    }
    int lines = 0;
    frame.extent(zoneLine, {100, 80, 899, 679}, &lines);
    EXPECT_NEAR(lines, 3 * 6 * 800 * 11 / 21, 3 * 6 * 20) << "three lines, six pixel rows of dashes each";

    // The Fraunhofer region starts at row 320, the Fresnel region 300 pixels below, both reading upwards.
    for (auto [label, height] :
         {std::pair{screen().fraunhoferRegionLabels[0], 400.0}, std::pair{screen().fraunhoferRegionLabels[1], 400.0},
          std::pair{screen().fresnelRegionLabels[0], 100.0}, std::pair{screen().fresnelRegionLabels[1], 100.0}}) {
        Label expected = *label;
        expected.setPosition(label->x, height);
        const PixelFrame alone = test::drawnAlone(expected);
        const Rect ink = alone.extent(test::redText);
        EXPECT_EQ(test::mismatches(frame, alone, test::around(ink, 3), test::redText), 0)
            << "a region label at height " << height;
        EXPECT_GT(ink.height, 3 * ink.width) << "turned upright";
        EXPECT_NEAR(ink.y, height - 12, 6) << "reading upwards from its place";
    }
}

TEST_F(DiffractionCarpetScreenTest, ShowsOnlyItsControlsAndTheArrowsWithoutACarpet) {
    ASSERT_EQ(diffractionCarpet().count(), 0u) << "no file in the folder";
    show();
    const PixelFrame frame;
    int ink = 0;
    frame.extent(test::isInk, {100, 80, 899, 690}, &ink);
    EXPECT_EQ(ink, 0) << "no carpet and no marks over it";
    frame.extent(test::isInk, {901, 82, 1023, 700}, &ink);
    EXPECT_EQ(ink, 0) << "no distance marks";
    frame.extent(test::whiteText, {0, 5, 880, 38}, &ink);
    EXPECT_EQ(ink, 0) << "no values on the bottom line";
    for (int x : {400, 600}) {
        const Rect arrow = frame.extent(test::whiteText, {x - 10, 38, x + 10, 75});
        EXPECT_NEAR(arrow.x + arrow.width / 2, x, 1) << "the arrow at " << x;
        EXPECT_NEAR(arrow.y, 40, 1);
        EXPECT_NEAR(arrow.height, 30, 2);
        EXPECT_NEAR(arrow.width, 10, 2) << "with its head";
    }
    // No zone, so no region label and no zone number; "Number of zones" stands above y 50.
    frame.extent(test::redText, {0, 0, 99, 48}, &ink);
    EXPECT_EQ(ink, 0) << "no label at the bottom";
    frame.extent(test::redText, {0, 81, 99, 767}, &ink);
    EXPECT_EQ(ink, 0) << "no label higher up";
}

// Rows that stop before the carpet reaches 2 zones: the "3" beside its row and no other zone label.
TEST_F(DiffractionCarpetScreenTest, LabelsOnlyTheZonesItsRowsReach) {
    loadStagedCarpet();
    std::vector<double> zones;
    for (std::uint32_t i = 0; i < 600; ++i) {
        diffractionCarpet().readPresent([&](const CarpetTable& rows, std::uint32_t) {
            const IntensityRow& row = *rows[i];
            zones.push_back(fresnelZoneNumber(row.distance, row.slitWidth, row.wavelength));
        });
    }
    const ZoneMarks all = findZoneMarks(zones);
    ASSERT_TRUE(all.zoneRow[2] && all.zoneRow[1]) << "the staged carpet reaches 3 and 2 zones";
    // The 3.16 mm slit at 1 m to 20 m: 3 zones from 1.52 m, 2 from 2.27 m, 1 from 4.55 m, Fraunhofer from 15.2 m.
    EXPECT_EQ(all.zoneRow[2], 17u);
    EXPECT_EQ(all.zoneRow[1], 41u);
    EXPECT_EQ(all.zoneRow[0], 112u);
    EXPECT_EQ(all.fraunhoferRow, 447u);
    const int threeAt = static_cast<int>(*all.zoneRow[2]) + 80;
    diffractionCarpet().write([&](CarpetTable&, std::uint32_t& count) { count = *all.zoneRow[1]; });
    show();
    const PixelFrame frame;
    int ink = 0;
    frame.extent(test::redText, {0, 0, 99, 48}, &ink);
    EXPECT_EQ(ink, 0) << "no label at the bottom";
    frame.extent(test::redText, {0, 90, 70, 767}, &ink);
    EXPECT_EQ(ink, 0) << "no region label: the rows never reach Fraunhofer diffraction";
    frame.extent(test::redText, {75, threeAt - 2, 99, threeAt + 30}, &ink);
    EXPECT_GT(ink, 15) << "the \"3\" at row height " << threeAt;
    frame.extent(test::redText, {75, threeAt + 31, 99, 767}, &ink);
    EXPECT_EQ(ink, 0) << "no \"2\" or \"1\" above it";
}

TEST_F(DiffractionCarpetScreenTest, MarksTheFiveDistancesAndShowsTheCarpetsOwnValuesOnceARowExists) {
    loadStagedCarpet();
    show();
    const PixelFrame frame;
    const double heights[] = {80, 206.3157958984375, 364.2105407714844, 522.105224609375, 680};
    const double distances[] = {1, 5, 10, 15, 20};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(
            test::readOutMismatches(frame, *screen().distanceTicks[i], distances[i], std::pair{905.0, heights[i]}), 0)
            << distances[i] << " m at height " << heights[i];
    EXPECT_EQ(test::readOutMismatches(frame, *screen().diffractionWavelengthValue, 550e-9), 0) << "550.0 nm";
    EXPECT_EQ(test::readOutMismatches(frame, *screen().diffractionSlitWidthValue, 3.2e-3), 0)
        << "the row's own slit width, 3.2 mm";
    // The slit's edges from row 0: an eighth of the 25.3 mm screen, 50 pixels either side of the axis.
    for (int x : {450, 550}) {
        int edge = 0;
        frame.extent(test::whiteText, {x - 2, 300, x + 2, 300}, &edge);
        EXPECT_EQ(edge, 2) << "the white edge at " << x;
    }
}

// The diffraction carpet of the program's earlier scale in the run folder, as wavecarpet wrote it then: its rows lie
// 100000 times closer to the slit than those of the carpet shown from 1 m to 20 m.
class DiffractionCarpetScreenOfTheEarlierScale : public DiffractionCarpetScreenTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.made());
        const std::vector<unsigned char> file = test::carpetFileOf(test::earlierScaleDiffractionRows(600));
        std::ofstream((folder.path() / "diffraction_carpet.dat").string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        ::testing::internal::CaptureStderr();
        DiffractionCarpetScreenTest::SetUp();
        said = ::testing::internal::GetCapturedStderr();
    }
    // Pixels where the frame's first tick, at the carpet's foot, differs from one holding the value, drawn alone with
    // the axis's caption right below it.
    int firstTickMismatches(const PixelFrame& frame, double value) {
        MeasuredValue expected = *screen().distanceTicks[0];
        expected.value = value;
        expected.setPosition(905, 80);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        expected.draw();
        screen().diffractionCarpetAxisLabel->draw();
        const PixelFrame alone;
        const test::PixelRegion n = test::around(expected.valueBox.bounds(), 2);
        const test::PixelRegion u = test::around(expected.unitLabel.bounds(), 2);
        return test::mismatches(
            frame, alone, {std::min(n.x0, u.x0), std::min(n.y0, u.y0), std::max(n.x1, u.x1), std::max(n.y1, u.y1)},
            test::whiteText);
    }
    std::string said;
};

TEST_F(DiffractionCarpetScreenOfTheEarlierScale, IsShownWithTheDistancesAndSlitWidthOfItsOwnRowsAndSaysSo) {
    ASSERT_EQ(diffractionCarpet().count(), 600u) << "every row loads";
    show();
    const PixelFrame frame;
    const double heights[] = {80, 206.3157958984375, 364.2105407714844, 522.105224609375, 680};
    const double distances[] = {10e-6, 50e-6, 100e-6, 150e-6, 200e-6};
    // The first tick's unit reaches down to the axis's caption below it: the two are drawn alone together.
    EXPECT_EQ(firstTickMismatches(frame, distances[0]), 0) << "10 um at the carpet's foot";
    EXPECT_NE(firstTickMismatches(frame, 1.0), 0) << "1 m would read as it does";
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_EQ(
            test::readOutMismatches(frame, *screen().distanceTicks[i], distances[i], std::pair{905.0, heights[i]}), 0)
            << distances[i] * 1e6 << " um at height " << heights[i];
    EXPECT_EQ(test::readOutMismatches(frame, *screen().diffractionSlitWidthValue, 10e-6), 0) << "10.0 um";
    EXPECT_EQ(test::readOutMismatches(frame, *screen().diffractionWavelengthValue, 550e-9), 0) << "550.0 nm";
    EXPECT_NE(said.find("wavedemo: diffraction_carpet.dat holds the diffraction carpet of the program's earlier "
                        "scale, a slit of 10 µm seen from 10 µm to 200 µm, and is shown at those lengths"),
              std::string::npos)
        << said;
}

// A carpet of rows of the staged kind at the given zone numbers, each row's samples differing from the next; every
// fifth row with samplesOfEveryFifth samples where that is not 0.
void fillCarpet(BlackScreen& scene, const std::vector<double>& zoneNumbers, std::uint32_t samples,
                std::uint32_t samplesOfEveryFifth) {
    test::viewOf<DiffractionCarpetScreen>(scene).carpet.write([&](CarpetTable& rows, std::uint32_t& count) {
        for (std::uint32_t i = 0; i < zoneNumbers.size(); ++i) {
            auto row = rowOfZoneNumber(zoneNumbers[i]);
            row->sampleCount = i % 5 == 0 && samplesOfEveryFifth != 0 ? samplesOfEveryFifth : samples;
            for (std::uint32_t k = 0; k < row->sampleCount; ++k) row->samples[k] = ((k * 13 + i * 7) % 17) / 16.0;
            rows[i] = std::move(row);
        }
        count = static_cast<std::uint32_t>(zoneNumbers.size());
    });
}

// Zone numbers falling in steps: `zones[j]` from row `from[j]` on.
std::vector<double> steps(std::uint32_t count, std::vector<std::pair<std::uint32_t, double>> from) {
    std::vector<double> numbers(count);
    for (std::uint32_t i = 0; i < count; ++i)
        for (const auto& [row, zones] : from)
            if (i >= row) numbers[i] = zones;
    return numbers;
}

struct CarpetCase {
    const char* name;
    std::vector<double> zoneNumbers; // empty: the staged carpet
    std::uint32_t samples;
    // 507 samples put some point on a rounding tie, so such rows are drawn point by point.
    std::uint32_t samplesOfEveryFifth = 0;
};

void PrintTo(const CarpetCase& c, std::ostream* os) { *os << c.name; }

class DiffractionCarpetScreenFromItsImage : public DiffractionCarpetScreenTest,
                                            public ::testing::WithParamInterface<CarpetCase> {};

TEST_P(DiffractionCarpetScreenFromItsImage, HasThePixelsOfOneCallPerPointWithTheMarksAfterEveryRow) {
    const CarpetCase& c = GetParam();
    if (c.zoneNumbers.empty())
        loadStagedCarpet();
    else
        fillCarpet(*scene, c.zoneNumbers, c.samples, c.samplesOfEveryFifth);
    scene->setMode(DiffractionCarpet);
    screen().picture.submission = PointSubmission::OneByOne;
    scene->drawFrame();
    const PixelFrame oneByOne;
    screen().picture.submission = PointSubmission::Image;
    scene->drawFrame();
    const PixelFrame image;
    EXPECT_TRUE(samePixels(image, oneByOne));
    // The next frame, its carpet unchanged, from the pixels kept of this one.
    scene->drawFrame();
    const PixelFrame next;
    EXPECT_TRUE(samePixels(next, oneByOne)) << "the frame after, with the same carpet";
    EXPECT_TRUE(screen().picture.textured());
    // The image handed over on every frame, as where the driver keeps no texture.
    screen().picture.fromTexture = false;
    scene->drawFrame();
    const PixelFrame handedOver;
    EXPECT_TRUE(samePixels(handedOver, oneByOne)) << "the image handed over";
    const std::uint32_t count = diffractionCarpet().count();
    int inImage = 0;
    for (std::uint32_t i = 0; i < count; ++i) inImage += screen().picture.inImage(i) ? 1 : 0;
    const std::uint32_t pointByPoint = c.samplesOfEveryFifth != 0 ? (count + 4) / 5 : 0;
    EXPECT_EQ(inImage, static_cast<int>(count - pointByPoint)) << "rows drawn from the image";
    int lit = 0;
    image.extent([](const Pixel& p) { return p.g > 0; }, {100, 80, 899, 679}, &lit);
    EXPECT_GT(lit, static_cast<int>(count) * 200) << "the carpet is drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Carpets, DiffractionCarpetScreenFromItsImage,
    ::testing::Values(
        CarpetCase{"Staged", {}, 800},
        CarpetCase{"ZonesCloseTogetherAndNearTheEnd", steps(300, {{0, 3.5}, {5, 2.5}, {9, 1.5}, {290, 0.5}}), 800},
        CarpetCase{"RowsOf512SamplesWithGaps", steps(600, {{0, 3.5}, {100, 2.5}, {300, 1.5}, {500, 0.5}}), 512},
        CarpetCase{"RowsOf1024SamplesZonesAtTheFirstAndLastRows", steps(600, {{0, 2.5}, {1, 1.5}, {599, 0.9}}), 1024},
        CarpetCase{"AllThreeZonesInOneRow", steps(200, {{0, 5.0}, {50, 0.2}}), 800},
        CarpetCase{"FewerRowsThanTheMarksTakeToSettle", steps(10, {{0, 5.0}}), 800},
        CarpetCase{"EveryFifthRowPointByPoint", steps(400, {{0, 3.5}, {32, 2.5}, {201, 1.5}, {388, 0.5}}), 800, 507}),
    [](const auto& info) { return std::string(info.param.name); });

// What changes in the carpet between a frame and the next.
struct CarpetChange {
    const char* name;
    std::function<void(BlackScreen&)> apply;
};

void PrintTo(const CarpetChange& c, std::ostream* os) { *os << c.name; }

class DiffractionCarpetScreenAfterAChange : public DiffractionCarpetScreenTest,
                                            public ::testing::WithParamInterface<CarpetChange> {};

TEST_P(DiffractionCarpetScreenAfterAChange, ShowsTheChangedCarpetAsOneCallPerPointDrawsIt) {
    fillCarpet(*scene, steps(300, {{0, 3.5}, {40, 2.5}, {120, 1.5}, {250, 0.5}}), 800, 0);
    show();
    GetParam().apply(*scene);
    // The frame right after the change, then the one after that, which may take the pixels kept of it.
    expectTwoFramesAsOneCallPerPointDrawsThem("after the change");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DiffractionCarpetScreenAfterAChange,
    ::testing::Values(
        CarpetChange{"RowReplaced",
                     [](BlackScreen& scene) {
                         test::viewOf<DiffractionCarpetScreen>(scene).carpet.write(
                             [](CarpetTable& rows, std::uint32_t&) {
                                 auto row = rowOfZoneNumber(2.5);
                                 row->sampleCount = 800;
                                 for (std::uint32_t k = 0; k < 800; ++k) row->samples[k] = (k % 5) / 4.0;
                                 rows[100] = std::move(row);
                             });
                     }},
        CarpetChange{
            "RowsAdded",
            [](BlackScreen& scene) {
                fillCarpet(scene, steps(420, {{0, 3.5}, {40, 2.5}, {120, 1.5}, {250, 0.5}, {400, 0.3}}), 800, 0);
            }},
        CarpetChange{"RowsLetGo",
                     [](BlackScreen& scene) {
                         test::viewOf<DiffractionCarpetScreen>(scene).carpet.write(
                             [](CarpetTable&, std::uint32_t& count) { count = 150; });
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// A window size other than the design's 1024 x 768.
struct ViewCase {
    const char* name;
    std::uint32_t width, height;
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.width << " x " << c.height; }

class DiffractionCarpetScreenInAnotherView : public DiffractionCarpetScreenTest,
                                             public ::testing::WithParamInterface<ViewCase> {};

TEST_P(DiffractionCarpetScreenInAnotherView, ShowsTheCarpetAsAFrameDrawnAnewInEachViewShowsIt) {
    const ViewCase& c = GetParam();
    fillCarpet(*scene, steps(300, {{0, 3.5}, {40, 2.5}, {120, 1.5}, {250, 0.5}}), 800, 0);
    scene->resize(c.width, c.height);
    show();
    const PixelFrame inOtherView;
    // In the design's view, two frames in the image form and then one of a call per point.
    scene->resize(1024, 768);
    expectTwoFramesAsOneCallPerPointDrawsThem("back in the design's view");
    // And in the other view again.
    scene->resize(c.width, c.height);
    for (const char* frame : {"the first frame in the other view again", "the second frame in the other view again"}) {
        scene->drawFrame();
        const PixelFrame shown;
        EXPECT_TRUE(samePixels(shown, inOtherView)) << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Views, DiffractionCarpetScreenInAnotherView,
                         ::testing::Values(ViewCase{"Scaled", 900, 700}, ViewCase{"Moved", 1024, 700}),
                         [](const auto& info) { return std::string(info.param.name); });

class DiffractionCarpetScreenLayout : public test::SceneInBothEditions {};

TEST_P(DiffractionCarpetScreenLayout, TextsStayInTheWindowApartAndClearOfTheCarpet) {
    ASSERT_TRUE(loadStagedCarpetInto(diffractionCarpet()));
    scene->setMode(DiffractionCarpet);
    scene->drawFrame(); // places the labels and marks
    const ScreenView<DiffractionCarpetScreen> s = view<DiffractionCarpetScreen>();
    std::vector<std::pair<const char*, Control*>> texts = {{"title", s.diffractionCarpetTitleLabel},
                                                           {"axis", s.diffractionCarpetAxisLabel},
                                                           {"zone count", s.zoneCountLabel},
                                                           {"Fraunhofer 1", s.fraunhoferRegionLabels[0]},
                                                           {"Fraunhofer 2", s.fraunhoferRegionLabels[1]},
                                                           {"Fresnel 1", s.fresnelRegionLabels[0]},
                                                           {"Fresnel 2", s.fresnelRegionLabels[1]},
                                                           {"zone 1", s.zoneNumberLabels[0]},
                                                           {"zone 2", s.zoneNumberLabels[1]},
                                                           {"zone 3", s.zoneNumberLabels[2]},
                                                           {"wavelength", s.diffractionWavelengthValue},
                                                           {"slit width", s.diffractionSlitWidthValue}};
    const char* markNames[] = {"mark 1", "mark 5", "mark 10", "mark 15", "mark 20"};
    for (std::size_t i = 0; i < 5; ++i) texts.push_back({markNames[i], s.distanceTicks[i]});
    test::expectInsideTheWindow(texts);
    // The shared button sits in the window's corner, its outline beyond the edges.
    texts.push_back({"Main menu", &scene->menuOnButton()});
    std::vector<PixelFrame> inks;
    for (const auto& [name, control] : texts) {
        const PixelFrame& ink = inks.emplace_back(test::drawnAlone(*control));
        int onCarpet = 0;
        ink.extent(test::isInk, {100, 80, 899, 679}, &onCarpet);
        EXPECT_EQ(onCarpet, 0) << name << " puts ink on the carpet";
    }
    test::expectApart(texts, inks);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, DiffractionCarpetScreenLayout,
                         ::testing::Values(TextTable::English, TextTable::Russian),
                         test::SceneInBothEditions::editionName);

} // namespace
} // namespace wd
