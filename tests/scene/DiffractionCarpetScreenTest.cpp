#include "scene/DiffractionCarpetScreen.h"

#include "tests/support/SceneFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wd {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TheDiffractionCarpetScreen : public test::SceneTest {};

TEST_F(TheDiffractionCarpetScreen, RoutesReleasesToMainMenuAloneAndKeysToNothing) {
    EXPECT_THAT(routeNames(DiffractionCarpet), ElementsAre(L"MenuOn"));
    EXPECT_THAT(scene->keyRoute(DiffractionCarpet), IsEmpty());
}

TEST_F(TheDiffractionCarpetScreen, ComputesNothingAndChangesNeitherCarpetWhileShown) {
    const std::uint32_t talbotRows = scene->talbotCarpetCount;
    const std::uint32_t diffractionRows = scene->diffractionCarpetCount;
    scene->carpetRowDue = true;
    clickOn(named(L"DiffractionCarpetOn"));
    EXPECT_EQ(scene->mode, DiffractionCarpet);
    scene->drawFrame();
    scene->drawFrame();
    EXPECT_THAT(calculationCalls, IsEmpty());
    EXPECT_EQ(scene->talbotCarpetCount, talbotRows);
    EXPECT_EQ(scene->diffractionCarpetCount, diffractionRows);
    EXPECT_TRUE(scene->carpetRowDue) << "the Talbot carpet's next row waits for its own screen";
}

} // namespace
} // namespace wd
