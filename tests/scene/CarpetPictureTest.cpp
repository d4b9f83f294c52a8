/*
 * Renders small carpets into an offscreen OpenGL context and compares the pixels read back with
 * values computed from the samples, or with a second rendering of the same rows. A test fills a
 * table with synthetic rows, passes it to a CarpetPicture through update and then draw, and reads
 * the frame. The first tests allow one colour level of difference; the comparison between point
 * submissions demands equal pixels. The last test repeats the check at a pixel scale of 2, a
 * setting that outlives the test and so has to be put back.
 */
#include "scene/CarpetPicture.h"

#include "tests/support/OffscreenContext.h"
#include "tests/support/PixelFrame.h"
#include "widgets/PixelScale.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

namespace wd {
namespace {

using test::Pixel;
using test::PixelFrame;

const PointSubmission bothForms[] = {PointSubmission::Image, PointSubmission::OneByOne};
const char* formName(PointSubmission form) { return form == PointSubmission::Image ? "image" : "one by one"; }

// The scene's view of the 1024 x 768 design space over a viewport of the given size, and its state: blending
// and a depth test that everything at depth 0 passes.
void setUpView(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // gluOrtho2D multiplies the current matrix, so the identity has to be loaded first. The 1024
    // units always fill the viewport: at a width of 2048 one unit covers two pixels.
    gluOrtho2D(0, 1024, 0, 768);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    // Under the default GL_LESS, a carpet drawn at the same depth as a background already in the
    // frame would be rejected.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// GoogleTest builds a new fixture for each test, so no rows or GL state carry over. The pictures
// are locals of the test bodies and are destroyed while the context still exists.
class CarpetPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ready());
        setUpView(1024, 768);
    }
    // Clears, updates and draws in that order, then reads the frame. It draws as many rows as the
    // picture says it holds, not count, so a row that update failed to take in is missing from the
    // pixels too.
    PixelFrame drawn(CarpetPicture& picture, std::uint32_t count) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        picture.update(rows, count);
        picture.draw(rows, 0, picture.rowsHeld());
        return PixelFrame();
    }

    test::OffscreenContext gl;
    CarpetTable rows;
};

// Samples that differ from point to point and from row to row, 0 to 1.
std::unique_ptr<IntensityRow> patternedRow(std::uint32_t sampleCount, std::uint32_t seed, double wavelength = 550e-9) {
    auto row = std::make_unique<IntensityRow>();
    row->sampleCount = sampleCount;
    row->wavelength = wavelength;
    // 7 and 11 share no factor, so eleven neighbouring samples all differ and a picture shifted by
    // one sample is noticed. Seed 0 gives 0, 0.7, 0.3 and so on; seed 1 starts at 0.3.
    for (std::uint32_t k = 0; k < sampleCount; ++k) row->samples[k] = ((k * 7 + seed * 3) % 11) / 10.0;
    return row;
}

// The light of 550 nm, (0.5686..., 1, 0), times the sample, as the frame stores it.
Pixel expectedAt550(double sample) {
    // A sample of 0.4 gives (58, 102, 0).
    return Pixel{static_cast<int>(std::lround(255 * 0.5686274509803921 * sample)),
                 static_cast<int>(std::lround(255 * sample)), 0};
}

// One level of slack per channel, because products can fall on a tie: 255 * 0.7 is 178.5, which
// may be stored as 178 or 179.
bool near(const Pixel& a, const Pixel& b) {
    return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1;
}

TEST_F(CarpetPictureTest, PutsSampleKOfRowIOnPixelKOfPixelRowEightyPlusIInItsLightTimesTheSample) {
    rows[0] = patternedRow(800, 0);
    rows[1] = patternedRow(800, 1);
    rows[2] = patternedRow(400, 2); // half as many samples: every other pixel
    for (PointSubmission form : bothForms) {
        SCOPED_TRACE(formName(form));
        CarpetPicture picture(Box{0, 80, 800, 600});
        picture.submission = form;
        const PixelFrame frame = drawn(picture, 3);
        // Every mismatch is counted but only the first five are reported, which keeps a wholly
        // misplaced picture from flooding the log. A single report already fails the test.
        int wrong = 0;
        for (std::uint32_t i = 0; i < 2; ++i)
            for (std::uint32_t k = 0; k < 800; ++k) {
                const Pixel expected = expectedAt550(rows[i]->samples[k]);
                const Pixel shown = frame.at(static_cast<int>(k), 80 + static_cast<int>(i));
                if (!near(shown, expected) && ++wrong <= 5)
                    ADD_FAILURE() << "row " << i << " sample " << k << ": expected " << expected << ", shown " << shown;
            }
        for (std::uint32_t k = 0; k < 400; ++k) {
            const Pixel expected = expectedAt550(rows[2]->samples[k]);
            EXPECT_TRUE(near(frame.at(2 * static_cast<int>(k), 82), expected))
                << "sample " << k << " of the short row: expected " << expected << ", shown "
                << frame.at(2 * static_cast<int>(k), 82);
            // With 400 samples over 800 pixels, sample 399 lands on pixel 798, and 799 stays black
            // in this row.
            EXPECT_EQ(frame.at(2 * static_cast<int>(k) + 1, 82), (Pixel{0, 0, 0})) << "between samples " << k;
        }
        int lit = 0;
        // Sample 0 of row 0 is 0 and therefore black, so the left edge at 0 is found through the
        // rows above it.
        const Rect all = frame.extent([](const Pixel& p) { return p.r + p.g + p.b > 0; }, &lit);
        EXPECT_EQ(all.x, 0);
        EXPECT_EQ(all.y, 80);
        EXPECT_EQ(all.width, 800) << "pixels 0 to 799 across";
        EXPECT_EQ(all.height, 3) << "one pixel row per carpet row, from 80 up";
    }
}

TEST_F(CarpetPictureTest, TakesInNewRowsAndTakesAgainARowThatWasReplacedWithTheRowsAfterIt) {
    CarpetPicture picture(Box{100, 80, 800, 600});
    for (std::uint32_t i = 0; i < 3; ++i) rows[i] = patternedRow(800, i);
    drawn(picture, 2);
    EXPECT_EQ(picture.rowsHeld(), 2u);
    drawn(picture, 3);
    EXPECT_EQ(picture.rowsHeld(), 3u);

    // A table loaded anew: row 1 is another row, here all light, in red light.
    rows[1] = patternedRow(800, 1, 700e-9);
    // The count stays at 3, so the replaced row itself is all that tells update something changed.
    for (std::uint32_t k = 0; k < 800; ++k) rows[1]->samples[k] = 1.0;
    const PixelFrame frame = drawn(picture, 3);
    EXPECT_EQ(picture.rowsHeld(), 3u);
    // Pixel 500 less the box's x of 100 is sample 400, and pixel row 81 is 80 plus row 1.
    EXPECT_EQ(frame.at(500, 81), (Pixel{255, 0, 0})) << "the new row 1";
    EXPECT_TRUE(near(frame.at(500, 82), expectedAt550(rows[2]->samples[400]))) << "row 2 as before";

    // Row 1 is still in the table and was red at this pixel a frame ago; only the smaller count
    // removes it.
    const PixelFrame fewer = drawn(picture, 1);
    EXPECT_EQ(picture.rowsHeld(), 1u);
    EXPECT_EQ(fewer.at(500, 81), (Pixel{0, 0, 0})) << "rows beyond the count are let go";
}

// Rows of every light colour whose samples put the colours on the frame's rounding ties between two levels, from
// just below to just above, and beyond 1 where the driver clamps.
std::unique_ptr<IntensityRow> rowOnRoundingTies(std::uint32_t sampleCount, std::uint32_t seed) {
    const double wavelengths[] = {400e-9, 470e-9, 500e-9, 550e-9, 620e-9, 700e-9};
    auto row = std::make_unique<IntensityRow>();
    row->sampleCount = sampleCount;
    row->wavelength = wavelengths[seed % 6];
    for (std::uint32_t k = 0; k < sampleCount; ++k) {
        // Levels run from 0.5 to 254.5. For seed 0, samples 0, 1 and 2 are 0.5/255 less 1e-9,
        // 37.5/255 exactly, and 74.5/255 plus 1e-9.
        const double level = ((k * 37 + seed * 11) % 255) + 0.5;
        row->samples[k] = std::min(1.0, level / 255.0 + (static_cast<int>((k + seed) % 3) - 1) * 1e-9);
    }
    // Set after the loop, whose cap of 1.0 would otherwise cut it down.
    row->samples[sampleCount / 2] = 1.5;
    return row;
}

struct SampleCountCase {
    std::uint32_t sampleCount;
    double boxX;
    bool allInImage; // false where some point lies too near a rounding tie for the image to place it
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SampleCountCase; without it, failures would print the raw bytes.
void PrintTo(const SampleCountCase& c, std::ostream* os) {
    *os << c.sampleCount << " samples in a box at x " << c.boxX;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class CarpetPictureImage : public CarpetPictureTest, public ::testing::WithParamInterface<SampleCountCase> {};

// The one-by-one frame is the reference for both image paths, and one picture serves all three
// frames, so switching its settings between draws is exercised too.
TEST_P(CarpetPictureImage, GivesThePixelsOfOnePointPerSampleOverWhateverLiesUnderIt) {
    const SampleCountCase& c = GetParam();
    for (std::uint32_t i = 0; i < 12; ++i) rows[i] = rowOnRoundingTies(c.sampleCount, i);
    CarpetPicture picture(Box{c.boxX, 80, 800, 600});
    // A background of many colours shows through wherever no point lands.
    auto frame = [&](PointSubmission form) {
        picture.submission = form;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The band from y 70 to 100 encloses the twelve rows at 80 to 91, and is opaque so that
        // its own colours do not depend on the clear colour.
        glBegin(GL_QUADS);
        glColor4f(0.2f, 0.9f, 0.4f, 1.0f);
        glVertex2f(0, 70);
        glColor4f(0.9f, 0.1f, 0.6f, 1.0f);
        glVertex2f(1024, 70);
        glColor4f(0.3f, 0.3f, 1.0f, 1.0f);
        glVertex2f(1024, 100);
        glVertex2f(0, 100);
        glEnd();
        picture.update(rows, 12);
        picture.draw(rows, 0, 12);
        return PixelFrame();
    };
    const PixelFrame oneByOne = frame(PointSubmission::OneByOne);
    const PixelFrame image = frame(PointSubmission::Image);
    EXPECT_TRUE(samePixels(image, oneByOne)) << "from the texture";
    // Confirms that the comparison above went through the texture, before the next line turns that
    // path off.
    EXPECT_TRUE(picture.textured());
    picture.fromTexture = false;
    const PixelFrame handedOver = frame(PointSubmission::Image);
    EXPECT_TRUE(samePixels(handedOver, oneByOne)) << "the image handed over";
    int inImage = 0;
    for (std::uint32_t i = 0; i < 12; ++i) inImage += picture.inImage(i) ? 1 : 0;
    // The pixels had to match in either case. The flag only decides whether all twelve rows, or
    // fewer, may come from the image.
    if (c.allInImage)
        EXPECT_EQ(inImage, 12) << "rows drawn from the image";
    else
        EXPECT_LT(inImage, 12) << "rows drawn from the image although a point lies on a tie";
}

// 1024 and 1013 samples exceed the box's 800 pixels, so some pixels receive more than one point;
// the smaller counts leave gaps where the background must show.
INSTANTIATE_TEST_SUITE_P(SampleCounts, CarpetPictureImage,
                         ::testing::Values(SampleCountCase{800, 0, true}, SampleCountCase{800, 100, true},
                                           SampleCountCase{400, 100, true}, SampleCountCase{512, 0, true},
                                           SampleCountCase{512, 100, true}, SampleCountCase{1024, 0, true},
                                           SampleCountCase{1024, 100, true}, SampleCountCase{801, 100, true},
                                           SampleCountCase{300, 100, true}, SampleCountCase{507, 100, false},
                                           SampleCountCase{1013, 0, false}),
                         [](const auto& info) {
                             // Test names must be unique and free of dots, hence the box's x in
                             // the name and its cast to int: 800SamplesAt0 and 800SamplesAt100.
                             return std::to_string(info.param.sampleCount) + "SamplesAt" +
                                    std::to_string(static_cast<int>(info.param.boxX));
                         });

// Stands apart from CarpetPictureTest because it needs a context of another size. The parameter is
// the picture's fromTexture.
class CarpetPictureOnAScaledView : public ::testing::TestWithParam<bool> {};

TEST_P(CarpetPictureOnAScaledView, CoversTheScaledBoxWithoutGapsOneDesignPixelPerSample) {
    test::OffscreenContext gl(2048, 1536);
    ASSERT_TRUE(gl.ready());
    setUpView(2048, 1536);
    setPixelScale(2.0);
    CarpetTable rows;
    for (std::uint32_t i = 0; i < 3; ++i) rows[i] = patternedRow(800, i);
    CarpetPicture picture(Box{100, 80, 800, 600});
    picture.fromTexture = GetParam();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    picture.update(rows, 3);
    picture.draw(rows, 0, 3);
    const PixelFrame frame(2048, 1536);
    // The scale is not part of the fixture, so it is restored before any check and later tests
    // start from 1. No assertion that could return early stands between the two calls.
    setPixelScale(1.0);
    // Twice the size: the box's corner at (200, 160), three rows of 2 pixels, 800 samples over 1600 pixels.
    int wrong = 0;
    // The scan reaches ten pixels beyond the box to the left, right and below, and nine above the
    // third row, so spill over the edges is caught.
    for (int y = 150; y < 175; ++y)
        for (int x = 190; x < 1810; ++x) {
            // Integer division maps each pair of pixels to one design pixel: x 200 and 201 give
            // sample 0, while 199 gives -1 and must be black.
            const int designX = x / 2 - 100, designY = y / 2 - 80;
            const bool inside = designX >= 0 && designX < 800 && designY >= 0 && designY < 3;
            const Pixel expected = inside ? expectedAt550(rows[designY]->samples[designX]) : Pixel{0, 0, 0};
            const Pixel shown = frame.at(x, y);
            if (!near(shown, expected) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): expected " << expected << ", shown " << shown;
        }
    EXPECT_EQ(wrong, 0) << "pixels unlike their design pixel's sample";
}

INSTANTIATE_TEST_SUITE_P(BothWays, CarpetPictureOnAScaledView, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FromTheTexture" : "HandedOver"; });

} // namespace
} // namespace wd
