/*
 * Runs the program on an X server started for each test, moves through its screens by mouse
 * clicks, and judges what it drew mostly by counting pixels in fixed regions of screenshots. Input
 * and waiting alternate: a click is followed by waitForScreen with a probe for the expected
 * screen, and the checks read the screenshot it returns. Where a file is missing or broken, the
 * message box has to be dismissed first. The carpet test also reads the program's data file,
 * across a kill and a second start in the same folder.
 */
#include "optics/CarpetFile.h"
#include "tests/gui/GuiHarness.h"
#include "tests/gui/ScreenProbes.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/Editions.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <memory>

namespace wd::gui {
namespace {

using namespace menu;

// The menu's own colour where no control lies.
int backgroundPixels(const Screenshot& shot) { return shot.count(300, 420, 340, 440, background, 2); }

// Holds no state of its own: the edition arrives through GetParam(), while the display and the
// program are made inside the test, so one edition's run leaves no screen behind for the next.
class EditionScreens : public ::testing::TestWithParam<test::Edition> {};

TEST_P(EditionScreens, MenuAuthorsAndBackThenCloseEndsWithStatusZero) {
    XServer x;
    ProgramRun run(x, {.program = GetParam().program});
    ASSERT_TRUE(run.waitForMainWindow()) << run.programOutput();

    Screenshot menu = run.waitForScreen(showsMenu);
    ASSERT_EQ(menu.width, 1024);
    menu.savePng(run.folder().parent_path() / "menu.png");
    EXPECT_GT(backgroundPixels(menu), 700) << "the menu's background colour";
    for (const ButtonProbe& button : buttonProbes())
        EXPECT_TRUE(buttonDrawn(menu, button)) << button.name << " is not drawn";
    // Kept for the authors screen, where the title is measured in the same region and compared
    // with this count.
    const int menuTitleInk = darkPixels(menu, 0, 450, 1023, 520);
    EXPECT_GT(menuTitleInk, 2000) << "the title in bold";
    EXPECT_GT(yearInk(menu), 40) << "the year at the foot";
    // The place is about 160 pixels square, some 26,000 pixels, so an emblem passes once about 40%
    // of them differ from the background.
    EXPECT_GT(menu.countDifferent(70, 568, 230, 728, background), 10000) << "the left emblem";
    EXPECT_GT(menu.countDifferent(794, 568, 954, 728, background), 10000) << "the right emblem";
    // The demonstrations' tests wait for their row with these probes after the click that leaves the menu: the
    // menu itself must not pass for a row, or they would read it before the click has been taken.
    EXPECT_FALSE(singleSlit::bandShown(menu)) << "the single-slit band probe takes the menu for a band";
    EXPECT_FALSE(rowShown(menu)) << "the row probe takes the menu for a row";

    clickOn(run, menuButton(ScreenMode::Authors));
    Screenshot authors = run.waitForScreen(showsAuthors);
    authors.savePng(run.folder().parent_path() / "authors.png");
    const int authorsTitleInk = darkPixels(authors, 0, 450, 1023, 520);
    EXPECT_GT(authorsTitleInk, 300) << "the title is still shown";
    // A ratio instead of a fixed limit: if the menu's title had 2400 dark pixels, 1199 would pass
    // here and 1200 would fail.
    EXPECT_LT(authorsTitleInk * 2, menuTitleInk) << "in the regular, smaller font";
    EXPECT_EQ(yearInk(authors), 0) << "no year";
    EXPECT_GT(menuOnButtonPixels(authors), 20) << "the Main menu button";
    EXPECT_GT(authors.countDifferent(200, 144, 400, 424, background), 20000) << "the left picture";
    EXPECT_GT(authors.countDifferent(600, 144, 800, 424, background), 20000) << "the right picture";

    clickOn(run, menuOnButton);
    Screenshot back = run.waitForScreen(showsMenu);
    EXPECT_GT(yearInk(back), 40) << "the menu again, with its year";

    clickOn(run, closeButton);
    // The wait gives an optional, so an empty result fails here just as a nonzero status does.
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();
}

INSTANTIATE_TEST_SUITE_P(Both, EditionScreens, ::testing::ValuesIn(test::bothEditions));

TEST(Screens, AMissingBoldFontEndsTheStartWithItsMessageAndStatusOne) {
    XServer x;
    ProgramRun run(x, {.remove = {"arial_bold.ttf"}});
    // The program stands still until its box is answered, so the box is dismissed before the exit
    // is awaited.
    const auto box = run.dismissMessageBox("Error");
    ASSERT_TRUE(box.dismissed) << box.why;
    EXPECT_EQ(run.waitForExit(), std::optional<int>(1));
    EXPECT_NE(run.programOutput().find("Error: Can't set font FaceSize"), std::string::npos) << run.programOutput();
}

TEST(Screens, ABrokenPictureIsReportedAndTheMenuWorksWithoutIt) {
    XServer x;
    // It begins with the letters BM but stops after 18 bytes, so the file is there to be opened
    // and the failure comes from reading its contents.
    std::vector<std::uint8_t> broken = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 64, 0, 0, 0};
    ProgramRun run(x, {.replace = {{"physics_1.bmp", broken}}});
    const auto box = run.dismissMessageBox("Error");
    ASSERT_TRUE(box.dismissed) << box.why;
    EXPECT_NE(run.programOutput().find("Unknown DIB file format."), std::string::npos) << run.programOutput();
    ASSERT_TRUE(run.waitForMainWindow());
    Screenshot menu = run.waitForScreen(showsMenu);
    // Nearly all of the roughly 22,000 pixels in the emblem's place must be plain background, so a
    // partly drawn picture fails too.
    EXPECT_GT(menu.count(70, 580, 230, 720, background, 2), 20000) << "no left emblem";
    EXPECT_GT(menu.countDifferent(794, 568, 954, 728, background), 10000) << "the right emblem";
    clickOn(run, closeButton);
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0));
}

// 8-bit run-length coded, 40 x 20: the top half orange, the bottom half teal, from a two-colour palette.
std::vector<std::uint8_t> runLengthPicture() {
    test::BmpLayout layout;
    layout.width = 40;
    layout.height = 20;
    layout.bitsPerPixel = 8;
    layout.compression = 1;
    layout.coloursUsed = 2;
    layout.palette = {128, 128, 0, 0, /* teal, as blue green red reserved */ 0, 140, 255, 0 /* orange */};
    // One run fills a whole row: the count 40, then the palette index, then the pair 0 0. That is
    // 4 bytes a row, 80 for the 20 rows, before the closing pair.
    for (int row = 0; row < 20; ++row) {
        layout.pixels.push_back(40);
        layout.pixels.push_back(row < 10 ? 0 : 1); // rows run bottom-up
        layout.pixels.push_back(0);
        layout.pixels.push_back(0); // end of line
    }
    layout.pixels.push_back(0);
    layout.pixels.push_back(1); // end of bitmap
    return test::buildBmp(layout);
}

TEST(Screens, APictureOfAnotherLayoutShowsOnTheMenuInItsOwnColours) {
    XServer x;
    ProgramRun run(x, {.replace = {{"physics_1.bmp", runLengthPicture()}}});
    ASSERT_TRUE(run.waitForMainWindow()) << run.programOutput();
    Screenshot menu = run.waitForScreen(showsMenu);
    // Centred on (150, 648): rows 638 to 657, columns 130 to 169.
    EXPECT_GT(menu.count(132, 650, 167, 656, {255, 140, 0}, 6), 200) << "the orange top half";
    // Teal fills rows 638 to 647 and orange 648 to 657; both regions stop short of that seam and
    // of the picture's edges, so swapped halves or a shift of several rows would show.
    EXPECT_GT(menu.count(132, 639, 167, 645, {0, 128, 128}, 6), 200) << "the teal bottom half";
    // This patch lies inside the place of the usual emblem but left of column 130, so a picture
    // stretched to the emblem's size would cover it.
    EXPECT_GT(menu.count(100, 600, 125, 620, background, 2), 400) << "nothing drawn around the small picture";
    clickOn(run, closeButton);
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0));
}

// Reads the row count from the first four bytes, lowest byte first: 44, 1, 0, 0 give 44 + 256 =
// 300. A file that cannot be opened gives 0, since the bytes start as zeros.
std::uint32_t storedCount(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char b[4] = {0, 0, 0, 0};
    in.read(reinterpret_cast<char*>(b), 4);
    // The top byte is widened to unsigned before its shift; as an int, a value of 128 or more
    // would be shifted into the sign bit.
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

TEST(Screens, TheTalbotCarpetGrowsInItsFileAKillNeverLosesItAndTheNextStartGoesOn) {
    XServer x;
    ProgramRun run(x);
    ASSERT_TRUE(run.waitForMainWindow());
    ASSERT_GT(backgroundPixels(run.waitForScreen(showsMenu)), 700) << "the menu before the click";
    clickOn(run, menuButton(ScreenMode::TalbotCarpet));
    const auto file = run.folder() / "talbot_carpet.dat";
    // A file not yet created counts as zero rows, so polling can start right after the click.
    const auto rowsInFile = [&] { return std::filesystem::exists(file) ? storedCount(file) : 0u; };
    EXPECT_TRUE(waitUntil([&] { return rowsInFile() >= 20; }, std::chrono::seconds(90)))
        << "rows in the file: " << rowsInFile();
    // SIGKILL cannot be caught, so the program gets no chance to finish a write or tidy up, and
    // the file stays as it was at that moment.
    run.terminate(SIGKILL);
    // Only once the process is gone can the count and the size below be read from a file that no
    // longer changes.
    ASSERT_TRUE(run.waitForExit().has_value());

    ASSERT_TRUE(std::filesystem::exists(file));
    const std::uint32_t count = storedCount(file);
    EXPECT_GE(count, 20u);
    // The count stored in the file and the file's length have to agree; rows written without their
    // count, or a count without its rows, would differ here.
    EXPECT_EQ(std::filesystem::file_size(file), carpetFileBytes(count)) << "a complete file of " << count << " rows";

    // The next start resumes from the file: leaving the screen keeps every row.
    ProgramRun again(x, {.reuseFolder = run.folder()});
    ASSERT_TRUE(again.waitForMainWindow());
    ASSERT_GT(backgroundPixels(again.waitForScreen(showsMenu)), 700) << "the menu before the click";
    clickOn(again, menuButton(ScreenMode::TalbotCarpet));
    // The count at the kill is the base: if it was 25, the file has to reach 28.
    EXPECT_TRUE(waitUntil([&] { return storedCount(file) >= count + 3; }, std::chrono::seconds(90)))
        << "the carpet went on from row " << count << " to " << storedCount(file);
    clickOn(again, menuOnButton);
    EXPECT_GT(yearInk(again.waitForScreen(showsMenu)), 40) << "the menu again";
    clickOn(again, closeButton);
    EXPECT_EQ(again.waitForExit(), std::optional<int>(0)) << again.programOutput();

    std::uint32_t rows = 0;
    auto table = std::make_unique<CarpetTable>();
    // An assertion, because the loop below dereferences as many table entries as this call reports
    // rows.
    ASSERT_TRUE(loadCarpet(file.string(), CarpetKind::Talbot, rows, *table).complete());
    EXPECT_GE(rows, count + 3);
    // Row i lies at i/300 of a Talbot distance: the rows after the kill continue the ones before it.
    for (std::uint32_t i = 0; i < rows; ++i) {
        const IntensityRow& row = *(*table)[i];
        // Twice the period squared over the wavelength: 2.53 mm at 547 nm gives 23.40 m, so row
        // 150 belongs at 11.70 m.
        const double talbotDistance = 2.0 * row.grating.period * row.grating.period / row.wavelength;
        // The tolerance leaves room for rounding only: a row skipped or repeated at the restart
        // would be off by 1/300 of the distance, billions of times more.
        EXPECT_NEAR(row.distance, talbotDistance * i / 300.0, talbotDistance * 1e-12)
            << "row " << i << " of " << rows << " (" << count << " before the kill) lies at "
            << row.distance / talbotDistance << " Talbot distances";
    }
}

} // namespace
} // namespace wd::gui
