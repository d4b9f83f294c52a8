/*
 * Works the single-slit screen by mouse and keyboard and reads the results back from screenshots:
 * numbers through readText, the light's colour from the band's brightest pixel, the curve and slit
 * edges from pixel probes. The fixture enters the screen before a test begins and leaves its first
 * screenshot in shot. From there a test gives an input, waits for a screenshot that shows its
 * effect, stores it in shot and checks that, so a check placed before the wait would judge the
 * earlier screen.
 */
#include "tests/gui/GuiHarness.h"
#include "tests/gui/ScreenProbes.h"
#include "tests/gui/ScreenText.h"

#include <gtest/gtest.h>

namespace wd::gui {
namespace {

using namespace singleSlit;

// Ignores the area: the texts these tests read are all taken as light ink, and a dark caption
// would need its own case here.
Ink inkOf(const Area&) { return Ink::Light; }

// Does not stop the test when a text is missing, so the remaining values are still reported, with
// the scores in the message.
void expectText(const Screenshot& shot, const std::wstring& text, const Area& a, const char* what) {
    const Reading r = readText(shot, text, a.x0, a.y0, a.x1, a.y1, inkOf(a));
    EXPECT_TRUE(r.shown) << what << ": not read, " << describe(r, text);
}

class SingleSlitScreenRun : public ::testing::Test {
protected:
    // If an assertion fails here or in enter(), GoogleTest skips the test body, so no test starts
    // without a band in shot.
    void SetUp() override {
        ASSERT_TRUE(run.waitForMenu()) << run.programOutput();
        enter();
    }
    // Needs the menu on display, since it clicks a menu button; the last test therefore waits for
    // the menu before calling it again.
    void enter() {
        clickOn(run, menuButton(ScreenMode::SingleSlit));
        shot = run.waitForScreen(bandShown);
        ASSERT_TRUE(bandShown(shot)) << "no band after entering";
    }
    void type(int x, int y, const std::vector<std::string>& keys) { typeInto(run, x, y, keys); }

    // The display is declared before the program: members are built in this order and destroyed in
    // reverse, so the program's run ends while its X server still exists.
    XServer x;
    ProgramRun run{x};
    Screenshot shot;
};

TEST_F(SingleSlitScreenRun, ShowsTheStartingSetUpItsZonesAndRegimeAndTheBandInTheLightOf550nm) {
    shot.savePng(run.folder().parent_path() / "single-slit.png");
    expectText(shot, L"1.0", distanceValue, "distance");
    expectText(shot, L"550", wavelengthValue, "wavelength");
    expectText(shot, L"3.2", slitWidthValue, "slit width");
    expectText(shot, L"4.54", zoneNumber, "zone number");
    expectText(shot, L"Fresnel diffraction", regime, "regime");
    // 550 nm is (0.569, 1, 0).
    const Screenshot::Pixel p = brightest(shot);
    // The brightest pixel stands for the light at full intensity: 0.569 times 255 is 145.1, hence
    // 145.
    EXPECT_TRUE(near(p, {145, 255, 0})) << "the band's brightest pixel: expected rgb(145, 255, 0), got " << describe(p);
}

TEST_F(SingleSlitScreenRun, MovesTheWavelengthBy3nmPerArrowClickAndTakesTypedNumbersInTheirUnitWithinTheRange) {
    clickOn(run, singleSlitWavelengthRightArrow);
    shot = run.waitForScreen(
        showsText(L"553", wavelengthValue.x0, wavelengthValue.y0, wavelengthValue.x1, wavelengthValue.y1));
    expectText(shot, L"553", wavelengthValue, "one click on the right arrow");

    type(180, 500, {"6", "0", "0"});
    // Waits for the band's colour instead of the number, because the row has to be computed and
    // can appear after the number has changed.
    shot = run.waitForScreen([](const Screenshot& s) { return near(brightest(s), {255, 176, 0}); });
    expectText(shot, L"600", wavelengthValue, "600 typed");
    EXPECT_TRUE(near(brightest(shot), {255, 176, 0}))
        << "the band in the light of 600 nm, rgb(255, 176, 0): got " << describe(brightest(shot));

    // A number above the range is taken as its upper end, 700 nm, and the wavelength stays there
    // for the distance step below.
    type(180, 500, {"8", "0", "0"});
    shot = run.waitForScreen([](const Screenshot& s) { return near(brightest(s), {255, 0, 0}); });
    expectText(shot, L"700", wavelengthValue, "800 typed, beyond the range");
    EXPECT_TRUE(near(brightest(shot), {255, 0, 0}))
        << "the band in the light of 700 nm: got " << describe(brightest(shot));

    // The distance box reads metres: at 5 m the 3.2 mm slit spans 0.71 zones in red light.
    type(290, 650, {"5"});
    // The zone number falls with distance times wavelength: 4.54 at 1 m and 550 nm becomes 4.54 *
    // 550 / (700 * 5) = 0.71.
    shot = run.waitForScreen(showsText(L"0.71", zoneNumber.x0, zoneNumber.y0, zoneNumber.x1, zoneNumber.y1));
    expectText(shot, L"5.0", distanceValue, "5 typed into the distance");
    expectText(shot, L"0.71", zoneNumber, "zone number at 5 m");
}

// The keypad's digits and decimal key type like the main keys, and its Enter commits like Return.
TEST_F(SingleSlitScreenRun, TypesTheKeypadsDigitsAndDecimalKeyInAValueBoxAndCommitsOnTheKeypadsEnter) {
    clickOn(run, singleSlitWavelengthBox);
    // The decimal key matters as much as the digits: without it the box would read 61070, far
    // beyond the range.
    run.keys({"6", "KP_1", "0", "KP_Decimal", "KP_7", "0", "KP_Enter"});
    // "610.70" is 610.7 nm, which the box shows as 611; without the keypad's keys it would be 600.
    shot = run.waitForScreen(
        showsText(L"611", wavelengthValue.x0, wavelengthValue.y0, wavelengthValue.x1, wavelengthValue.y1));
    expectText(shot, L"611", wavelengthValue, "610.70 typed on both keyboards");
}

TEST_F(SingleSlitScreenRun, ShowsAndHidesTheCurveAndTheEdgesOverTheSameBandAndForgetsThemWhenEnteredAgain) {
    ASSERT_EQ(curvePixels(shot), 0);
    // The slit covers an eighth of the screen around its middle: its edges at x 736 and 800.
    ASSERT_FALSE(edgeAt(shot, 736));
    // A point of the band left of the slit's edges, kept to compare the band before and after the
    // overlays are drawn.
    const Screenshot::Pixel before = shot.at(600, 300);

    clickOn(run, intensityDistributionBox);
    shot = run.waitForScreen([](const Screenshot& s) { return curvePixels(s) > 100; });
    EXPECT_GT(curvePixels(shot), 100) << "the curve over the band";
    clickOn(run, slitBox);
    // Waits for both edges at once, so a screenshot with only one of them is not taken for the
    // result.
    shot = run.waitForScreen([](const Screenshot& s) { return edgeAt(s, 736) && edgeAt(s, 800); });
    EXPECT_TRUE(edgeAt(shot, 736)) << "the left edge";
    EXPECT_TRUE(edgeAt(shot, 800)) << "the right edge";
    EXPECT_GT(curvePixels(shot), 100) << "the curve stays";
    // Tolerance 0: the overlays may not alter the band's colour here even by one step.
    EXPECT_TRUE(near(shot.at(600, 300), before, 0))
        << "the band is the same row: " << describe(before) << " before, " << describe(shot.at(600, 300)) << " after";

    // A second click on the same box switches the curve off, and the edges have to stay, since the
    // two switches are independent.
    clickOn(run, intensityDistributionBox);
    shot = run.waitForScreen([](const Screenshot& s) { return curvePixels(s) == 0; });
    EXPECT_EQ(curvePixels(shot), 0) << "the curve hidden";
    EXPECT_TRUE(edgeAt(shot, 736)) << "the edges stay";

    // Away and back: the starting values again, both switches off. Each step is waited for, so what the
    // screen shows afterwards cannot be the screen before it.
    clickOn(run, singleSlitWavelengthRightArrow);
    shot = run.waitForScreen(
        showsText(L"553", wavelengthValue.x0, wavelengthValue.y0, wavelengthValue.x1, wavelengthValue.y1));
    expectText(shot, L"553", wavelengthValue, "the wavelength changed before leaving");
    clickOn(run, menuOnButton);
    ASSERT_TRUE(showsMenu(run.waitForScreen(showsMenu))) << "the menu after \"Main menu\"";
    enter();
    // The wavelength was left at 553, so reading 550 now shows that entering restored it.
    shot = run.waitForScreen(
        showsText(L"550", wavelengthValue.x0, wavelengthValue.y0, wavelengthValue.x1, wavelengthValue.y1));
    expectText(shot, L"550", wavelengthValue, "the starting wavelength");
    expectText(shot, L"4.54", zoneNumber, "the starting zone number");
    EXPECT_EQ(curvePixels(shot), 0) << "the curve is off";
    EXPECT_FALSE(edgeAt(shot, 736)) << "the edges are off";
    // A crossed box would be almost white at this point; the tolerance of 40 also catches a
    // slightly greyed stroke.
    EXPECT_FALSE(near(shot.at(401, 101), {255, 255, 255}, 40)) << "the box is not crossed";
}

} // namespace
} // namespace wd::gui
