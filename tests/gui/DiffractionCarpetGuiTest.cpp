/*
 * Runs the program on an X server of its own, opens the carpet screens from the menu and probes
 * screenshots for colours in fixed rectangles. Coordinates are the picture's, y counted up from
 * the bottom row, and both ends of a range belong to it. Where a carpet is staged, the expected
 * zone rows are computed from the same data file the program reads, so the probes move with the
 * file. The other tests take the carpet away or spoil it, and look for stray text in both
 * editions. A test returns to the menu before it opens another screen or clicks Close.
 */
#include "tests/gui/CarpetGuiSupport.h"
#include "tests/support/Editions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>

namespace wd::gui {
namespace {

// These two are predicates on a pixel: they are passed to countWhere and extentOf as the match,
// and also called directly.
const test::ColourNear whiteText{255, 255, 255};
const test::ColourNear redText{204, 25, 25};

// The smallest rectangle (OpenGL rows) holding the matching pixels of the region; width 0 when none.
template <class Matches>
Rect extentOf(const Screenshot& shot, int x0, int y0, int x1, int y1, Matches matches) {
    const GlPixels gl{shot};
    // The minima start beyond any column or row of the 1024 x 768 picture and the maxima below
    // zero, so the first match sets all four.
    int minX = 9999, minY = 9999, maxX = -1, maxY = -1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (matches(gl.at(x, y))) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    // maxX is still -1 only if nothing matched, as the callers' columns start at 0 or more.
    if (maxX < 0) return Rect{};
    // Both ends count, hence the + 1: ink in columns 395 to 404 is 10 wide, not 9.
    return Rect{double(minX), double(minY), double(maxX - minX + 1), double(maxY - minY + 1)};
}

TEST(DiffractionCarpetScreen, DrawsTheStagedCarpetWithItsZoneLinesLabelsAndMarksAndLeavesItsFileAsItWas) {
    const Bytes staged = readBytes(runFolder() / "diffraction_carpet.dat");
    ASSERT_EQ(countOf(staged), 600u);
    const StagedMarks marks = marksOf(staged);
    // A negative row would put the probes below, under the carpet's bottom edge, so the test stops
    // here instead.
    for (int m = 0; m < 3; ++m) ASSERT_GE(marks.zoneRow[m], 0) << "the staged carpet reaches " << m + 1 << " zones";
    ASSERT_GE(marks.fraunhoferRow, 0);
    ReadOutDrawer readOuts;
    ASSERT_TRUE(readOuts.ready());

    XServer x;
    ProgramRun run(x);
    ASSERT_TRUE(run.waitForMainWindow()) << run.programOutput();
    ASSERT_TRUE(enterFromMenu(run, menuButton(ScreenMode::DiffractionCarpet)));
    const Screenshot shot = run.screenshot();
    shot.savePng(run.folder().parent_path() / "diffraction-carpet.png");

    // The probed area is 800 x 590, or 472000 pixels; more than 60000 must be lit, which leaves
    // room for the pattern's dark parts.
    EXPECT_GT(countWhere(shot, 100, 90, 899, 679, lit), 600 * 800 / 8) << "the carpet";
    for (int m = 1; m <= 3; ++m) {
        // Carpet row 0 is drawn at height 80, so 600 rows fill heights 80 to 679. The array counts
        // from 0: the line of m zones is at index m - 1.
        const int y = 80 + marks.zoneRow[m - 1];
        // The half below the row stays: the later rows lie over the half above.
        EXPECT_GT(countWhere(shot, 100, y - 2, 899, y - 2, zoneLine), 300) << "the line of " << m << " zones at " << y;
        EXPECT_GT(countWhere(shot, 78, y, 99, y + 22, redText), 15) << "the number " << m << " beside it";
    }
    // Height 300 is carpet row 220. The check holds only while the staged carpet reaches no zone
    // count near that row.
    EXPECT_LT(countWhere(shot, 100, 300, 899, 300, zoneLine), 20) << "no line where no zone count is reached";

    // Both region labels read upwards: from just below their height, tall and narrow.
    const int fraunhofer = 80 + marks.fraunhoferRow;
    for (auto [height, what] : {std::pair{fraunhofer, "Fraunhofer"}, std::pair{fraunhofer - 300, "Fresnel"}}) {
        // Columns end at 70 to keep out the zone numbers, which are looked for from 78 on. The
        // region starts 20 below the label's height, so ink running on below it is measured at
        // height - 20, which is 8 from the expected height - 12 and fails the tolerance of 6.
        const Rect ink = extentOf(shot, 0, height - 20, 70, height + 150, redText);
        EXPECT_NEAR(ink.y, height - 12, 6) << what;
        EXPECT_GT(ink.height, 80) << what;
        EXPECT_LT(ink.width, 60) << what << ": two upright lines";
    }

    // The distances 1 to 20 m spread evenly over the 600 rows: height = 80 + 600 * (d - 1) / 19.
    // For 5 m that is 80 + 2400 / 19, about 206.316. The long decimals are these heights rounded
    // to float; the two arrays must stay in step.
    const double heights[] = {80, 206.3157958984375, 364.2105407714844, 522.105224609375, 680};
    const double distances[] = {1, 5, 10, 15, 20};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(readOuts.mismatches(shot, 905, heights[i], Anchor::Left, L"", 0, distances[i]), 0)
            << distances[i] << " m at height " << heights[i];
    // The quantities are given in metres, and the expected text has them in nm and mm.
    EXPECT_EQ(readOuts.mismatches(shot, 10, 10, Anchor::Left, L"Wavelength:", 1, 550e-9), 0) << "550.0 nm";
    EXPECT_EQ(readOuts.mismatches(shot, 512, 10, Anchor::Centre, L"Slit width:", 1, 3.2e-3), 0) << "3.2 mm";

    EXPECT_EQ(readBytes(run.folder() / "diffraction_carpet.dat"), staged) << "the staged carpet was written";
    ASSERT_TRUE(backToMenu(run));
    clickOn(run, closeButton);
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0));
}

struct NoCarpet {
    const char* name;
    RunOptions options;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // bytes of its options.
    friend void PrintTo(const NoCarpet& c, std::ostream* os) { *os << c.name; }
};

class WithoutADiffractionCarpet : public ::testing::TestWithParam<NoCarpet> {};

// A missing file and a refused one must give the same screen, so one set of checks serves both.
TEST_P(WithoutADiffractionCarpet, TheScreenShowsOnlyItsControlsTheArrowsAndNoLabelOfAZone) {
    XServer x;
    ProgramRun run(x, GetParam().options);
    ASSERT_TRUE(run.waitForMainWindow()) << run.programOutput();
    ASSERT_TRUE(enterFromMenu(run, menuButton(ScreenMode::DiffractionCarpet)));
    const Screenshot shot = run.screenshot();
    shot.savePng(run.folder().parent_path() / "no-diffraction-carpet.png");

    EXPECT_EQ(countWhere(shot, 100, 81, 899, 690, lit), 0) << "no carpet and nothing over it";
    EXPECT_EQ(countWhere(shot, 901, 82, 1023, 710, lit), 0) << "no distance marks";
    EXPECT_EQ(countWhere(shot, 0, 1, 880, 38, whiteText), 0) << "no values";
    for (int arrow : {400, 600}) {
        // The arrow should fill about rows 40 to 69. The region leaves some rows and columns free
        // around it, so an arrow too long or too wide is measured as such and not cut to size.
        const Rect ink = extentOf(shot, arrow - 10, 35, arrow + 10, 75, whiteText);
        EXPECT_NEAR(ink.y, 40, 1) << "the arrow at " << arrow;
        EXPECT_NEAR(ink.height, 30, 2) << "the arrow at " << arrow;
        EXPECT_NEAR(ink.width, 10, 2) << "the head of the arrow at " << arrow;
    }
    // "Number of zones" stands above y 50; a carpet without rows has no zone to label below it.
    EXPECT_GT(countWhere(shot, 5, 52, 200, 80, redText), 100) << "\"Number of zones\"";
    // This probe and the next leave out rows 49 to 80, where the red title stands.
    EXPECT_EQ(countWhere(shot, 0, 0, 99, 48, redText), 0) << "no region label or zone number at the bottom";
    EXPECT_EQ(countWhere(shot, 0, 81, 99, 767, redText), 0) << "no label higher up";
    ASSERT_TRUE(backToMenu(run));
    clickOn(run, closeButton);
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0));
}

// A file announcing one row whose record is all zeros: no samples, so the loader refuses it.
std::vector<std::uint8_t> refusedCarpet() {
    // The file has the full length for one row, so it is the record's content that gets it
    // refused, not a short file.
    std::vector<std::uint8_t> bytes(carpetFileBytes(1), 0);
    bytes[0] = 1;
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Files, WithoutADiffractionCarpet,
                         ::testing::Values(NoCarpet{"Missing", {.remove = {"diffraction_carpet.dat"}}},
                                           NoCarpet{"Refused",
                                                    {.replace = {{"diffraction_carpet.dat", refusedCarpet()}}}}),
                         [](const auto& info) { return std::string(info.param.name); });

class CarpetScreensInEachEdition : public ::testing::TestWithParam<test::Edition> {};

TEST_P(CarpetScreensInEachEdition, TextsStayInTheWindowAndOffTheCarpets) {
    ASSERT_EQ(countOf(fullTalbotCarpet()), 600u);
    XServer x;
    // Only the Talbot carpet is replaced; the diffraction screen further down shows the staged
    // file.
    ProgramRun run(x, {.program = GetParam().program, .replace = {{"talbot_carpet.dat", fullTalbotCarpet()}}});
    ASSERT_TRUE(run.waitForMainWindow()) << run.programOutput();
    const std::string edition = GetParam().program;

    ASSERT_TRUE(enterFromMenu(run, menuButton(ScreenMode::TalbotCarpet)));
    const Screenshot talbot = run.screenshot();
    talbot.savePng(run.folder().parent_path() / (edition + "-talbot-carpet.png"));
    // The carpet's light has no blue, its marks are grey and red: white there is text. The grating's white
    // lies at the bottom edge.
    EXPECT_EQ(countWhere(talbot, 0, 90, 799, 679, whiteText), 0) << "text on the Talbot carpet";
    EXPECT_GT(countWhere(talbot, 801, 80, 1023, 767, whiteText), 500) << "the axis label and ticks beside it";
    EXPECT_EQ(inkOnTheBar(talbot), 0) << "read-out pixels on the progress bar";
    EXPECT_GT(countWhere(talbot, 10, 11, 511, 40, whiteText), 200) << "the read-outs above it";
    ASSERT_TRUE(backToMenu(run));

    ASSERT_TRUE(enterFromMenu(run, menuButton(ScreenMode::DiffractionCarpet)));
    const Screenshot diffraction = run.screenshot();
    diffraction.savePng(run.folder().parent_path() / (edition + "-diffraction-carpet.png"));
    // The slit's white edges run up the carpet at 450 and 550.
    auto offTheEdges = [](int x) { return std::abs(x - 450) > 3 && std::abs(x - 550) > 3; };
    // Columns 447 to 453 and 547 to 553 are skipped for the slit's edges; text across them would
    // still show in the neighbouring columns. Red counts here too, unlike on the Talbot carpet,
    // whose own marks are red.
    int onCarpet = 0;
    const GlPixels gl{diffraction};
    for (int y = 80; y <= 679; ++y)
        for (int x = 100; x <= 899; ++x)
            if (offTheEdges(x) && (whiteText(gl.at(x, y)) || redText(gl.at(x, y)))) ++onCarpet;
    EXPECT_EQ(onCarpet, 0) << "text on the diffraction carpet";

    // Nothing cut off at the window's edges: no text touches them (the bottom edge holds the progress bar
    // and the subscript of z_T standing on it, the Talbot grating's screen reaches the left edge).
    for (const Screenshot* shot : {&talbot, &diffraction}) {
        // The probes below are one pixel wide or high, so a single text pixel on an edge is enough
        // to fail.
        auto text = [](const Screenshot::Pixel& p) { return whiteText(p) || redText(p); };
        EXPECT_EQ(countWhere(*shot, 0, 90, 0, 767, text), 0) << "left edge";
        EXPECT_EQ(countWhere(*shot, 1023, 45, 1023, 767, text), 0) << "right edge above the button";
        EXPECT_EQ(countWhere(*shot, 0, 767, 1023, 767, text), 0) << "top edge";
    }
    ASSERT_TRUE(backToMenu(run));
    clickOn(run, closeButton);
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(Both, CarpetScreensInEachEdition, ::testing::ValuesIn(test::bothEditions));

} // namespace
} // namespace wd::gui
