/*
 * Drives the authors screen through the whole scene: clicks go to controls found by name, and the
 * tests then look at the mode shown and at the recorded calculation calls. One fixture starts the
 * scene with a picture file absent, and another repeats the layout check for each text table.
 */
#include "scene/AuthorsScreen.h"

#include "scene/ControlNames.h"
#include "scene/MenuScreen.h"
#include "tests/support/SceneFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wd {
namespace {

using enum ScreenMode;

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AuthorsScreenTest : public test::SceneTest {};

TEST_F(AuthorsScreenTest, RoutesReleasesToMainMenuAloneAndKeysToNothing) {
    EXPECT_THAT(routeNames(Authors), ElementsAre(controlName::MenuOn));
    EXPECT_THAT(scene->keyRoute(Authors), IsEmpty());
}

TEST_F(AuthorsScreenTest, EnteringAndLeavingItTouchesNoCalculation) {
    clickOn(named(controlName::Authors));
    EXPECT_EQ(scene->mode(), Authors);
    // A frame can start a calculation by itself, as the Talbot screen's shadow does, so one is
    // drawn before the calls are checked.
    scene->drawFrame();
    clickOn(named(controlName::MenuOn));
    EXPECT_EQ(scene->mode(), Menu);
    EXPECT_THAT(calculationCalls, IsEmpty());
}

// Unlike a missing bold font, which ends the start with status 1, a missing picture only raises a
// message box, and the scene goes on.
class AuthorsScreenWithoutAPicture : public test::SceneTest {
    std::vector<std::string> missing() const override { return {"physics_3.bmp"}; }
};

TEST_F(AuthorsScreenWithoutAPicture, ReportsItAndStillWorks) {
    // An assertion, because the lines below index the first box. The box is there before any
    // click, so it comes from the scene's start.
    ASSERT_EQ(system.boxes.size(), 1u);
    EXPECT_EQ(system.boxes[0].title, "Error");
    EXPECT_EQ(system.boxes[0].text, "Failed to open DIB file physics_3.bmp.\n");
    clickOn(named(controlName::Authors));
    scene->drawFrame();
    EXPECT_EQ(scene->mode(), Authors);
    clickOn(named(controlName::MenuOn));
    EXPECT_EQ(scene->mode(), Menu);
}

class AuthorsScreenLayout : public test::SceneInBothEditions {};

// The lists are written by hand, so a label or picture added to the screen is checked only once it
// is added here too. The letterhead's controls are held by smart pointers and only lent to the
// check.
TEST_P(AuthorsScreenLayout, TextsStayOnScreenAndClearOfThePictures) {
    const ScreenView<AuthorsScreen> authors = view<AuthorsScreen>();
    const Letterhead& letterhead = scene->letterhead();
    test::expectInsideTheWindowAndClearOfThePictures({{"institution", letterhead.institutionLabel.get()},
                                                      {"series", letterhead.seriesLabel.get()},
                                                      {"course", letterhead.courseLabel.get()},
                                                      {"left faculty", letterhead.leftFacultyLabel.get()},
                                                      {"right faculty", letterhead.rightFacultyLabel.get()},
                                                      {"lecturers", authors.lecturersLabel},
                                                      {"right author", authors.rightAuthorLabel},
                                                      {"left author", authors.leftAuthorLabel},
                                                      {"authors title", authors.authorsTitleLabel},
                                                      {"authors heading", authors.authorsHeadingLabel},
                                                      {"MenuOn", &scene->menuOnButton()}},
                                                     {letterhead.leftLogoImage.get(), letterhead.rightLogoImage.get(),
                                                      authors.leftAuthorImage, authors.rightAuthorImage});
}

// Texts differ in length between the languages, so a label that fits in one may run into a picture
// in the other.
INSTANTIATE_TEST_SUITE_P(BothEditions, AuthorsScreenLayout, ::testing::Values(TextTable::English, TextTable::Russian),
                         test::SceneInBothEditions::editionName);

} // namespace
} // namespace wd
