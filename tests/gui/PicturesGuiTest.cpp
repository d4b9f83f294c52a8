// Emblems saved by today's picture editors, in place of the program's own, as a department would put them.
#include "tests/gui/GuiHarness.h"
#include "tests/gui/PreparedFolder.h"
#include "tests/gui/ScreenProbes.h"
#include "tests/support/BmpBuilder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace wd::gui {
namespace {

using Pixel = Screenshot::Pixel;

const Pixel menuBackground{128, 128, 179};

// A 40 x 20 picture with the 124-byte header: the top half in one colour, the bottom half in another.
// At 32 bits it has 8-8-8-8 bit-field masks and an alpha that makes the top half fully transparent and the
// bottom half opaque; at 24 bits it is a plain picture as editors save one without alpha.
std::vector<std::uint8_t> version5Picture(std::uint16_t bitsPerPixel, Pixel top, Pixel bottom) {
    test::BmpLayout layout;
    layout.headerSize = 124;
    layout.width = 40;
    layout.height = 20;
    layout.bitsPerPixel = bitsPerPixel;
    if (bitsPerPixel == 32) {
        layout.compression = 3;
        layout.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    }
    for (int row = 0; row < 20; ++row) { // bottom row first
        const bool upper = row >= 10;
        const Pixel c = upper ? top : bottom;
        for (int x = 0; x < 40; ++x) {
            layout.pixels.insert(layout.pixels.end(), {std::uint8_t(c.b), std::uint8_t(c.g), std::uint8_t(c.r)});
            if (bitsPerPixel == 32) layout.pixels.push_back(upper ? 0x00 : 0xFF);
        }
    }
    return test::buildBmp(layout);
}

struct Half {
    const char* what;
    int x0, y0, x1, y1; // inside the half, clear of its edges
    Pixel colour;
};

int matching(const Screenshot& shot, const Half& h) { return shot.count(h.x0, h.y0, h.x1, h.y1, h.colour, 6); }

TEST(Pictures, Version5EmblemsShowOnTheMenuInTheirOwnColoursWithAlphaIgnored) {
    const Pixel orange{255, 140, 0}, teal{0, 128, 128}, crimson{200, 30, 60}, leafGreen{150, 200, 40};
    XServer x;
    ProgramRun run(x, {.replace = {{"physics_1.bmp", version5Picture(32, orange, teal)},
                                   {"physics_2.bmp", version5Picture(24, crimson, leafGreen)}}});
    ASSERT_TRUE(run.waitForMainWindow()) << run.programOutput();

    // Each picture is centred on (150, 648) and (874, 648): rows 638 to 657, 40 columns.
    const Half halves[] = {{"left emblem, transparent top half", 132, 650, 167, 656, orange},
                           {"left emblem, opaque bottom half", 132, 639, 167, 645, teal},
                           {"right emblem, top half", 856, 650, 891, 656, crimson},
                           {"right emblem, bottom half", 856, 639, 891, 645, leafGreen}};
    const int wanted = 36 * 7 - 20; // nearly every pixel of each probed band

    // The first frames may come a little after the window: look again until all four show or time runs out.
    Screenshot menu;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    for (;;) {
        menu = run.screenshot();
        bool all = true;
        for (const Half& h : halves) all = all && matching(menu, h) >= wanted;
        if (all || std::chrono::steady_clock::now() > deadline) break;
    }

    for (const Half& h : halves)
        EXPECT_GE(matching(menu, h), wanted)
            << h.what << ": pixels of rgb(" << h.colour.r << ", " << h.colour.g << ", " << h.colour.b << ") among 252";
    EXPECT_GT(menu.count(100, 600, 125, 620, menuBackground, 2), 400) << "menu background beside the left emblem";
    EXPECT_GT(menu.count(900, 600, 925, 620, menuBackground, 2), 400) << "menu background beside the right emblem";
    EXPECT_EQ(run.programOutput().find("Error: "), std::string::npos) << "a message box: " << run.programOutput();
    if (::testing::Test::HasFailure()) {
        const auto saved = std::filesystem::temp_directory_path() / "wavedemo_version5_menu.png";
        menu.savePng(saved);
        ADD_FAILURE() << "the menu as seen: " << saved;
    }

    clickOn(run, closeButton);
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0));
}

// 8192 x 8192 pixels declared in a few bytes of run-length data: decoded, 192 MB each.
std::vector<std::uint8_t> pictureBomb() {
    test::BmpLayout layout;
    layout.width = 8192;
    layout.height = 8192;
    layout.bitsPerPixel = 8;
    layout.compression = 1;
    layout.coloursUsed = 2;
    layout.palette = {0, 0, 0, 0, 255, 255, 255, 0};
    layout.pixels = {0, 1};
    return test::buildBmp(layout);
}

// A FIFO would hold the start for ever, a folder is no file to read, and huge declared sizes would take
// gigabytes: each is reported, and the program starts, within bounded memory.
TEST(Pictures, AFifoAFolderAndOversizedPicturesAreReportedAndTheMenuShowsWithinBoundedMemory) {
    PreparedFolder folder;
    ASSERT_TRUE(folder.made());
    namespace fs = std::filesystem;
    fs::remove(folder.run() / "physics_1.bmp");
    ASSERT_EQ(::mkfifo((folder.run() / "physics_1.bmp").c_str(), 0644), 0);
    fs::remove(folder.run() / "physics_2.bmp");
    fs::create_directory(folder.run() / "physics_2.bmp");
    for (const char* name : {"physics_3.bmp", "physics_4.bmp"}) {
        const std::vector<std::uint8_t> bomb = pictureBomb();
        std::ofstream(folder.run() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bomb.data()), static_cast<std::streamsize>(bomb.size()));
    }

    XServer x;
    ProgramRun run(x, {.reuseFolder = folder.run()});
    for (int box = 0; box < 4; ++box) {
        const auto dismissed = run.dismissMessageBox("Error");
        ASSERT_TRUE(dismissed.dismissed) << "box " << box + 1 << " of 4: " << dismissed.why;
    }
    const Screenshot menu = run.waitForScreen(showsMenu);
    EXPECT_TRUE(showsMenu(menu)) << run.programOutput();
    const std::string output = run.programOutput();
    for (const char* text :
         {"Error: Failed to open DIB file physics_1.bmp.\n", "Error: Failed to open DIB file physics_2.bmp.\n",
          "Error: Image too large.\nError: Image too large.\n"})
        EXPECT_NE(output.find(text), std::string::npos) << "expected \"" << text << "\" in: " << output;
    const std::optional<long> peak = run.peakResidentKiB();
    ASSERT_TRUE(peak.has_value()) << "the program is not running";
    EXPECT_LT(*peak, 300 * 1024) << "the program held " << *peak / 1024 << " MiB";
    std::printf("peak resident size of the program: %ld KiB\n", *peak);

    run.click(512, 100);
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();
}

} // namespace
} // namespace wd::gui
