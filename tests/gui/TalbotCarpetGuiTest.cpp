#include "scene/TalbotCarpetScreen.h"
#include "tests/gui/CarpetGuiSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace wd::gui {
namespace {

namespace fs = std::filesystem;

// The file holds exactly its rows and, record for record, the rows it held before.
void expectWholeAndKeeping(const Bytes& now, const Bytes& before, const char* when) {
    const std::uint32_t n = countOf(now);
    EXPECT_EQ(now.size(), carpetFileBytes(n)) << when << ": a file of " << n << " rows";
    const std::uint32_t kept = countOf(before);
    ASSERT_GE(n, kept) << when;
    EXPECT_TRUE(std::equal(before.begin() + 4, before.end(), now.begin() + 4))
        << when << ": the first " << kept << " rows are unchanged";
}

// Row n of the carpet lies at n/300 of the Talbot distance 2 d^2 / lambda of its own grating and light.
void expectRowAtItsDistance(const Bytes& file, std::uint32_t n) {
    const double d = fieldOf(file, n, periodAt);
    const double lambda = fieldOf(file, n, wavelengthAt);
    const double expected = 2 * d * d / lambda * n / 300;
    EXPECT_NEAR(fieldOf(file, n, distanceAt), expected, expected * 1e-15) << "row " << n;
}

TEST(TalbotCarpetScreen, ShowsAStoredCarpetAtOnceAndGrowsItRowByRowKeepingEveryRow) {
    ASSERT_EQ(countOf(fullTalbotCarpet()), 600u) << "the companion tool made the carpet";
    const Bytes stored = firstRows(fullTalbotCarpet(), 250);
    XServer x;
    ProgramRun run(x, {.replace = {{"talbot_carpet.dat", stored}}});
    ASSERT_TRUE(run.waitForMenu()) << run.programOutput();
    const fs::path file = run.folder() / "talbot_carpet.dat";
    // Else the carpet may be complete before the test leaves its screen, and nothing would be left to go on with.
    run.throttle(kGrowingCarpetShare);

    ASSERT_TRUE(enterFromMenu(run, menuButton(ScreenMode::TalbotCarpet)));
    const Screenshot first = run.screenshot();
    first.savePng(run.folder().parent_path() / "talbot-carpet-250.png");
    // Far more rows than the program computes in the moment since the click: the stored ones.
    int darkRows = 0;
    for (int y = 81; y < 330; ++y) darkRows += countWhere(first, 0, y, 799, y, lit) < 50 ? 1 : 0;
    EXPECT_EQ(darkRows, 0) << "pixel rows 81 to 329 show the stored rows";

    Bytes seen = stored;
    ASSERT_TRUE(waitUntil([&] {
        const Bytes now = readBytes(file);
        expectWholeAndKeeping(now, seen, "while growing");
        seen = now;
        return countOf(now) >= 253;
    })) << "the carpet grew to "
        << countOf(seen) << " rows";
    expectRowAtItsDistance(seen, 250);

    ASSERT_TRUE(backToMenu(run));
    // After the save made on leaving, nothing is computed in the menu.
    const Bytes left = settledCarpet(file);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(readBytes(file), left) << "nothing is computed in the menu";
    const std::uint32_t stopped = countOf(left);
    std::printf("left the screen with %u rows\n", stopped);

    ASSERT_TRUE(enterFromMenu(run, menuButton(ScreenMode::TalbotCarpet)));
    seen = left;
    ASSERT_TRUE(waitUntil([&] {
        const Bytes now = readBytes(file);
        expectWholeAndKeeping(now, seen, "after entering again");
        seen = now;
        return countOf(now) >= stopped + 2;
    })) << "the carpet went on from "
        << stopped << " rows to " << countOf(seen);
    expectRowAtItsDistance(seen, stopped);
    expectRowAtItsDistance(seen, stopped + 1);

    ASSERT_TRUE(backToMenu(run));
    clickOn(run, closeButton);
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();
}

// A folder the user may not write refuses every save as a write-protected file does: the carpet grows in memory, and
// the end says nothing of rows that could not be saved.
TEST(TalbotCarpetScreen, InAFolderTheUserMayNotWriteGrowsInMemoryAndEndsWithoutAWord) {
    XServer x;
    ProgramRun run(x, {.asOrdinaryUser = true, .writeProtected = true});
    ASSERT_TRUE(run.waitForMenu()) << run.programOutput();
    ASSERT_TRUE(enterFromMenu(run, menuButton(ScreenMode::TalbotCarpet)));
    const std::uint32_t grown = 20;
    EXPECT_TRUE(drawn(run.waitForScreen([&](const Screenshot& shot) { return drawn(shot, talbotBox, grown); }),
                      talbotBox, grown))
        << "row " << grown << " is not drawn";
    // Leaving the screen asks for a save; so does the end.
    ASSERT_TRUE(backToMenu(run));
    clickOn(run, closeButton);
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();
    const std::string output = run.programOutput();
    EXPECT_EQ(output.find("could not be saved"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(run.folder() / "talbot_carpet.dat"));
}

TEST(TalbotCarpetScreen, StartsNothingOnceTheCarpetIsCompleteAndShowsNoProgressBar) {
    ASSERT_EQ(countOf(fullTalbotCarpet()), 600u);
    XServer x;
    ProgramRun run(x, {.replace = {{"talbot_carpet.dat", firstRows(fullTalbotCarpet(), 599)}}});
    ASSERT_TRUE(run.waitForMainWindow()) << run.programOutput();
    const fs::path file = run.folder() / "talbot_carpet.dat";

    // The last row is computed; the complete carpet shows no bar, neither the rows' share nor the row's progress.
    ASSERT_TRUE(enterFromMenu(run, menuButton(ScreenMode::TalbotCarpet)));
    ASSERT_TRUE(waitUntil([&] { return countOf(readBytes(file)) == 600; }));
    const Bytes complete = readBytes(file);
    expectWholeAndKeeping(complete, firstRows(fullTalbotCarpet(), 599), "complete");
    expectRowAtItsDistance(complete, 599);
    int filled = -1;
    EXPECT_TRUE(waitUntil([&] { return (filled = barFill(run.screenshot())) == 0; }))
        << "the bar under the complete carpet fills " << filled << " pixels";
    EXPECT_EQ(inkOnTheBar(run.screenshot()), 0) << "pixels where the bar was";

    ASSERT_TRUE(backToMenu(run));
    ASSERT_TRUE(enterFromMenu(run, menuButton(ScreenMode::TalbotCarpet)));
    const auto modified = fs::last_write_time(file);
    for (int look = 0; look < 3; ++look) EXPECT_EQ(barFill(run.screenshot()), 0) << "look " << look;
    EXPECT_EQ(readBytes(file), complete);
    EXPECT_EQ(fs::last_write_time(file), modified) << "the file is not written again";
    ASSERT_TRUE(backToMenu(run));
    clickOn(run, closeButton);
    ASSERT_EQ(run.waitForExit(), std::optional<int>(0));

    // The next start with the complete file: nothing starts, no bar.
    ProgramRun again(x, {.reuseFolder = run.folder()});
    ASSERT_TRUE(again.waitForMainWindow());
    ASSERT_TRUE(enterFromMenu(again, menuButton(ScreenMode::TalbotCarpet)));
    for (int look = 0; look < 3; ++look) EXPECT_EQ(barFill(again.screenshot()), 0) << "look " << look;
    EXPECT_EQ(readBytes(file), complete);
    EXPECT_EQ(fs::last_write_time(file), modified);
}

TEST(TalbotCarpetScreen, ReadsTheCarpetsOwnValuesAndDrawsTheGratingOfSixteenSlitsUnderIt) {
    ASSERT_EQ(countOf(fullTalbotCarpet()), 600u);
    ReadOutDrawer readOuts;
    ASSERT_TRUE(readOuts.ready());
    XServer x;
    ProgramRun run(x, {.replace = {{"talbot_carpet.dat", fullTalbotCarpet()}}});
    ASSERT_TRUE(run.waitForMainWindow()) << run.programOutput();
    ASSERT_TRUE(enterFromMenu(run, menuButton(ScreenMode::TalbotCarpet)));
    const Screenshot shot = run.screenshot();
    shot.savePng(run.folder().parent_path() / "talbot-carpet.png");

    const double line = readOutLine;
    EXPECT_EQ(readOuts.mismatches(shot, 10, line, Anchor::Left, L"Wavelength:", 1, 550e-9), 0) << "550.0 nm";
    EXPECT_EQ(readOuts.mismatches(shot, 300, line, Anchor::Left, L"Grating period:", 2, 1.26e-3), 0) << "1.26 mm";
    EXPECT_EQ(readOuts.mismatches(shot, 620, line, Anchor::Left, L" = ", 2, 5.82), 0) << "z_T = 5.82 m";
    EXPECT_GT(readOuts.mismatches(shot, 620, line, Anchor::Left, L" = ", 2, 5.77), 20) << "not 5.77 m";

    const test::ColourNear white{255, 255, 255};
    EXPECT_EQ(runsAlong(shot, 80, 0, 799, white), 17) << "the screen and 17 bars around 16 slits";
    EXPECT_EQ(runsAlong(shot, 85, 0, 799, white), 32) << "ticks at the 32 slit edges";
    const int carpet = countWhere(shot, 0, 90, 799, 679, lit);
    EXPECT_GT(carpet, 600 * 800 / 4) << "the 600 rows";

    ASSERT_TRUE(backToMenu(run));
    clickOn(run, closeButton);
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0));
}

} // namespace
} // namespace wd::gui
