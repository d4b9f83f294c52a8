/*
 * Checks the menu's routes, buttons and layout against the tables that describe them: expected
 * names, places and captions are looked up through screenTable, menuAnchor and TextTable. Clicks
 * and key releases are sent in, and the tests then read the scene's mode and the calls recorded by
 * the fixture to see what they set off. The last suite gathers the areas of the texts and buttons
 * in two languages and checks that they stay in the window, apart from each other and off the
 * pictures.
 */
#include "scene/MenuScreen.h"

#include "platform/KeyCodes.h"
#include "scene/ControlNames.h"
#include "scene/ScreenTable.h"
#include "tests/support/SceneFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wd {
namespace {

using enum ScreenMode;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class MenuScreenTest : public test::SceneTest {};

TEST_F(MenuScreenTest, RoutesReleasesToTheButtonOfEveryScreenItOpensInTheOrderOfTheTableThenCloseAndKeysToNothing) {
    std::vector<std::wstring> expected;
    for (const ScreenLine& line : screenTable())
        if (line.button) expected.push_back(line.button->controlName);
    expected.push_back(controlName::Exit);
    // ElementsAreArray compares both order and count, so a missing, extra or swapped route fails,
    // as does an Exit that is not last.
    EXPECT_THAT(routeNames(Menu), ElementsAreArray(expected));
    EXPECT_THAT(scene->keyRoute(Menu), IsEmpty());
    // The key route is empty, so none of these releases may change the mode or start a
    // calculation.
    for (std::uint32_t key : {vk::Digit0, vk::Enter, vk::FullStop, vk::Delete, vk::Escape}) scene->keyReleased(0, key);
    EXPECT_EQ(scene->mode(), Menu);
    EXPECT_THAT(calculationCalls, IsEmpty());
}

TEST_F(MenuScreenTest, EachButtonStandsAtItsPlaceWithItsCaptionAndOpensItsScreenWhenClicked) {
    const ScreenView<MenuScreen> menu = view<MenuScreen>();
    // The menu's own table line has no button, hence one fewer than the lines. The loop below
    // dereferences the button of each screen it meets, so a screen without one must not appear in
    // screenButtons.
    ASSERT_EQ(menu.screenButtons.size(), screenTable().size() - 1) << "one button for every screen but the menu";
    for (const auto& [opens, button] : menu.screenButtons) {
        SCOPED_TRACE(::testing::Message() << "the button of " << opens);
        const MenuButton& expected = *screenLine(opens)->button;
        const MenuAnchor at = menuAnchor(expected.place, 1024, 768);
        EXPECT_EQ(button->x, at.x);
        EXPECT_EQ(button->y, at.y);
        EXPECT_EQ(button->horizontalAnchor, at.horizontal);
        EXPECT_EQ(button->verticalAnchor, at.vertical);
        EXPECT_EQ(button->name, expected.controlName);
        EXPECT_EQ(button->caption.text, TextTable::instance().getText(expected.caption));
        // The click of the previous round left the scene on another screen, so the menu is set
        // again before each click.
        scene->setMode(Menu);
        clickOn(*button);
        EXPECT_EQ(scene->mode(), opens);
    }
}

TEST_F(MenuScreenTest, SendsTheCloseRequestOnExitAndStartsNothing) {
    const ScreenView<MenuScreen> menu = view<MenuScreen>();
    const MenuAnchor at = menuAnchor(kClosePlace, 1024, 768);
    EXPECT_EQ(menu.exitButton->x, at.x);
    EXPECT_EQ(menu.exitButton->y, at.y);
    EXPECT_EQ(menu.exitButton->caption.text, L"Close");
    clickOn(named(controlName::Exit));
    // One click must send exactly one request, and the mode stays Menu because the button opens no
    // screen.
    EXPECT_EQ(std::count(system.calls.begin(), system.calls.end(), "sendCloseRequest"), 1);
    EXPECT_EQ(scene->mode(), Menu);
    EXPECT_THAT(calculationCalls, IsEmpty());
}

// Runs once for each language, since captions of another length can change the bounds being
// compared.
class MenuScreenLayout : public test::SceneInBothEditions {};

TEST_P(MenuScreenLayout, TextsAndButtonsStayOnScreenApartFromEachOtherAndClearOfThePictures) {
    const ScreenView<MenuScreen> menu = view<MenuScreen>();
    const Letterhead& letterhead = scene->letterhead();
    std::vector<std::pair<const char*, Control*>> shown{{"title", menu.titleLabel},
                                                        {"year", menu.yearLabel},
                                                        {"institution", letterhead.institutionLabel.get()},
                                                        {"series", letterhead.seriesLabel.get()},
                                                        {"course", letterhead.courseLabel.get()},
                                                        {"left faculty", letterhead.leftFacultyLabel.get()},
                                                        {"right faculty", letterhead.rightFacultyLabel.get()},
                                                        {"Exit", menu.exitButton}};
    for (const auto& [opens, button] : menu.screenButtons) shown.push_back({screenLine(opens)->name, button});
    test::expectInsideTheWindowAndClearOfThePictures(shown,
                                                     {letterhead.leftLogoImage.get(), letterhead.rightLogoImage.get()});
    // The check above sets the controls against the two pictures; this one sets their bounds
    // against each other.
    test::ShownAreas areas;
    for (const auto& [what, control] : shown) areas.push_back({what, control->bounds()});
    test::expectInsideTheWindowAndApart(areas);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, MenuScreenLayout, ::testing::Values(TextTable::English, TextTable::Russian),
                         test::SceneInBothEditions::editionName);

} // namespace
} // namespace wd
