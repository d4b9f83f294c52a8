// The programs on displays that offer no 1024 x 768 mode, as Xvfb's screens of other sizes do: the picture is
// scaled to fit and centred between black bars, takes clicks where it is drawn, and has no gaps.
#include "optics/CarpetFile.h"
#include "tests/gui/ClickTargets.h"
#include "tests/gui/DisplayFit.h"
#include "tests/gui/GuiHarness.h"
#include "widgets/LightColour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace wd::gui {
namespace {

using Pixel = Screenshot::Pixel;

class ScaledDisplay : public ::testing::TestWithParam<DisplaySize> {};

TEST_P(ScaledDisplay, TheMenuFillsItBetweenBlackBarsAndAuthorsMainMenuAndCloseWorkWhereTheyAreDrawn) {
    const Fit fit = Fit::of(GetParam());
    XServer x(fit.width, fit.height);
    ASSERT_TRUE(x.running());
    ProgramRun run(x);
    ASSERT_TRUE(run.waitForMainWindow()) << run.programOutput();
    // The window's size is read once the menu is drawn where the fit puts it: under Wine the window is shown at its
    // first size and covers the display a moment later.
    const Screenshot menu = run.waitForScreen([&](const Screenshot& s) { return showsMenuAt(s, fit); });

    const std::string info = run.windowGeometry("Physics demonstration");
    EXPECT_NE(info.find("Absolute upper-left X:  0\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Absolute upper-left Y:  0\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Width: " + std::to_string(fit.width) + "\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: " + std::to_string(fit.height) + "\n"), std::string::npos) << info;

    menu.savePng(run.folder().parent_path() / "menu.png");
    ASSERT_TRUE(showsMenuAt(menu, fit)) << "the menu where the fit puts it; see menu.png";
    // The background reaches the picture's four edges and no further.
    const Extent expected{fit.left, fit.top, fit.left + fit.pictureWidth - 1, fit.top + fit.pictureHeight - 1};
    EXPECT_EQ(extentOf(menu, [](const Pixel& p) { return near(p, menuBackground, 2); }), expected)
        << "the menu's background";
    EXPECT_EQ(barInk(menu, fit), 0) << "pixels on the bars that are not black";
    for (const menu::ButtonProbe& button : menu::buttonProbes())
        EXPECT_GT(countDesign(menu, fit, button.x - 3, button.y - 1, button.x + 3, button.y + 1, buttonFill, 4), 15)
            << button.name << " is not drawn at its scaled place";

    run.clickScreen(fit.column(menuButton(ScreenMode::Authors).x), fit.row(menuButton(ScreenMode::Authors).y));
    const Screenshot authors = run.waitForScreen([&](const Screenshot& s) { return showsAuthorsAt(s, fit); });
    authors.savePng(run.folder().parent_path() / "authors.png");
    ASSERT_TRUE(showsAuthorsAt(authors, fit)) << "the authors screen after a click on Authors; see authors.png";
    EXPECT_EQ(barInk(authors, fit), 0) << "pixels on the bars that are not black";

    // A release on the bar beside (or below) "Main menu" reaches no control: were it taken for one on the
    // button, the next release, where "Close" is drawn on the menu, would end the program.
    const int barColumn = fit.left > 0 ? fit.left + fit.pictureWidth + fit.left / 2 : fit.column(1000);
    const int bottomBar = fit.height - fit.top - fit.pictureHeight;
    const int barRow = fit.left > 0 ? fit.row(18) : fit.top + fit.pictureHeight + bottomBar / 2;
    ASSERT_FALSE(fit.inPicture(barColumn, barRow));
    run.clickScreen(barColumn, barRow);
    run.clickScreen(fit.column(closeButton.x), fit.row(closeButton.y));
    run.clickScreen(fit.column(menuOnButton.x), fit.row(menuOnButton.y));
    const Screenshot back = run.waitForScreen([&](const Screenshot& s) { return showsMenuAt(s, fit); });
    EXPECT_TRUE(showsMenuAt(back, fit)) << "the menu again after a click on Main menu";
    EXPECT_TRUE(run.running()) << "the release on the bar reached Main menu and the next one Close";

    run.clickScreen(fit.column(closeButton.x), fit.row(closeButton.y));
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();
}

INSTANTIATE_TEST_SUITE_P(WithoutTheMode, ScaledDisplay,
                         ::testing::Values(DisplaySize{1920, 1080}, DisplaySize{1280, 1024}),
                         [](const auto& info) { return sizeName(info.param); });

std::vector<std::uint8_t> fileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool lit(const Pixel& p) { return p.r + p.g + p.b > 30; }

// The Talbot carpet's box: 800 samples across, a pixel row per carpet row from row 80 up.
constexpr int carpetLeft = 0, carpetBottom = 80, carpetWidth = 800;

// The carpet screen: black where the menu had its background, and the carpet lit over a good part of its box.
bool showsCarpetAt(const Screenshot& shot, const Fit& fit) {
    if (shot.width != fit.width || countDesign(shot, fit, 900, 700, 1023, 767, black, 0) < 124 * 68 / 2) return false;
    // Counted over screen pixels, so that a carpet drawn with gaps is still seen, and its gaps reported.
    int n = 0, all = 0;
    for (int row = fit.row(680); row < fit.row(100); ++row)
        for (int column = fit.column(0); column < fit.column(800); ++column, ++all)
            n += lit(screenAt(shot, column, row)) ? 1 : 0;
    return 8 * n > all;
}

// The 8-bit colour of sample k of a carpet row: its light times the sample.
Pixel sampleColour(const Colour& light, double sample) {
    auto channel = [&](double c) { return static_cast<int>(std::lround(std::clamp(c * sample, 0.0, 1.0) * 255)); };
    return {channel(light.r), channel(light.g), channel(light.b)};
}

struct Mismatches {
    int count = 0;
    std::string first; // the first few, with where they lie
};

// Screen pixels of the carpet whose colour is that of none of the samples about the design point under their
// centre: a pixel that no point covered shows the black background where the carpet is lit. The marks drawn
// over the carpet (the grating, the dashed lines, the middle line, the right edge) are left out.
Mismatches carpetMismatches(const Screenshot& shot, const Fit& fit, const CarpetTable& rows) {
    Mismatches found;
    std::vector<Colour> light(kCarpetCapacity);
    for (std::size_t i = 0; i < kCarpetCapacity; ++i) light[i] = wavelengthToColour(rows[i]->wavelength);
    auto nearMark = [](double v, std::initializer_list<double> marks) {
        for (double m : marks)
            if (std::abs(v - m) < 4) return true;
        return false;
    };
    for (int row = fit.row(676); row <= fit.row(90); ++row) {
        const double y = fit.designY(row) - carpetBottom;
        if (nearMark(y + carpetBottom, {230, 380, 530})) continue;
        const int i = static_cast<int>(std::floor(y));
        for (int column = fit.column(carpetLeft); column < fit.column(carpetLeft + carpetWidth - 3); ++column) {
            const double x = fit.designX(column) - carpetLeft;
            if (x < 0 || nearMark(x, {400})) continue;
            const int k = static_cast<int>(std::floor(x));
            const Pixel seen = screenAt(shot, column, row);
            bool matched = false;
            for (int ii = std::max(i - 1, 0); ii <= std::min(i + 1, 599) && !matched; ++ii) {
                const IntensityRow& r = *rows[static_cast<std::size_t>(ii)];
                for (int kk = std::max(k - 1, 0); kk <= std::min(k + 1, carpetWidth - 1) && !matched; ++kk)
                    matched = near(seen, sampleColour(light[ii], r.samples[static_cast<std::size_t>(kk)]), 3);
            }
            if (matched) continue;
            if (++found.count <= 5) {
                std::ostringstream s;
                s << " screen (" << column << ", " << row << ") = rgb(" << seen.r << ", " << seen.g << ", " << seen.b
                  << ") near sample " << k << " of carpet row " << i << ";";
                found.first += s.str();
            }
        }
    }
    return found;
}

// The single-slit band: 512 lines, one per sample, between design rows 192 and 576 of the right half.
bool showsBandAt(const Screenshot& shot, const Fit& fit) {
    if (shot.width != fit.width || countDesign(shot, fit, 900, 700, 1023, 767, black, 0) < 124 * 68 / 2) return false;
    // Counted over screen pixels, so that a band drawn with gaps is still seen, and its gaps reported.
    int n = 0;
    const int first = fit.column(512), end = fit.column(1024);
    for (int column = first; column < end; ++column) n += lit(screenAt(shot, column, fit.row(384))) ? 1 : 0;
    return 2 * n > end - first;
}

// Screen columns inside the band that are black over most of its height: columns that no line covered. Each
// line stands on the left edge of its design pixel, so the band's first and last columns are left out.
std::vector<int> bandGaps(const Screenshot& shot, const Fit& fit) {
    std::vector<int> gaps;
    const int top = fit.row(570), bottom = fit.row(200);
    for (int column = fit.column(512) + 1; column < fit.column(1024) - 1; ++column) {
        int dark = 0;
        for (int row = top; row <= bottom; ++row) dark += near(screenAt(shot, column, row), black, 2) ? 1 : 0;
        if (2 * dark > bottom - top + 1) gaps.push_back(column);
    }
    return gaps;
}

class DrawnWithoutGaps : public ::testing::TestWithParam<DisplaySize> {};

TEST_P(DrawnWithoutGaps, AFullTalbotCarpetAndASingleSlitBand) {
    const Fit fit = Fit::of(GetParam());
    auto rows = std::make_unique<CarpetTable>();
    std::uint32_t count = 0;
    ASSERT_TRUE(loadCarpet(WAVEDEMO_FULL_TALBOT_CARPET, CarpetKind::Talbot, count, *rows).complete());
    ASSERT_EQ(count, 600u) << "the companion tool made the full carpet";

    XServer x(fit.width, fit.height);
    ASSERT_TRUE(x.running());
    ProgramRun run(x, {.replace = {{"talbot_carpet.dat", fileBytes(WAVEDEMO_FULL_TALBOT_CARPET)}}});
    ASSERT_TRUE(run.waitForMainWindow()) << run.programOutput();
    ASSERT_TRUE(showsMenuAt(run.waitForScreen([&](const Screenshot& s) { return showsMenuAt(s, fit); }), fit));

    run.clickScreen(fit.column(menuButton(ScreenMode::TalbotCarpet).x),
                    fit.row(menuButton(ScreenMode::TalbotCarpet).y));
    const Screenshot carpet = run.waitForScreen([&](const Screenshot& s) { return showsCarpetAt(s, fit); });
    carpet.savePng(run.folder().parent_path() / "talbot-carpet.png");
    ASSERT_TRUE(showsCarpetAt(carpet, fit)) << "the stored carpet; see talbot-carpet.png";
    const Mismatches carpetGaps = carpetMismatches(carpet, fit, *rows);
    EXPECT_EQ(carpetGaps.count, 0) << "pixels of the carpet in the colour of no sample about them:" << carpetGaps.first;

    run.clickScreen(fit.column(menuOnButton.x), fit.row(menuOnButton.y));
    ASSERT_TRUE(showsMenuAt(run.waitForScreen([&](const Screenshot& s) { return showsMenuAt(s, fit); }), fit));
    run.clickScreen(fit.column(menuButton(ScreenMode::SingleSlit).x), fit.row(menuButton(ScreenMode::SingleSlit).y));
    const Screenshot band = run.waitForScreen([&](const Screenshot& s) { return showsBandAt(s, fit); });
    band.savePng(run.folder().parent_path() / "single-slit.png");
    ASSERT_TRUE(showsBandAt(band, fit)) << "the band of the first row; see single-slit.png";
    const std::vector<int> gaps = bandGaps(band, fit);
    std::string where;
    for (std::size_t g = 0; g < gaps.size() && g < 10; ++g) where.append(" ").append(std::to_string(gaps[g]));
    EXPECT_EQ(gaps.size(), 0u) << "dark screen columns through the band:" << where;

    run.clickScreen(fit.column(menuOnButton.x), fit.row(menuOnButton.y));
    ASSERT_TRUE(showsMenuAt(run.waitForScreen([&](const Screenshot& s) { return showsMenuAt(s, fit); }), fit));
    run.clickScreen(fit.column(closeButton.x), fit.row(closeButton.y));
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();
}

// At 1024 x 768 every sample has its own pixel: the same checks hold there as they do scaled.
INSTANTIATE_TEST_SUITE_P(EveryDisplay, DrawnWithoutGaps,
                         ::testing::Values(DisplaySize{1024, 768}, DisplaySize{1920, 1080}, DisplaySize{1280, 1024}),
                         [](const auto& info) { return sizeName(info.param); });

} // namespace
} // namespace wd::gui
