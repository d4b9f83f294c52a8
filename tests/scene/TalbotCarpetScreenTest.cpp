#include "scene/TalbotCarpetScreen.h"

#include "tests/support/SceneFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wd {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TheTalbotCarpetScreen : public test::SceneTest {};

TEST_F(TheTalbotCarpetScreen, RoutesReleasesToMainMenuAloneAndKeysToNothing) {
    EXPECT_THAT(routeNames(TalbotCarpet), ElementsAre(L"MenuOn"));
    EXPECT_THAT(scene->keyRoute(TalbotCarpet), IsEmpty());
}

TEST_F(TheTalbotCarpetScreen, StartsNothingWhenEnteredWithAFullCarpet) {
    scene->talbotCarpetCount = 600;
    scene->carpetRowDue = true;
    clickOn(named(L"TalbotCarpetOn"));
    EXPECT_EQ(scene->mode, TalbotCarpet);
    EXPECT_THAT(calculationCalls, IsEmpty());
    EXPECT_FALSE(scene->carpetRowDue);
}

TEST_F(TheTalbotCarpetScreen, StartsTheNextRowAtTheFrameAfterADelivery) {
    clickOn(named(L"TalbotCarpetOn"));
    ASSERT_THAT(calculationCalls, ElementsAre("start"));
    scene->drawFrame();
    EXPECT_EQ(calculationCalls.size(), 1u) << "no row delivered yet";

    for (std::uint32_t delivered = 1; delivered <= 2; ++delivered) {
        scene->rowComputed(test::deliveredRow(delivered), 0);
        scene->drawFrame();
        EXPECT_EQ(calculationCalls.size(), 1u + delivered) << "after row " << delivered;
        EXPECT_FALSE(scene->carpetRowDue);
        CalculationJob expected(nullptr, 0, 0, 0, 0);
        setUpCarpetRowJob(expected, delivered);
        EXPECT_DOUBLE_EQ(scene->job.distance, expected.distance) << "the job is for row " << delivered;
    }
}

} // namespace
} // namespace wd
