#include "scene/TalbotEffectScreen.h"

#include "tests/support/SceneFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wd {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TheTalbotScreen : public test::SceneTest {};

TEST_F(TheTalbotScreen, RoutesReleasesToMainMenuFirst) {
    ASSERT_FALSE(routeNames(TalbotEffect).empty());
    EXPECT_EQ(routeNames(TalbotEffect).front(), L"MenuOn");
}

TEST_F(TheTalbotScreen, AsksForTheShadowOfOneTalbotDistanceInTheNearFieldWhenEntered) {
    scene->talbotEffectScreen->farField = true;
    scene->talbotEffectScreen->shadowIsFarField = true;
    scene->talbotRow = std::make_unique<IntensityRow>();
    clickOn(named(L"TalbotEffectOn"));
    EXPECT_EQ(scene->mode, TalbotEffect);
    EXPECT_THAT(calculationCalls, ElementsAre("start"));
    EXPECT_TRUE(scene->shadowWanted);
    EXPECT_FALSE(scene->talbotEffectScreen->farField);
    EXPECT_FALSE(scene->talbotEffectScreen->shadowIsFarField);
    EXPECT_EQ(scene->talbotRow, nullptr);
    const double d = static_cast<double>(8e-6f);
    const double midpoint = (static_cast<double>(4e-7f) + static_cast<double>(7e-7f)) * 0.5;
    EXPECT_DOUBLE_EQ(scene->job.distance, 2 * d * d / midpoint);
    EXPECT_EQ(scene->job.slitCount, 8u);
    EXPECT_EQ(scene->job.geometric, 0);
}

TEST_F(TheTalbotScreen, StartsTheShadowAtTheFrameAfterTheDiffractionRowOnceTheWorkerHasEnded) {
    for (bool farField : {false, true}) {
        SCOPED_TRACE(farField ? "far field" : "near field");
        calculationCalls.clear();
        scene->mode = TalbotEffect;
        scene->talbotEffectScreen->farField = farField;
        scene->talbotEffectScreen->shadowIsFarField = false;
        scene->job.geometric = 0;

        scene->drawFrame();
        EXPECT_THAT(calculationCalls, IsEmpty()) << "no row has asked for its shadow";

        scene->shadowWanted = true;
        scene->rowComputed(test::deliveredRow(1), 0);
        scene->drawFrame();
        EXPECT_THAT(calculationCalls, ElementsAre("wait", "start"));
        EXPECT_EQ(scene->job.geometric, 1);
        EXPECT_TRUE(scene->shadowPending) << "the next row is the shadow";
        EXPECT_FALSE(scene->shadowDue);
        EXPECT_EQ(scene->talbotEffectScreen->shadowIsFarField, farField);

        scene->drawFrame();
        EXPECT_EQ(calculationCalls.size(), 2u) << "one shadow per diffraction row";
        scene->rowComputed(test::deliveredRow(2), 0);
        ASSERT_NE(scene->shadowRow, nullptr);
        EXPECT_EQ(scene->shadowRow->samples[0], 2);
        EXPECT_EQ(scene->talbotRow->samples[0], 1);
    }
}

TEST_F(TheTalbotScreen, ShowsTheGratingInTheFarFieldAsOneCentralLineInTheLightsColour) {
    // Both rows bright everywhere: in the near field the grating band is lit across its width.
    auto bright = [] {
        auto row = std::make_unique<IntensityRow>();
        row->sampleCount = 512;
        row->wavelength = 550e-9;
        for (std::uint32_t k = 0; k < 512; ++k) row->samples[k] = 1.0;
        return row;
    };
    scene->talbotRow = bright();
    scene->shadowRow = bright();
    scene->mode = TalbotEffect;
    const test::OffscreenContext::Pixel light{145, 255, 0};
    auto isLight = [&](int x, int y) {
        const auto p = gl.at(x, y);
        return std::abs(p.r - light.r) <= 1 && std::abs(p.g - light.g) <= 1 && std::abs(p.b - light.b) <= 1;
    };
    // The grating band spans 444 to 636 up; 600 is above the axis mark between the two bands.
    for (bool farField : {false, true}) {
        scene->talbotEffectScreen->shadowIsFarField = farField;
        scene->drawFrame();
        int lit = 0;
        for (int x = 512; x < 1024; ++x) lit += isLight(x, 600) ? 1 : 0;
        if (farField) {
            EXPECT_GE(lit, 1) << "the central line";
            EXPECT_LE(lit, 2) << "only the central line";
            EXPECT_TRUE(isLight(767, 600) || isLight(768, 600)) << "the line lies on the axis";
        } else {
            EXPECT_GE(lit, 510) << "the near-field grating band";
        }
        EXPECT_TRUE(isLight(600, 300)) << "the observation band is drawn either way";
    }
}

} // namespace
} // namespace wd
