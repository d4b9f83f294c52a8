// Bursts of clicks and keys on every slider of the single-slit and Talbot screens while rows are computed:
// afterwards the program still answers one more click at once and shows the row of the latest setting.
#include "tests/gui/GuiHarness.h"
#include "tests/gui/ScreenProbes.h"
#include "tests/gui/ScreenText.h"
#include "widgets/LightColour.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace wd::gui {
namespace {

using namespace std::chrono_literals;

// Drawing-space points (origin lower left).
struct Point {
    int x, y;
};

struct Slider {
    const char* name;
    Point leftArrow, rightArrow;
    // Its value boxes, each with the number the burst ends by typing there.
    std::vector<std::pair<Point, std::string>> boxes;
    // What the slider shows after the burst, and where (lower left and upper right corners).
    std::wstring shown;
    Point shownFrom, shownTo;
};

struct BurstScreen {
    const char* name;
    Point menuButton;
    std::vector<Slider> sliders;
    friend void PrintTo(const BurstScreen& s, std::ostream* os) { *os << s.name; }
};

// The wavelength slider sits at the same place on both screens; the burst leaves it at 600 nm and a step.
const Point wavelengthValueFrom{140, 480}, wavelengthValueTo{320, 522};
const Slider wavelength{"wavelength", {117, 450},          {298, 450},       {{{180, 498}, "600"}},
                        L"603",       wavelengthValueFrom, wavelengthValueTo};

Screenshot::Pixel brightestOfRow(const Screenshot& shot) {
    Screenshot::Pixel best{0, 0, 0};
    for (int y = 260; y <= 400; y += 4)
        for (int x = 520; x <= 1015; ++x) {
            const Screenshot::Pixel p = shot.at(x, y);
            if (p.r + p.g + p.b > best.r + best.g + best.b) best = p;
        }
    return best;
}

// The light of the wavelength at full intensity, as the screenshot holds it.
Screenshot::Pixel lightOf(double metres) {
    const Colour c = wavelengthToColour(metres);
    return {static_cast<int>(std::lround(255 * c.r)), static_cast<int>(std::lround(255 * c.g)),
            static_cast<int>(std::lround(255 * c.b))};
}

std::string at(Point p) { return std::to_string(p.x) + " " + std::to_string(768 - p.y); }

// One xdotool run that fires the whole burst on the slider, a few milliseconds between events: clicks on
// both arrows, keys typed into every box, more clicks, and last each box's number typed with a click on the
// right arrow at once after it, which must take one step from that number.
std::string burstOn(const Slider& slider) {
    auto clicks = [](Point p, int times) {
        return " mousemove " + at(p) + " click --repeat " + std::to_string(times) + " --delay 8 1";
    };
    auto typing = [](Point box, const std::string& digits) {
        std::string keys = " mousemove " + at(box) + " click 1 key --delay 8";
        for (int i = 0; i < 6; ++i) keys += " Delete";
        for (char c : digits) {
            if (c == '.') {
                keys += " period";
            } else {
                keys += ' ';
                keys += c;
            }
        }
        return keys + " Return";
    };
    std::string command = clicks(slider.rightArrow, 12) + clicks(slider.leftArrow, 8);
    for (const auto& [box, number] : slider.boxes) command += typing(box, "17") + typing(box, "4.5");
    command += clicks(slider.rightArrow, 5) + clicks(slider.leftArrow, 5);
    for (const auto& [box, number] : slider.boxes) command += typing(box, number) + clicks(slider.rightArrow, 1);
    return command;
}

class SliderBurst : public ::testing::TestWithParam<BurstScreen> {};

TEST_P(SliderBurst, LeavesTheScreenAnsweringTheNextClickAtOnceAndShowingTheLatestSetting) {
    const BurstScreen& screen = GetParam();
    XServer x;
    ProgramRun run(x);
    ASSERT_TRUE(run.waitForMenu()) << run.programOutput();
    run.click(screen.menuButton.x, screen.menuButton.y);
    ASSERT_TRUE(rowShown(run.waitForScreen(rowShown))) << "no row after entering";

    // How long a click takes to show at rest, for comparison: the wavelength's left arrow, 3 nm less.
    const auto seconds = [](auto since) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    };
    const auto clickAndRead = [&](Point arrow, const std::wstring& shown) {
        const auto click = std::chrono::steady_clock::now();
        run.click(arrow.x, arrow.y);
        const Screenshot shot = run.waitForScreen(
            showsText(shown, wavelengthValueFrom.x, wavelengthValueFrom.y, wavelengthValueTo.x, wavelengthValueTo.y),
            10s);
        const double taken = seconds(click);
        const Reading reading = readText(shot, shown, wavelengthValueFrom.x, wavelengthValueFrom.y, wavelengthValueTo.x,
                                         wavelengthValueTo.y);
        EXPECT_TRUE(reading.shown) << "the click was not answered within 10 s: " << describe(reading, shown);
        return std::pair{shot, taken};
    };
    const double atRest = clickAndRead(wavelength.leftArrow, L"547").second;

    std::string burst;
    for (const Slider& slider : screen.sliders) burst += burstOn(slider);
    burst += burstOn(wavelength);
    const auto burstStart = std::chrono::steady_clock::now();
    ASSERT_EQ(std::system(("DISPLAY=" + x.name() + " timeout 60 xdotool" + burst).c_str()), 0);
    const double burstSeconds = seconds(burstStart);

    // One more click on the wavelength's right arrow: 3 nm more than the 603 nm the burst left.
    const auto click = std::chrono::steady_clock::now();
    const auto [answered, answer] = clickAndRead(wavelength.rightArrow, L"606");
    answered.savePng(run.folder().parent_path() / (std::string(screen.name) + "-after-burst.png"));
    // Generous for a loaded two-core machine: the burst may add two seconds to what a click takes at rest, where
    // the screenshots and the reading take most of the time.
    EXPECT_LT(answer, atRest + 2.0) << "the click after the burst took " << answer << " s to show, " << atRest
                                    << " s at rest";

    const Screenshot::Pixel light = lightOf(606e-9);
    const Screenshot latest = run.waitForScreen([&](const Screenshot& s) { return near(brightestOfRow(s), light); });
    const double row = seconds(click);
    EXPECT_TRUE(near(brightestOfRow(latest), light))
        << "the row in the light of 606 nm, " << describe(light) << ": got " << describe(brightestOfRow(latest));
    for (const Slider& slider : screen.sliders) {
        // What the burst left: the number typed last and one step.
        const Reading r =
            readText(latest, slider.shown, slider.shownFrom.x, slider.shownFrom.y, slider.shownTo.x, slider.shownTo.y);
        EXPECT_TRUE(r.shown) << "the " << slider.name << ": " << describe(r, slider.shown);
    }
    std::printf("%s: a click shown after %.2f s at rest; a burst of %.2f s, then the next click shown after %.2f s, "
                "its row after %.2f s\n",
                screen.name, atRest, burstSeconds, answer, row);

    clickOn(run, menuOnButton);
    ASSERT_TRUE(showsMenu(run.waitForScreen(showsMenu)));
    clickOn(run, closeButton);
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SliderBurst,
    ::testing::Values(
        BurstScreen{"SingleSlit",
                    {512, 380},
                    {{"distance", {97, 600}, {277, 600}, {{{288, 648}, "3"}}, L"3.5", {200, 630}, {420, 672}},
                     {"slit width", {117, 300}, {298, 300}, {{{146, 348}, "6"}}, L"6.1", {110, 330}, {300, 372}}}},
        BurstScreen{
            "Talbot",
            {512, 310},
            // The distance box moves with the width of the multiple's text, so it is typed into first; the multiple
            // typed last, half of z_T = 23.40 m (d = 2.53 mm, 547 nm), and a step of 32.6 m / 11 make 14.7 m.
            {{"distance",
              {97, 600},
              {278, 600},
              {{{398, 648}, "9"}, {{295, 648}, "0.5"}},
              L"14.7",
              {330, 628},
              {560, 672}},
             {"grating period", {130, 300}, {310, 300}, {{{208, 348}, "2"}}, L"2.02", {150, 330}, {330, 372}}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace wd::gui
