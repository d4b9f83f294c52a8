/*
 * Drives the running program with clicks and typed numbers on the Talbot screen and judges it by
 * screenshots alone. The fixture starts from the menu and waits for the near field. After that,
 * the tests act, wait until a picture meets a condition, keep it in the shared screenshot and read
 * lines and texts from it. The number of grating lines tells the states apart: eight at the start,
 * one in the far field.
 */
#include "tests/gui/GuiHarness.h"
#include "tests/gui/ScreenProbes.h"
#include "tests/gui/ScreenText.h"

#include <gtest/gtest.h>

#include <vector>

namespace wd::gui {
namespace {

using namespace talbot;

// The button's caption is black on its light fill.
Ink inkOf(const Area& a) { return &a == &button ? Ink::Dark : Ink::Light; }

// The ink is chosen by the area's address, so the button's area must be passed as the object
// itself; a copy with equal coordinates would be searched for light text.
TextMatch in(const Screenshot& shot, const std::wstring& text, const Area& a) {
    return findText(shot, text, a.x0, a.y0, a.x1, a.y1, inkOf(a));
}

void expectText(const Screenshot& shot, const std::wstring& text, const Area& a, const char* what) {
    const Reading r = readText(shot, text, a.x0, a.y0, a.x1, a.y1, inkOf(a));
    EXPECT_TRUE(r.shown) << what << ": not read, " << describe(r, text);
}

// The caption names the zone the button leads to, not the one on show: this one stands in the near
// field, the other in the far field.
const std::wstring toFraunhofer = L"Transition to the zone of Fraunhofer diffraction";
const std::wstring toFresnel = L"Transition to the zone of Fresnel diffraction";

class TalbotScreenRun : public ::testing::Test {
protected:
    // A fatal failure here keeps the test's body from running.
    void SetUp() override {
        ASSERT_TRUE(run.waitForMenu()) << run.programOutput();
        clickOn(run, menuButton(ScreenMode::TalbotEffect));
        shot = run.waitForScreen([](const Screenshot& s) { return gratingLines(s).size() == 8 && rowShown(s); });
    }
    // Reads the stored screenshot and takes no new one, so the caller must have refreshed it. The
    // 23.3 is rounded: a hundred times the distance reads 2327.3, not 2330.
    void expectNearFieldAtOneTalbotDistance(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(gratingLines(shot).size(), 8u) << "the grating's eight slits at x " << listed(gratingLines(shot));
        expectText(shot, L"1.00", multiple, "one Talbot distance");
        expectText(shot, L"23.3", distance, "the distance shown");
        expectText(shot, toFraunhofer, button, "the button's caption");
    }
    void type(int x, int y, const std::vector<std::string>& keys) { typeInto(run, x, y, keys); }
    // Switches with the button and waits for the whole new picture: the far field's one central line, or
    // the grating image of the starting eight slits once its shadow row has arrived.
    void toggleField(bool far) {
        // The click only toggles, so the argument must name the field not yet shown.
        clickOn(run, gratingDiffractionButton);
        shot = run.waitForScreen([far](const Screenshot& s) {
            return gratingLines(s).size() == (far ? 1u : 8u) &&
                   in(s, far ? toFresnel : toFraunhofer, button).score >= 0.9;
        });
    }

    // The program is built on this server, so the server must be declared first; it is then also
    // destroyed last.
    XServer x;
    ProgramRun run{x};
    Screenshot shot;
};

TEST_F(TalbotScreenRun, ShowsEightSlitsAtOneTalbotDistanceWhenEntered) {
    shot.savePng(run.folder().parent_path() / "talbot.png");
    expectNearFieldAtOneTalbotDistance("entered");
    expectText(shot, L"8", slitCount, "the slit count");
}

TEST_F(TalbotScreenRun, SwitchesToOneHundredTalbotDistancesWithOneCentralLineAndBackToExactlyOne) {
    toggleField(true);
    const std::vector<int> lines = gratingLines(shot);
    ASSERT_EQ(lines.size(), 1u) << "one central line, lines at x " << listed(lines);
    EXPECT_NEAR(lines[0], 768, 1);
    expectText(shot, L"100.00", multiple, "100 Talbot distances");
    expectText(shot, L"2327.3", distance, "the far-field distance");
    expectText(shot, toFresnel, button, "the button's other caption");

    toggleField(false);
    expectNearFieldAtOneTalbotDistance("back in the near field");
}

TEST_F(TalbotScreenRun, CountsTenSlitsForAPeriodOf190mmShown) {
    type(208, 348, {"1", "period", "9", "0"});
    // The start shows eight lines, so ten cannot come from the picture before the typing.
    shot = run.waitForScreen([](const Screenshot& s) { return gratingLines(s).size() == 10; });
    expectText(shot, L"1.90", {170, 328, 300, 372}, "the period typed");
    expectText(shot, L"10", slitCount, "the slit count");
    EXPECT_EQ(gratingLines(shot).size(), 10u) << "the grating's slits at x " << listed(gratingLines(shot));
}

TEST_F(TalbotScreenRun, ReturnsToTheNearFieldWhenTheDistanceSliderIsUsedInTheFarField) {
    toggleField(true);
    ASSERT_EQ(gratingLines(shot).size(), 1u);
    clickOn(run, talbotDistanceBarMiddle);
    // Any count above one proves the far field was left; the slider's middle need not give the
    // starting eight.
    shot = run.waitForScreen([](const Screenshot& s) { return gratingLines(s).size() > 1; });
    EXPECT_GT(gratingLines(shot).size(), 1u) << "the grating's image again, lines at x " << listed(gratingLines(shot));
    expectText(shot, toFraunhofer, button, "the near field's caption");
    EXPECT_LT(in(shot, L"100.00", multiple).score, shownScore) << "no longer 100 Talbot distances";
}

} // namespace
} // namespace wd::gui
