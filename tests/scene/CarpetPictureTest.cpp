#include "scene/CarpetPicture.h"

#include "tests/support/OffscreenContext.h"
#include "tests/support/PixelFrame.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace wd {
namespace {

using test::Pixel;
using test::PixelFrame;

const PointSubmission bothForms[] = {PointSubmission::Arrays, PointSubmission::OneByOne};
const char* formName(PointSubmission form) { return form == PointSubmission::Arrays ? "arrays" : "one by one"; }

class ACarpetPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ready());
        glViewport(0, 0, 1024, 768);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(0, 1024, 0, 768);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The scene's state: blending and a depth test that everything at depth 0 passes.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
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
    for (std::uint32_t k = 0; k < sampleCount; ++k) row->samples[k] = ((k * 7 + seed * 3) % 11) / 10.0;
    return row;
}

// The light of 550 nm, (0.5686..., 1, 0), times the sample, as the frame stores it.
Pixel expectedAt550(double sample) {
    return Pixel{static_cast<int>(std::lround(255 * 0.5686274509803921 * sample)),
                 static_cast<int>(std::lround(255 * sample)), 0};
}

bool near(const Pixel& a, const Pixel& b) {
    return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1;
}

TEST_F(ACarpetPicture, PutsSampleKOfRowIOnPixelKOfPixelRowEightyPlusIInItsLightTimesTheSample) {
    rows[0] = patternedRow(800, 0);
    rows[1] = patternedRow(800, 1);
    rows[2] = patternedRow(400, 2); // half as many samples: every other pixel
    for (PointSubmission form : bothForms) {
        SCOPED_TRACE(formName(form));
        CarpetPicture picture(Box{0, 80, 800, 600});
        picture.submission = form;
        const PixelFrame frame = drawn(picture, 3);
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
            EXPECT_EQ(frame.at(2 * static_cast<int>(k) + 1, 82), (Pixel{0, 0, 0})) << "between samples " << k;
        }
        int lit = 0;
        const Rect all = frame.extent([](const Pixel& p) { return p.r + p.g + p.b > 0; }, &lit);
        EXPECT_EQ(all.x, 0);
        EXPECT_EQ(all.y, 80);
        EXPECT_EQ(all.width, 800) << "pixels 0 to 799 across";
        EXPECT_EQ(all.height, 3) << "one pixel row per carpet row, from 80 up";
    }
}

TEST_F(ACarpetPicture, TakesInNewRowsAndTakesAgainARowThatWasReplacedWithTheRowsAfterIt) {
    CarpetPicture picture(Box{100, 80, 800, 600});
    for (std::uint32_t i = 0; i < 3; ++i) rows[i] = patternedRow(800, i);
    drawn(picture, 2);
    EXPECT_EQ(picture.rowsHeld(), 2u);
    drawn(picture, 3);
    EXPECT_EQ(picture.rowsHeld(), 3u);

    // A table loaded anew: row 1 is another row, here all light, in red light.
    rows[1] = patternedRow(800, 1, 700e-9);
    for (std::uint32_t k = 0; k < 800; ++k) rows[1]->samples[k] = 1.0;
    const PixelFrame frame = drawn(picture, 3);
    EXPECT_EQ(picture.rowsHeld(), 3u);
    EXPECT_EQ(frame.at(500, 81), (Pixel{255, 0, 0})) << "the new row 1";
    EXPECT_TRUE(near(frame.at(500, 82), expectedAt550(rows[2]->samples[400]))) << "row 2 as before";

    const PixelFrame fewer = drawn(picture, 1);
    EXPECT_EQ(picture.rowsHeld(), 1u);
    EXPECT_EQ(fewer.at(500, 81), (Pixel{0, 0, 0})) << "rows beyond the count are let go";
}

} // namespace
} // namespace wd
