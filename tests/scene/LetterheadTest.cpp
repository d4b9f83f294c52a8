/*
 * Compares drawn frames with the emblem bitmaps on disk and counts black text pixels to check the
 * letterhead. The tests set a screen mode, draw a frame and then capture it in a PixelFrame, in
 * that order, since the capture can hold only what was drawn before it. One helper counts exact
 * matches between a bitmap and its place in the frame; the other counts black pixels within a
 * label's bounds. A second fixture names one bitmap as missing, to check that the error is
 * reported and the rest of the letterhead still appears.
 */
#include "scene/Letterhead.h"

#include "tests/support/PixelFrame.h"
#include "tests/support/SceneFixture.h"
#include "widgets/BitmapLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace wd {
namespace {

using test::Pixel;
using test::PixelFrame;

// The emblems as their files hold them, centred at (150, 648) and (874, 648) of the design space.
struct Emblem {
    const char* file;
    int centreX, centreY;
};
constexpr Emblem kEmblems[] = {{"physics_1.bmp", 150, 648}, {"physics_2.bmp", 874, 648}};

// How many of the picture's pixels the frame shows as the file holds them, centred where the emblem stands.
int pixelsAsTheFileHoldsThem(const PixelFrame& frame, const Emblem& emblem) {
    const std::optional<BitmapImage> picture =
        loadBitmap((std::filesystem::path(WAVEDEMO_RUN_DIR) / emblem.file).wstring());
    if (!picture) {
        ADD_FAILURE() << "cannot read " << emblem.file;
        return 0;
    }
    // For a 150 x 150 picture centred at (150, 648) this gives left 75 and bottom 573, so it
    // covers x 75 to 224 and y 573 to 722.
    const int left = emblem.centreX - picture->width / 2, bottom = emblem.centreY - picture->height / 2;
    int same = 0;
    for (int row = 0; row < picture->height; ++row)
        for (int x = 0; x < picture->width; ++x) {
            // A pixel is three bytes, with no padding between rows, and row 0 is matched to the
            // lowest row of the emblem's place in the frame.
            const std::uint8_t* p = &picture->pixels[(std::size_t(row) * picture->width + x) * 3];
            same += frame.at(left + x, bottom + row) == Pixel{p[0], p[1], p[2]};
        }
    return same;
}

// The black pixels inside a line's box.
int blackInk(const PixelFrame& frame, Label& line) {
    const Rect r = line.bounds();
    int black = 0;
    frame.extent(
        [](const Pixel& p) {
            return p == Pixel{0, 0, 0};
        },
        {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.width),
         static_cast<int>(r.y + r.height)},
        &black);
    return black;
}

class LetterheadTest : public test::SceneTest {};

// On the menu and the authors screen, both emblems pixel for pixel as their files hold them, and the five lines in
// black; on every other screen neither emblem.
TEST_F(LetterheadTest, ShowsBothEmblemsAsTheirFilesHoldThemAndItsLinesInBlackOnTheMenuAndTheAuthorsScreenAlone) {
    Letterhead& letterhead = scene->letterhead();
    const std::vector<std::pair<const char*, Label*>> lines = {{"institution", letterhead.institutionLabel.get()},
                                                               {"series", letterhead.seriesLabel.get()},
                                                               {"course", letterhead.courseLabel.get()},
                                                               {"left faculty", letterhead.leftFacultyLabel.get()},
                                                               {"right faculty", letterhead.rightFacultyLabel.get()}};
    for (const ScreenLine& line : screenTable()) {
        SCOPED_TRACE(line.name);
        scene->setMode(line.mode);
        scene->drawFrame();
        const PixelFrame frame;
        const bool shown = line.mode == ScreenMode::Menu || line.mode == ScreenMode::Authors;
        for (const Emblem& emblem : kEmblems) {
            const int same = pixelsAsTheFileHoldsThem(frame, emblem);
            // On the other screens some pixels may match by chance, so the bound there is half the
            // picture, 11250 pixels, and not zero.
            if (shown)
                EXPECT_EQ(same, 150 * 150) << emblem.file << ": pixels as the file holds them";
            else
                EXPECT_LT(same, 150 * 150 / 2) << emblem.file << " shown on a screen without the letterhead";
        }
        if (shown) {
            for (const auto& [what, label] : lines) EXPECT_GT(blackInk(frame, *label), 30) << "the " << what << " line";
        }
    }
}

class LetterheadWithoutAnEmblem : public test::SceneTest {
    std::vector<std::string> missing() const override { return {"physics_1.bmp"}; }
};

TEST_F(LetterheadWithoutAnEmblem, SaysWhichPictureIsMissingAndShowsTheOtherAndItsLines) {
    // The message is expected right after set-up, before a mode is chosen. The assertion ends the
    // test if there is none, so boxes[0] is not read from an empty list.
    ASSERT_EQ(system.boxes.size(), 1u);
    EXPECT_EQ(system.boxes[0].title, "Error");
    EXPECT_EQ(system.boxes[0].text, "Failed to open DIB file physics_1.bmp.\n");
    scene->setMode(ScreenMode::Menu);
    scene->drawFrame();
    const PixelFrame frame;
    EXPECT_EQ(pixelsAsTheFileHoldsThem(frame, kEmblems[1]), 150 * 150) << "the other emblem";
    int background = 0;
    // The differences of the three channels from (128, 128, 179) are added up, and a sum of 3
    // still counts: (129, 127, 180) passes, (130, 127, 180) does not.
    frame.extent([](const Pixel& p) { return std::abs(p.r - 128) + std::abs(p.g - 128) + std::abs(p.b - 179) <= 3; },
                 {75, 573, 224, 722}, &background);
    EXPECT_EQ(background, 150 * 150) << "the missing emblem's place shows the menu's background";
    EXPECT_GT(blackInk(frame, *scene->letterhead().institutionLabel), 30);
    EXPECT_GT(blackInk(frame, *scene->letterhead().leftFacultyLabel), 30);
}

} // namespace
} // namespace wd
