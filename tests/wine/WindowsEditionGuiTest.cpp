// The Windows edition under Wine in a private X server, where it differs from the Linux one or meets what only
// Windows has: its English message boxes for pictures it cannot show, in both editions, and the desktop scaled to
// 150 % (Windows' LogPixels), which a program aware of each monitor's scale draws in the display's own pixels. Each
// run is in a folder named in Cyrillic (tests/gui/GuiHarness.h). The cases the Linux build shares with it are its
// GUI tests themselves, built here against the Windows programs (tests/wine/CMakeLists.txt).
#include "tests/gui/ClickTargets.h"
#include "tests/gui/GuiHarness.h"
#include "tests/gui/PreparedFolder.h"
#include "tests/gui/ScreenProbes.h"
#include "tests/support/Editions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace wd::gui {
namespace {

namespace fs = std::filesystem;

class WindowsEditionBoxes : public ::testing::TestWithParam<test::Edition> {};

// A picture that is no picture and a folder in a picture's place: each is said in a box titled "Error", in English in
// both editions, on standard error too, and the program starts behind them and ends with Close.
TEST_P(WindowsEditionBoxes, APictureItCannotReadIsReportedInAnEnglishBoxAndTheProgramGoesOn) {
    PreparedFolder folder;
    ASSERT_TRUE(folder.made());
    std::ofstream(folder.run() / "physics_1.bmp", std::ios::binary | std::ios::trunc) << "My lecture plan\n";
    fs::remove(folder.run() / "physics_2.bmp");
    fs::create_directory(folder.run() / "physics_2.bmp");

    XServer x;
    ProgramRun run(x, {.program = GetParam().program, .reuseFolder = folder.run()});
    for (int box = 0; box < 2; ++box) {
        const auto dismissed = run.dismissMessageBox("Error");
        ASSERT_TRUE(dismissed.dismissed) << "box " << box + 1 << " of 2: " << dismissed.why;
    }
    const Screenshot menu = run.waitForScreen(showsMenu);
    EXPECT_TRUE(showsMenu(menu)) << run.programOutput();
    const std::string output = run.programOutput();
    EXPECT_NE(output.find("Error: Failed to open DIB file physics_2.bmp.\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Error: "), output.rfind("Error: ")) << "two messages: " << output;
    clickOn(run, closeButton);
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();
}

INSTANTIATE_TEST_SUITE_P(Both, WindowsEditionBoxes, ::testing::ValuesIn(test::bothEditions));

// The desktop at 150 % (LogPixels 144, as Windows' display settings set it): the program still covers the 1024 x 768
// display pixel for pixel, and a click lands where it drew. Wine 8 scales no program that is unaware of the scale
// either (the case passes with the awareness taken out of the manifest), so this shows the program's own handling of
// the scale; that the manifest declares the awareness is windows.EveryProgramIsAwareOfEachMonitorsScale...'s to show.
TEST(WindowsEditionScaledDesktop, DrawsInTheDisplaysOwnPixelsAndTakesClicksWhereItDrew) {
    PreparedFolder folder;
    ASSERT_TRUE(folder.made());
    const fs::path prefix = folder.run().parent_path() / "wine";
    ASSERT_TRUE(makeWinePrefix(prefix));
    const std::string setScale = "WINEPREFIX='" + prefix.string() +
                                 "' WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= wine reg add "
                                 "'HKCU\\Control Panel\\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1";
    ASSERT_EQ(std::system(setScale.c_str()), 0);
    endWinePrefix(prefix);

    XServer x;
    ProgramRun run(x, {.reuseFolder = folder.run()});
    ASSERT_TRUE(run.waitForMenu()) << run.programOutput();
    const std::string info = run.windowGeometry("Physics demonstration");
    EXPECT_NE(info.find("Width: 1024\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 768\n"), std::string::npos) << info;
    const Screenshot menu = run.screenshot();
    for (const menu::ButtonProbe& button : menu::buttonProbes())
        EXPECT_TRUE(menu::buttonDrawn(menu, button)) << button.name << " is not drawn where it belongs";
    clickOn(run, menuButton(ScreenMode::Authors));
    EXPECT_TRUE(menu::showsAuthors(run.waitForScreen(menu::showsAuthors))) << "the click on Authors missed";
    clickOn(run, menuOnButton);
    ASSERT_TRUE(showsMenu(run.waitForScreen(showsMenu)));
    clickOn(run, closeButton);
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();
}

} // namespace
} // namespace wd::gui
