#include "scene/TalbotCarpetScreen.h"

#include "scene/ControlNames.h"
#include "tests/support/CarpetRows.h"
#include "tests/support/ControlInk.h"
#include "tests/support/SceneFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace wd {
namespace {

using enum ScreenMode;

using test::Pixel;
using test::PixelFrame;
using test::PixelRegion;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TalbotCarpetScreenTest : public test::SceneTest {
protected:
    // The table holds count rows as the worker delivers them.
    void fillCarpet(std::uint32_t count) {
        talbotCarpet().write([&](CarpetTable& rows, std::uint32_t& present) {
            for (std::uint32_t i = 0; i < count; ++i) rows[i] = carpetRow(i);
            present = count;
        });
    }
    // Carpet row n as the worker delivers it: the saves keep only the program's own rows in the file.
    static std::unique_ptr<IntensityRow> carpetRow(std::uint32_t n) {
        return std::make_unique<IntensityRow>(test::ownTalbotRow(n));
    }
    // The job for carpet row n, as set up from scratch.
    static double distanceOfRow(std::uint32_t n) {
        CalculationJob expected;
        setUpCarpetRowJob(expected, n);
        return expected.distance;
    }
    ScreenView<TalbotCarpetScreen> screen() { return view<TalbotCarpetScreen>(); }
};

TEST_F(TalbotCarpetScreenTest, RoutesReleasesToMainMenuAloneAndKeysToNothing) {
    EXPECT_THAT(routeNames(TalbotCarpet), ElementsAre(controlName::MenuOn));
    EXPECT_THAT(scene->keyRoute(TalbotCarpet), IsEmpty());
}

TEST_F(TalbotCarpetScreenTest, StartsNothingWhenEnteredWithAFullCarpetAndShowsNoProgressBar) {
    // The carpet grows to its last row, whose progress it does not hear, and is complete when entered again.
    fillCarpet(599);
    clickOn(named(controlName::TalbotCarpetOn));
    EXPECT_FALSE(calculation.progress(0.5)) << "the carpet shows no row's progress";
    ASSERT_TRUE(calculation.deliver(carpetRow(599), 0));
    report(controlName::MenuOn);
    calculationCalls.clear();
    clickOn(named(controlName::TalbotCarpetOn));
    EXPECT_EQ(scene->mode(), TalbotCarpet);
    scene->drawFrame();
    scene->drawFrame();
    EXPECT_THAT(calculationCalls, IsEmpty());
    EXPECT_EQ(talbotCarpet().count(), 600u);
    // The bar's place at the foot of the screen (0, 0, 512 x 10) stays black.
    int bar = 0;
    PixelFrame().extent([](const Pixel& p) { return !(p == Pixel{0, 0, 0}); }, {0, 0, 511, 9}, &bar);
    EXPECT_EQ(bar, 0) << "pixels of a progress bar under a complete carpet";
    talbotCarpet().waitForSaves();
}

// The rows of a chain, by their place in the carpet.
std::vector<std::uint32_t> rowsOf(const std::vector<CalculationJob>& chain, std::uint32_t first) {
    std::vector<std::uint32_t> rows;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        CalculationJob expected;
        setUpCarpetRowJob(expected, first + static_cast<std::uint32_t>(i));
        rows.push_back(chain[i].distance == expected.distance ? first + static_cast<std::uint32_t>(i) : 9999u);
    }
    return rows;
}

std::vector<std::uint32_t> rowsFrom(std::uint32_t first) {
    std::vector<std::uint32_t> rows;
    for (std::uint32_t i = first; i < 600; ++i) rows.push_back(i);
    return rows;
}

TEST_F(TalbotCarpetScreenTest, ChainsEveryMissingRowOnTheWorkerSoThatNoFrameStartsARow) {
    clickOn(named(controlName::TalbotCarpetOn));
    ASSERT_THAT(calculationCalls, ElementsAre("start"));
    ASSERT_EQ(calculation.chains.size(), 1u);
    EXPECT_EQ(rowsOf(calculation.chains[0].jobs, 0), rowsFrom(0)) << "rows 0 to 599 in order";
    for (std::uint32_t delivered = 1; delivered <= 2; ++delivered) {
        ASSERT_TRUE(calculation.deliver(test::deliveredRow(delivered), static_cast<int>(delivered - 1)));
        scene->drawFrame();
    }
    EXPECT_THAT(calculationCalls, ElementsAre("start")) << "the worker goes on to the next row by itself";
    EXPECT_EQ(talbotCarpet().count(), 2u);
}

TEST_F(TalbotCarpetScreenTest, ResumesAfterTheRowsPresentAndContinuesWhereItStoppedWhenEnteredAgain) {
    fillCarpet(250);
    clickOn(named(controlName::TalbotCarpetOn));
    ASSERT_THAT(calculationCalls, ElementsAre("start"));
    EXPECT_EQ(rowsOf(calculation.chains.back().jobs, 250), rowsFrom(250)) << "row 250 first, then every row after it";

    // Left with row 252 in progress: it is lost, the 252 rows stay, and the next visit starts at it.
    ASSERT_TRUE(calculation.deliver(test::deliveredRow(1), 0));
    ASSERT_TRUE(calculation.deliver(test::deliveredRow(2), 1));
    report(controlName::MenuOn);
    EXPECT_EQ(calculationCalls.back(), "stop");
    EXPECT_EQ(talbotCarpet().count(), 252u);
    calculationCalls.clear();
    report(controlName::TalbotCarpetOn);
    scene->drawFrame();
    EXPECT_THAT(calculationCalls, ElementsAre("start"));
    EXPECT_EQ(rowsOf(calculation.chains.back().jobs, 252), rowsFrom(252));
}

std::uint32_t storedCount(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char b[4] = {0, 0, 0, 0};
    if (!in.read(reinterpret_cast<char*>(b), 4)) return 0;
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

// wavecarpet, or another instance, saved more of the carpet meanwhile.
class TalbotCarpetScreenAdoption : public TalbotCarpetScreenTest,
                                   public ::testing::WithParamInterface<std::uint32_t> {};

// The save takes the file's further rows over and leaves the file as it is; the next frame starts the chain again at
// the first row the file lacks, which is filed after them.
TEST_P(TalbotCarpetScreenAdoption, TakesOverTheRowsTheFileHoldsBeyondItsOwnAndGoesOnAfterThem) {
    const std::uint32_t inFile = GetParam();
    auto prepared = std::make_unique<CarpetTable>();
    for (std::uint32_t i = 0; i < inFile; ++i) (*prepared)[i] = carpetRow(i);
    ASSERT_TRUE(saveCarpet("talbot_carpet.dat", inFile, *prepared).saved());
    fillCarpet(10);
    clickOn(named(controlName::TalbotCarpetOn));
    ASSERT_THAT(calculationCalls, ElementsAre("start"));
    ASSERT_TRUE(calculation.deliver(carpetRow(10), 0));
    const int wakesBefore = system.wakes.load();
    talbotCarpet().saveSoon();
    talbotCarpet().waitForSaves();
    EXPECT_EQ(talbotCarpet().count(), inFile);
    EXPECT_GT(system.wakes.load(), wakesBefore) << "the main loop is woken to show the rows taken over";
    EXPECT_EQ(storedCount("talbot_carpet.dat"), inFile) << "the file is left as it was";

    // A row of the old chain that the file had is not filed again.
    ASSERT_TRUE(calculation.deliver(carpetRow(11), 1));
    EXPECT_EQ(talbotCarpet().count(), inFile) << "the rows the file had are not filed again";

    // The frame woken by the save starts the chain again at the first row missing, or stops it on a full carpet.
    calculationCalls.clear();
    calculation.chains.clear();
    scene->drawFrame();
    if (inFile < kCarpetCapacity) {
        ASSERT_THAT(calculationCalls, ElementsAre("stop", "start"));
        ASSERT_EQ(calculation.chains.size(), 1u);
        EXPECT_EQ(calculation.chains[0].jobs.size(), kCarpetCapacity - inFile) << "one job for every row still missing";
        ASSERT_TRUE(calculation.deliver(carpetRow(inFile), 0));
        EXPECT_EQ(talbotCarpet().count(), inFile + 1) << "the first row the file lacks is filed";
    } else {
        EXPECT_THAT(calculationCalls, ElementsAre("stop")) << "nothing is left to compute";
    }
    calculationCalls.clear();
    scene->drawFrame();
    EXPECT_THAT(calculationCalls, ElementsAre()) << "a chain at its place is not started again";
    talbotCarpet().readPresent([&](const CarpetTable& rows, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) ASSERT_TRUE(rows[i] && isOwnTalbotRow(i, *rows[i])) << "row " << i;
    });
}

INSTANTIATE_TEST_SUITE_P(Table, TalbotCarpetScreenAdoption, ::testing::Values(40u, std::uint32_t(kCarpetCapacity)),
                         [](const auto& info) { return std::to_string(info.param) + "RowsInTheFile"; });

class TalbotCarpetScreenOnItsWorker : public TalbotCarpetScreenTest {
protected:
    bool realWorker() const override { return true; }
};

// The bar shows the carpet's rows, not a row's progress: while the carpet grows, the worker wakes the main loop (and
// so has the screen drawn again) once for each row delivered and for no progress step of a row.
TEST_F(TalbotCarpetScreenOnItsWorker, WakesTheMainLoopOnceARowWhileTheCarpetGrows) {
    scene->switchTo(TalbotCarpet);
    const auto growing = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (talbotCarpet().count() < 5 && std::chrono::steady_clock::now() < growing)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    scene->switchTo(Menu);
    ASSERT_GE(talbotCarpet().count(), 5u) << "the worker delivered too few rows";
    EXPECT_EQ(system.wakes.load(), static_cast<int>(talbotCarpet().count())) << "wakes for the rows delivered";
}

TEST_F(TalbotCarpetScreenTest, ComputesTheGratingsShareAndSeventeenBarsAroundSixteenSlits) {
    const double share = gratingShare(*test::deliveredRow(1));
    EXPECT_DOUBLE_EQ(share, 0.5) << "16 slits of period 4 um over 128 um";
    const auto bars = gratingBars(share);
    const double period = 0.5 / 16;
    EXPECT_DOUBLE_EQ(bars.front().x1, 0.25 - period / 3);
    EXPECT_DOUBLE_EQ(bars.front().x2, 0.25 + period / 3);
    EXPECT_DOUBLE_EQ(bars.back().x1, 0.75 - period / 3);
    EXPECT_DOUBLE_EQ(bars.back().x2, 0.75 + period / 3);
    for (std::size_t i = 0; i + 1 < bars.size(); ++i)
        EXPECT_NEAR(bars[i + 1].x1 - bars[i].x2, period / 3, 1e-15) << "slit " << i << " is a third of a period";
}

// Runs of pixels along a pixel row in [x0, x1] that the predicate accepts.
template <class Matches>
int runsAlong(const PixelFrame& frame, int y, int x0, int x1, Matches matches) {
    int runs = 0;
    bool inside = false;
    for (int x = x0; x <= x1; ++x) {
        const bool on = matches(frame.at(x, y));
        if (on && !inside) ++runs;
        inside = on;
    }
    return runs;
}

TEST_F(TalbotCarpetScreenTest, ShowsTheMarksButNoGratingAndNoValuesBeforeTheFirstRow) {
    scene->setMode(TalbotCarpet);
    scene->drawFrame();
    const PixelFrame frame;
    int axis = 0;
    frame.extent([](const Pixel& p) { return p.r > 150 && p.g == 0 && p.b == 0; }, {398, 80, 402, 680}, &axis);
    EXPECT_NEAR(axis, 2 * 600 * 11 / 21, 40) << "the dashed red axis, 2 pixels wide";
    int rightEdge = 0;
    frame.extent([](const Pixel& p) { return p.r == p.g && p.g == p.b && p.r > 60 && p.r < 140; }, {799, 80, 801, 679},
                 &rightEdge);
    EXPECT_GE(rightEdge, 590) << "the grey right edge";
    for (int v : {230, 380, 530}) {
        const Rect line = frame.extent([](const Pixel& p) { return p.r > 60 && p.g > 60; }, {0, v - 2, 790, v + 2});
        EXPECT_EQ(line.height, 1) << "one pixel row at height " << v;
        EXPECT_EQ(
            runsAlong(frame, static_cast<int>(line.y), 0, 799, [](const Pixel& p) { return p.r > 60 && p.g > 60; }), 11)
            << "dashes at height " << v;
    }
    int white = 0;
    frame.extent(test::whiteText, {0, 70, 800, 90}, &white);
    EXPECT_EQ(white, 0) << "no grating";
    frame.extent(test::whiteText, {0, 11, 880, 60}, &white);
    EXPECT_EQ(white, 0) << "no values on the bottom line";
}

TEST_F(TalbotCarpetScreenTest, DrawsTheGratingWithSixteenSlitsAndTicksAtTheirEdgesUnderTheCarpet) {
    fillCarpet(1);
    scene->setMode(TalbotCarpet);
    scene->drawFrame();
    const PixelFrame frame;
    // Along the grating's line the white of the screen and the bars is broken by the 16 slits.
    EXPECT_EQ(runsAlong(frame, 80, 0, 799, test::whiteText), 17);
    const Rect grating = frame.extent(test::whiteText, {0, 79, 799, 81});
    EXPECT_EQ(grating.x, 0);
    EXPECT_EQ(grating.width, 800) << "the opaque screen reaches both edges";
    // Above the line only the ticks at the 32 slit edges.
    EXPECT_EQ(runsAlong(frame, 85, 0, 799, test::whiteText), 32);
    const Rect ticks = frame.extent(test::whiteText, {0, 82, 799, 100});
    EXPECT_NEAR(ticks.x, 200 + 25.0 / 3, 2) << "the first slit's left edge";
    EXPECT_NEAR(ticks.x + ticks.width, 600 - 25.0 / 3, 2) << "the last slit's right edge";
    EXPECT_NEAR(ticks.y + ticks.height, 86, 1) << "ticks reach 6 pixels above the edge";
}

TEST_F(TalbotCarpetScreenTest, ReadsTheCarpetsOwnWavelengthPeriodAndTalbotDistanceOnTheBottomLine) {
    fillCarpet(3);
    scene->setMode(TalbotCarpet);
    scene->drawFrame();
    const PixelFrame frame;

    // What the bottom line should read, drawn alone by read-outs like the screen's.
    struct Reading {
        MeasuredValue* shown;
        double value; // shows as the expected number in the expected unit
        const char* text;
    };
    const ScreenView<TalbotCarpetScreen> s = screen();
    for (const Reading& r :
         {Reading{s.carpetWavelengthValue, 550e-9, "550.0 nm"}, Reading{s.carpetPeriodValue, 1.26e-3, "1.26 mm"},
          Reading{s.carpetTalbotLengthValue, 5.82, "5.82 m"}}) {
        EXPECT_EQ(test::readOutMismatches(frame, *r.shown, r.value), 0) << "the read-out shows " << r.text;
    }
    // The distance of the carpet itself, not a fixed 5.77.
    EXPECT_GT(test::readOutMismatches(frame, *s.carpetTalbotLengthValue, 5.77), 20);
}

TEST_F(TalbotCarpetScreenTest, DrawsAFullCarpetFromItsImageWithThePixelsOfOneCallPerPoint) {
    scene->setMode(TalbotCarpet);
    for (std::uint32_t samples : {800u, 512u, 1024u}) {
        SCOPED_TRACE(::testing::Message() << samples << " samples a row");
        // A full carpet of rows that differ everywhere.
        talbotCarpet().write([&](CarpetTable& rows, std::uint32_t& count) {
            for (std::uint32_t i = 0; i < 600; ++i) {
                auto row = test::deliveredRow(0);
                row->sampleCount = samples;
                for (std::uint32_t k = 0; k < samples; ++k) row->samples[k] = ((k * 13 + i * 7) % 17) / 16.0;
                rows[i] = std::move(row);
            }
            count = 600;
        });
        screen().picture.submission = PointSubmission::OneByOne;
        scene->drawFrame();
        const PixelFrame oneByOne;
        screen().picture.submission = PointSubmission::Image;
        scene->drawFrame();
        const PixelFrame image;
        EXPECT_TRUE(samePixels(image, oneByOne));
        int inImage = 0;
        for (std::uint32_t i = 0; i < 600; ++i) inImage += screen().picture.inImage(i) ? 1 : 0;
        EXPECT_EQ(inImage, 600) << "rows drawn from the image";
        int lit = 0;
        image.extent([](const Pixel& p) { return p.g > 0; }, {0, 90, 799, 679}, &lit);
        EXPECT_GT(lit, 590 * std::min(samples, 800u) * 15 / 17) << "the carpet is drawn";
    }
}

class TalbotCarpetScreenLayout : public test::SceneInBothEditions {};

TEST_P(TalbotCarpetScreenLayout, TextsStayInTheWindowApartAndClearOfTheCarpetAndItsProgressBar) {
    talbotCarpet().write([](CarpetTable& rows, std::uint32_t& count) {
        for (std::uint32_t i = 0; i < 600; ++i) rows[i] = test::deliveredRow(1);
        count = 600;
    });
    scene->setMode(TalbotCarpet);
    scene->drawFrame();
    const ScreenView<TalbotCarpetScreen> s = view<TalbotCarpetScreen>();
    std::vector<std::pair<const char*, Control*>> texts = {
        {"title", s.talbotCarpetTitleLabel},     {"subtitle", s.talbotCarpetSubtitleLabel},
        {"axis", s.talbotCarpetAxisLabel},       {"wavelength", s.carpetWavelengthValue},
        {"period", s.carpetPeriodValue},         {"z_T", s.carpetTalbotSymbol},
        {"z_T value", s.carpetTalbotLengthValue}};
    const char* tickNames[] = {"tick 0", "tick 0.5", "tick 1", "tick 1.5", "tick 2"};
    for (std::size_t i = 0; i < 5; ++i) texts.push_back({tickNames[i], s.talbotCarpetTicks[i]});
    test::expectInsideTheWindow(texts);
    // The shared button sits in the window's corner, its outline beyond the edges.
    texts.push_back({"Main menu", &scene->menuOnButton()});
    std::vector<PixelFrame> inks;
    for (const auto& [name, control] : texts) {
        const PixelFrame& ink = inks.emplace_back(test::drawnAlone(*control));
        int onCarpet = 0;
        ink.extent(test::isInk, {0, 80, 800, 680}, &onCarpet);
        EXPECT_EQ(onCarpet, 0) << name << " puts ink on the carpet";
        // The progress bar (0, 0, 512 x 10) stays clear of every text, the bottom read-outs among them.
        int onBar = 0;
        ink.extent(test::isInk, {0, 0, 511, 9}, &onBar);
        EXPECT_EQ(onBar, 0) << name << " puts ink on the progress bar";
    }
    test::expectApart(texts, inks);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, TalbotCarpetScreenLayout,
                         ::testing::Values(TextTable::English, TextTable::Russian),
                         test::SceneInBothEditions::editionName);

} // namespace
} // namespace wd
