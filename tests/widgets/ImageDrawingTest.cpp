// Pictures loaded and drawn into an offscreen context of the program's drawing space, read from their pixels.
#include "tests/support/BmpBuilder.h"
#include "tests/support/FakeWindowSystem.h"
#include "tests/support/WidgetDrawing.h"
#include "tests/widgets/RectPrinting.h"
#include "widgets/Image.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace wd {
namespace {

using test::Frame;
using test::isNotBlack;
using test::Pixel;
using test::screenHeight;

class ImageTest : public test::WidgetDrawing {};

// Holds a BMP on disk for as long as the object lives. The name depends on the process id alone,
// so two instances in one process share a path: the later overwrites the earlier's file, and
// whichever is destroyed first removes it. Keep one alive at a time.
class TemporaryBmp {
public:
    explicit TemporaryBmp(const std::vector<std::uint8_t>& contents)
        : path(std::filesystem::temp_directory_path() / ("wd_picture_" + std::to_string(::getpid()) + ".bmp")) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a test opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(contents.data()), std::streamsize(contents.size()));
    }
    ~TemporaryBmp() { std::filesystem::remove(path); }
    std::filesystem::path path;
};

TEST_F(ImageTest, PictureIsDrawnOneTexelPerPixelWithItsBottomRowAtTheBottom) {
    test::FakeWindowSystem windows;
    // 3 x 2, so its 9-byte rows only upload right with byte alignment.
    test::BmpLayout l;
    l.width = 3;
    l.height = 2;
    // Bytes run blue, green, red, so 0, 0, 255 is red. Each row is padded to a multiple of four
    // bytes: 3 * 3 = 9 bytes of colour and three zeros make 12.
    l.pixels = {0,   0,   255, 0, 255, 0,   255, 0, 0,   0, 0, 0,  // bottom: red, green, blue
                255, 255, 255, 0, 255, 255, 255, 0, 255, 0, 0, 0}; // top: white, yellow, magenta
    const TemporaryBmp file(test::buildBmp(l));

    Image image(10.0, 20.0, Anchor::Left, Anchor::Bottom);
    ASSERT_TRUE(image.loadPicture(file.path.wstring()));
    EXPECT_TRUE(windows.boxes.empty());
    EXPECT_NE(image.texture, 0u);
    EXPECT_EQ(image.imageWidth, 3.0);
    EXPECT_EQ(image.imageHeight, 2.0);
    image.draw();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "texturing left enabled";

    const Frame f;
    // Row 0 is the bottom one because frame y counts upwards, matching the order of the rows in
    // the file.
    const Pixel expected[2][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                                  {{255, 255, 255}, {255, 255, 0}, {255, 0, 255}}};
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(f.at(10 + x, 20 + row), expected[row][x]) << "texel " << x << ", row " << row;
    int count = 0;
    const Rect lit = f.extent(isNotBlack, &count);
    // None of the six texels is black, so a count of exactly 6 rules out stretching, smoothing
    // into neighbours and stray pixels elsewhere.
    EXPECT_EQ(count, 6) << "drawn over " << lit;
}

TEST_F(ImageTest, PictureThatCannotBeLoadedReportsOnceAndDrawsNothing) {
    test::FakeWindowSystem windows;
    Image image(512.0, 384.0, Anchor::Centre, Anchor::Centre);
    EXPECT_FALSE(image.loadPicture(L"/nonexistent/physics_9.bmp"));
    ASSERT_EQ(windows.boxes.size(), 1u);
    EXPECT_EQ(windows.boxes[0].text, "Failed to open DIB file /nonexistent/physics_9.bmp.\n");
    EXPECT_EQ(image.texture, 0u);
    // Drawing with texture 0 must leave the frame black instead of painting an untextured
    // rectangle.
    image.draw();
    int count = 0;
    Frame().extent(isNotBlack, &count);
    EXPECT_EQ(count, 0);
}

TEST_F(ImageTest, PictureBeyondTheLargestTextureOr2048PixelsIsRefusedAsTooLargeWhileOneAtTheLimitLoads) {
    GLint largestTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestTexture);
    ASSERT_GT(largestTexture, 0);
    const int largest = std::min(largestTexture, 2048);
    // Shared by both halves of the test: the refusal adds the one box, and the count still being 1
    // after the second load shows that the accepted picture added none.
    test::FakeWindowSystem windows;
    {
        // One blue row one pixel wider than the largest texture (or 2048 pixels): a small file, yet too wide.
        test::BmpLayout wide;
        wide.width = largest + 1;
        // The bound is the row length rounded up to four bytes. For 2049 pixels, 3 * 2049 = 6147
        // bytes become 6148. Every third byte, starting with the first, is the blue one.
        for (int i = 0; i < (3 * (largest + 1) + 3) / 4 * 4; ++i) wide.pixels.push_back(i % 3 == 0 ? 255 : 0);
        const TemporaryBmp wideFile(test::buildBmp(wide));
        Image refused(0.0, 384.0, Anchor::Left, Anchor::Centre);
        EXPECT_FALSE(refused.loadPicture(wideFile.path.wstring()));
        ASSERT_EQ(windows.boxes.size(), 1u);
        EXPECT_EQ(windows.boxes[0].text, "Image too large.");
        EXPECT_EQ(refused.texture, 0u);
        refused.draw();
        int count = 0;
        const Rect lit = Frame().extent(isNotBlack, &count);
        EXPECT_EQ(count, 0) << "drawn over " << lit;
    }

    // A blue column exactly as tall as the limit.
    test::BmpLayout tall;
    tall.height = largest;
    // One blue pixel of three bytes and one byte of padding make each row.
    for (int row = 0; row < largest; ++row) tall.pixels.insert(tall.pixels.end(), {255, 0, 0, 0});
    const TemporaryBmp tallFile(test::buildBmp(tall));
    Image accepted(100.0, 0.0, Anchor::Left, Anchor::Bottom);
    ASSERT_TRUE(accepted.loadPicture(tallFile.path.wstring()));
    EXPECT_EQ(windows.boxes.size(), 1u);
    EXPECT_EQ(accepted.imageHeight, double(largest));
    accepted.draw();
    const Frame f;
    EXPECT_EQ(f.at(100, 0), (Pixel{0, 0, 255}));
    // Drawn upwards from y 0, a column at least as tall as the frame lights its top row too.
    EXPECT_EQ(f.at(100, screenHeight - 1), (Pixel{0, 0, 255}));
}

} // namespace
} // namespace wd
