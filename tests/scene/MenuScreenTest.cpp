#include "scene/MenuScreen.h"

#include "platform/KeyCodes.h"
#include "scene/ControlNames.h"
#include "tests/support/SceneFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wd {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MenuScreenTest : public test::SceneTest {};

TEST_F(MenuScreenTest, RoutesReleasesToItsSixButtonsInOrderAndKeysToNothing) {
    EXPECT_THAT(routeNames(Menu),
                ElementsAre(controlName::FresnelOn, controlName::TalbotEffectOn, controlName::TalbotCarpetOn,
                            controlName::DiffractionCarpetOn, controlName::Authors, controlName::Exit));
    EXPECT_THAT(scene->keyRoute(Menu), IsEmpty());
    for (std::uint32_t key : {vk::Digit0, vk::Enter, vk::FullStop, vk::Delete, vk::Escape}) scene->keyReleased(0, key);
    EXPECT_EQ(scene->mode(), Menu);
    EXPECT_THAT(calculationCalls, IsEmpty());
}

TEST_F(MenuScreenTest, SendsTheCloseRequestOnExitAndStartsNothing) {
    clickOn(named(controlName::Exit));
    EXPECT_EQ(std::count(system.calls.begin(), system.calls.end(), "sendCloseRequest"), 1);
    EXPECT_EQ(scene->mode(), Menu);
    EXPECT_THAT(calculationCalls, IsEmpty());
}

class MenuScreenLayout : public test::SceneInBothEditions {};

TEST_P(MenuScreenLayout, TextsAndButtonsStayOnScreenAndClearOfThePictures) {
    const ScreenView<MenuScreen> menu = view<MenuScreen>();
    const Letterhead& letterhead = scene->letterhead();
    test::expectInsideTheWindowAndClearOfThePictures({{"title", menu.titleLabel},
                                                      {"year", menu.yearLabel},
                                                      {"institution", letterhead.institutionLabel.get()},
                                                      {"series", letterhead.seriesLabel.get()},
                                                      {"course", letterhead.courseLabel.get()},
                                                      {"left faculty", letterhead.leftFacultyLabel.get()},
                                                      {"right faculty", letterhead.rightFacultyLabel.get()},
                                                      {"FresnelOn", menu.fresnelOnButton},
                                                      {"TalbotEffectOn", menu.talbotEffectOnButton},
                                                      {"TalbotCarpetOn", menu.talbotCarpetOnButton},
                                                      {"DiffractionCarpetOn", menu.diffractionCarpetOnButton},
                                                      {"Authors", menu.authorsButton},
                                                      {"Exit", menu.exitButton}},
                                                     {letterhead.leftLogoImage.get(), letterhead.rightLogoImage.get()});
}

INSTANTIATE_TEST_SUITE_P(BothEditions, MenuScreenLayout, ::testing::Values(TextTable::English, TextTable::Russian),
                         test::SceneInBothEditions::editionName);

} // namespace
} // namespace wd
