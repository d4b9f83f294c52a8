#include "tests/gui/GuiHarness.h"
#include "tests/gui/ScreenText.h"

#include <gtest/gtest.h>

namespace wd::gui {
namespace {

// Where the screen shows what, in the drawing space (origin lower left).
struct Area {
    int x0, y0, x1, y1;
};
const Area distanceValue{200, 630, 420, 672}, wavelengthValue{140, 480, 320, 522}, slitWidthValue{110, 330, 300, 372};
const Area zoneNumber{250, 196, 420, 236}, regime{10, 146, 320, 186};
const Area band{512, 192, 1023, 575};

// The brightest pixel of the band and how many of its pixels are lit at all.
Screenshot::Pixel brightest(const Screenshot& shot, int* lit = nullptr) {
    Screenshot::Pixel best{0, 0, 0};
    int n = 0;
    for (int y = band.y0 + 20; y <= band.y1 - 20; y += 4)
        for (int x = band.x0 + 2; x <= band.x1 - 2; ++x) {
            const Screenshot::Pixel p = shot.at(x, y);
            if (p.r + p.g + p.b > 30) ++n;
            if (p.r + p.g + p.b > best.r + best.g + best.b) best = p;
        }
    if (lit) *lit = n;
    return best;
}

bool bandShown(const Screenshot& shot) {
    int lit = 0;
    brightest(shot, &lit);
    return lit > 1000;
}

std::string describe(Screenshot::Pixel p) {
    return "rgb(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

bool near(Screenshot::Pixel p, Screenshot::Pixel q, int tolerance = 3) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
}

// A white column of the slit's edge crossing the band, at about x.
bool edgeAt(const Screenshot& shot, int x) {
    for (int dx = -2; dx <= 2; ++dx) {
        int white = 0;
        for (int y = 250; y <= 520; y += 10) white += near(shot.at(x + dx, y), {255, 255, 255}, 10) ? 1 : 0;
        if (white >= 26) return true;
    }
    return false;
}

// Pixels of the white curve (0.7 over the band) in its upper half, where the band itself is never white,
// away from the slit's edges.
int curvePixels(const Screenshot& shot) {
    int n = 0;
    for (int y = 400; y <= 575; ++y)
        for (int x = 520; x <= 1015; ++x) {
            if (std::abs(x - 736) <= 6 || std::abs(x - 800) <= 6) continue;
            const Screenshot::Pixel p = shot.at(x, y);
            if (p.b > 150 && p.r > 150) ++n;
        }
    return n;
}

Ink inkOf(const Area&) { return Ink::Light; }

void expectText(const Screenshot& shot, const std::wstring& text, const Area& a, const char* what) {
    const Reading r = readText(shot, text, a.x0, a.y0, a.x1, a.y1, inkOf(a));
    EXPECT_TRUE(r.shown) << what << ": not read, " << describe(r, text);
}

class SingleSlitScreenRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.waitForMenu()) << run.programOutput();
        enter();
    }
    void enter() {
        run.click(512, 380); // "Single slit diffraction"
        shot = run.waitForScreen(bandShown);
        ASSERT_TRUE(bandShown(shot)) << "no band after entering";
    }
    // Types into a value box: a click into it puts the caret before its text, which Delete removes.
    void type(int x, int y, const std::vector<std::string>& keys) {
        run.click(x, y);
        std::vector<std::string> all(6, "Delete");
        all.insert(all.end(), keys.begin(), keys.end());
        all.push_back("Return");
        run.keys(all);
    }

    XServer x;
    ProgramRun run{x};
    Screenshot shot;
};

TEST_F(SingleSlitScreenRun, ShowsTheStartingSetUpItsZonesAndRegimeAndTheBandInTheLightOf550nm) {
    shot.savePng(run.folder().parent_path() / "single-slit.png");
    expectText(shot, L"1.0", distanceValue, "distance");
    expectText(shot, L"550", wavelengthValue, "wavelength");
    expectText(shot, L"3.2", slitWidthValue, "slit width");
    expectText(shot, L"4.29", zoneNumber, "zone number");
    expectText(shot, L"Fresnel diffraction", regime, "regime");
    // 550 nm is (0.569, 1, 0).
    const Screenshot::Pixel p = brightest(shot);
    EXPECT_TRUE(near(p, {145, 255, 0})) << "the band's brightest pixel: expected rgb(145, 255, 0), got " << describe(p);
}

TEST_F(SingleSlitScreenRun, MovesTheWavelengthBy3nmPerArrowClickAndTakesTypedNumbersInTheirUnitWithinTheRange) {
    run.click(298, 450); // the wavelength bar's right arrow
    shot = run.waitForScreen(
        showsText(L"553", wavelengthValue.x0, wavelengthValue.y0, wavelengthValue.x1, wavelengthValue.y1));
    expectText(shot, L"553", wavelengthValue, "one click on the right arrow");

    type(180, 500, {"6", "0", "0"});
    shot = run.waitForScreen([](const Screenshot& s) { return near(brightest(s), {255, 176, 0}); });
    expectText(shot, L"600", wavelengthValue, "600 typed");
    EXPECT_TRUE(near(brightest(shot), {255, 176, 0}))
        << "the band in the light of 600 nm, rgb(255, 176, 0): got " << describe(brightest(shot));

    type(180, 500, {"8", "0", "0"});
    shot = run.waitForScreen([](const Screenshot& s) { return near(brightest(s), {255, 0, 0}); });
    expectText(shot, L"700", wavelengthValue, "800 typed, beyond the range");
    EXPECT_TRUE(near(brightest(shot), {255, 0, 0}))
        << "the band in the light of 700 nm: got " << describe(brightest(shot));

    // The distance box reads metres: 5 m shown is 50 um computed, where the slit has 0.71 zones in red light.
    type(290, 650, {"5"});
    shot = run.waitForScreen(showsText(L"0.71", zoneNumber.x0, zoneNumber.y0, zoneNumber.x1, zoneNumber.y1));
    expectText(shot, L"5.0", distanceValue, "5 typed into the distance");
    expectText(shot, L"0.71", zoneNumber, "zone number at 5 m");
}

TEST_F(SingleSlitScreenRun, ShowsAndHidesTheCurveAndTheEdgesWithoutRecomputingAndForgetsThemWhenEnteredAgain) {
    ASSERT_EQ(curvePixels(shot), 0);
    // The slit covers an eighth of the screen around its middle: its edges at x 736 and 800.
    ASSERT_FALSE(edgeAt(shot, 736));
    const Screenshot::Pixel before = shot.at(600, 300);

    run.click(410, 110); // "Intensity distribution"
    shot = run.waitForScreen([](const Screenshot& s) { return curvePixels(s) > 100; });
    EXPECT_GT(curvePixels(shot), 100) << "the curve over the band";
    run.click(410, 60); // "Slit"
    shot = run.waitForScreen([](const Screenshot& s) { return edgeAt(s, 736) && edgeAt(s, 800); });
    EXPECT_TRUE(edgeAt(shot, 736)) << "the left edge";
    EXPECT_TRUE(edgeAt(shot, 800)) << "the right edge";
    EXPECT_GT(curvePixels(shot), 100) << "the curve stays";
    EXPECT_TRUE(near(shot.at(600, 300), before, 0))
        << "the band is the same row: " << describe(before) << " before, " << describe(shot.at(600, 300)) << " after";

    run.click(410, 110);
    shot = run.waitForScreen([](const Screenshot& s) { return curvePixels(s) == 0; });
    EXPECT_EQ(curvePixels(shot), 0) << "the curve hidden";
    EXPECT_TRUE(edgeAt(shot, 736)) << "the edges stay";

    // Away and back: the starting values again, both switches off.
    run.click(298, 450);
    run.click(1000, 18); // "Main menu"
    enter();
    shot = run.waitForScreen(
        showsText(L"550", wavelengthValue.x0, wavelengthValue.y0, wavelengthValue.x1, wavelengthValue.y1));
    expectText(shot, L"550", wavelengthValue, "the starting wavelength");
    expectText(shot, L"4.29", zoneNumber, "the starting zone number");
    EXPECT_EQ(curvePixels(shot), 0) << "the curve is off";
    EXPECT_FALSE(edgeAt(shot, 736)) << "the edges are off";
    EXPECT_FALSE(near(shot.at(401, 101), {255, 255, 255}, 40)) << "the box is not crossed";
}

} // namespace
} // namespace wd::gui
