#include "scene/SingleSlitScreen.h"

#include "tests/support/SceneFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wd {
namespace {

using ::testing::ElementsAre;

class TheSingleSlitScreen : public test::SceneTest {};

TEST_F(TheSingleSlitScreen, RoutesReleasesToMainMenuFirst) {
    ASSERT_FALSE(routeNames(SingleSlit).empty());
    EXPECT_EQ(routeNames(SingleSlit).front(), L"MenuOn");
}

TEST_F(TheSingleSlitScreen, StartsFromTheStartingValuesWithNoOldRowsWhenEntered) {
    scene->singleSlitRow = std::make_unique<IntensityRow>();
    scene->talbotRow = std::make_unique<IntensityRow>();
    scene->shadowRow = std::make_unique<IntensityRow>();
    scene->singleSlitScreen->showPlot = true;
    scene->singleSlitScreen->showSlit = true;
    clickOn(named(L"FresnelOn"));
    EXPECT_EQ(scene->mode, SingleSlit);
    EXPECT_THAT(calculationCalls, ElementsAre("start"));
    EXPECT_EQ(scene->singleSlitRow, nullptr);
    EXPECT_EQ(scene->talbotRow, nullptr);
    EXPECT_EQ(scene->shadowRow, nullptr);
    EXPECT_FALSE(scene->singleSlitScreen->showPlot);
    EXPECT_FALSE(scene->singleSlitScreen->showSlit);
    const double midpoint = (static_cast<double>(4e-7f) + static_cast<double>(7e-7f)) * 0.5;
    EXPECT_DOUBLE_EQ(scene->job.wavelength, midpoint);
    EXPECT_DOUBLE_EQ(scene->job.distance, static_cast<double>(1.0001e-5f));
    EXPECT_DOUBLE_EQ(scene->job.slitWidth, static_cast<double>(1e-5f));
    EXPECT_EQ(scene->job.sampleCount, 512u);
}

TEST_F(TheSingleSlitScreen, DrawsTheRowAsABandInItsLightWithTheSlitsEdgesWhenAskedFor) {
    // Bright on the left half of the screen, dark on the right; the slit spans the middle quarter.
    auto row = std::make_unique<IntensityRow>();
    row->sampleCount = 512;
    row->wavelength = 550e-9;
    row->screenWidth = 8e-5;
    row->slitWidth = 2e-5;
    for (std::uint32_t k = 0; k < 256; ++k) row->samples[k] = 1.0;
    scene->singleSlitRow = std::move(row);
    scene->mode = SingleSlit;

    struct Probe {
        const char* what;
        int x, y;
        test::OffscreenContext::Pixel expected;
    };
    const test::OffscreenContext::Pixel light{145, 255, 0}, dark{0, 0, 0}, edge{255, 255, 255};
    for (bool showSlit : {false, true}) {
        scene->singleSlitScreen->showSlit = showSlit;
        scene->drawFrame();
        // The band fills pixels 512 to 1024 across and 192 to 576 up; the edges lie at a quarter of its
        // width either side of its middle, x 704 and 832.
        const Probe probes[] = {{"bright half", 600, 300, light},
                                {"dark half", 900, 300, dark},
                                {"above the band", 600, 590, dark},
                                {"left of the band", 500, 300, dark},
                                {"left edge", 704, 300, showSlit ? edge : light},
                                {"right edge", 832, 300, showSlit ? edge : dark}};
        for (const Probe& p : probes) {
            const auto got = gl.at(p.x, p.y);
            EXPECT_TRUE(std::abs(got.r - p.expected.r) <= 1 && std::abs(got.g - p.expected.g) <= 1 &&
                        std::abs(got.b - p.expected.b) <= 1)
                << p.what << (showSlit ? " with" : " without") << " the slit at (" << p.x << ", " << p.y
                << "): expected " << p.expected.r << ", " << p.expected.g << ", " << p.expected.b << ", got " << got.r
                << ", " << got.g << ", " << got.b;
        }
    }
}

} // namespace
} // namespace wd
