// The button drawn into an offscreen context of the program's drawing space, read from its pixels.
#include "tests/support/WidgetDrawing.h"
#include "tests/widgets/RectPrinting.h"
#include "widgets/Button.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace wd {
namespace {

using test::black;
using test::Frame;
using test::Pixel;
using test::screenHeight;
using test::screenWidth;

// The three parts get pure primaries, so an exact match on a pixel tells which part covers it, and
// none can be taken for the black background.
const Pixel fillBlue{0, 0, 255};
const Pixel borderRed{255, 0, 0};
const Pixel captionGreen{0, 255, 0};

struct ButtonAnchors {
    Anchor horizontal;
    Anchor vertical;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ButtonAnchors; without it a failing case is named by its raw bytes.
void PrintTo(const ButtonAnchors& a, std::ostream* os) {
    *os << "anchors " << int(a.horizontal) << "/" << int(a.vertical);
}

class ButtonDrawing : public test::WidgetDrawing, public ::testing::WithParamInterface<ButtonAnchors> {};

// Length of the run of border pixels crossing the edge at pixel (x, y), walking by (dx, dy).
int borderRun(const Frame& f, int x, int y, int dx, int dy) {
    // The walk towards the edge gives up at the rim of the image. If no border pixel was met by
    // then, the count below starts on another colour and the result is 0.
    while (!(f.at(x, y) == borderRed) && x > 0 && y > 0 && x < screenWidth - 1 && y < screenHeight - 1) {
        x += dx;
        y += dy;
    }
    int run = 0;
    while (f.at(x, y) == borderRed) {
        ++run;
        x += dx;
        y += dy;
    }
    return run;
}

TEST_P(ButtonDrawing, FillsItsRectangleOutlinesItThreePixelsWideAndCentresItsCaption) {
    const ButtonAnchors a = GetParam();
    Button button(500.0, 400.0, a.horizontal, a.vertical);
    button.caption.font = &font;
    button.setText(L"Main menu");
    button.margin = 10.0;
    // Nine components in three groups: green caption, blue fill, red border, matching the
    // constants above.
    button.setColours(0, 1, 0, 0, 0, 1, 1, 0, 0);
    const Rect r = button.bounds();
    button.draw();

    // Drawing the outline needs a wider line, and line width is OpenGL state that outlives the
    // call, so it must be back at 1 for whatever is drawn next.
    float lineWidth = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    EXPECT_EQ(lineWidth, 1.0f) << "line width restored";
    const Frame f;

    const int midX = int(r.x + 0.5 * r.width);
    const int midY = int(r.y + 0.5 * r.height);
    // Inside the margin, clear of the outline: the fill.
    EXPECT_EQ(f.at(int(r.x) + 6, midY), fillBlue);
    // Five pixels below the top edge is past the inner part of the outline but still within the
    // margin of 10, so no caption pixel can be there.
    EXPECT_EQ(f.at(midX, int(r.y + r.height) - 5), fillBlue);
    // The outline straddles each edge: three pixels across.
    EXPECT_EQ(f.at(int(r.x), midY), borderRed);
    // Starts 10 pixels outside, crosses the background, counts the red pixels and stops at the
    // blue fill.
    EXPECT_EQ(borderRun(f, int(r.x) - 10, midY, 1, 0), 3) << "left edge of " << r;
    EXPECT_EQ(borderRun(f, int(r.x + r.width) + 10, midY, -1, 0), 3) << "right edge of " << r;
    EXPECT_EQ(borderRun(f, midX, int(r.y) - 10, 0, 1), 3) << "bottom edge of " << r;
    // A 3-pixel line centred on the edge reaches less than 2 pixels outwards, so 3 pixels out must
    // still be background.
    EXPECT_EQ(f.at(int(r.x) - 3, midY), black);
    EXPECT_EQ(f.at(midX, int(r.y + r.height) + 3), black);

    int captionPixels = 0;
    const Rect text = f.extent([](const Pixel& p) { return p == captionGreen; }, &captionPixels);
    // Stops here when hardly any green was found, since the centre of such an extent would say
    // nothing about the caption.
    ASSERT_GT(captionPixels, 100) << "caption not drawn";
    EXPECT_NEAR(text.x + 0.5 * text.width, r.x + 0.5 * r.width, 1.5) << "caption " << text << " in " << r;
    EXPECT_NEAR(text.y + 0.5 * text.height, r.y + 0.5 * r.height, 1.5) << "caption " << text << " in " << r;
}

// Three pairs are enough to draw with each horizontal and each vertical anchor once.
INSTANTIATE_TEST_SUITE_P(Anchors, ButtonDrawing,
                         ::testing::Values(ButtonAnchors{Anchor::Left, Anchor::Bottom},
                                           ButtonAnchors{Anchor::Centre, Anchor::Centre},
                                           ButtonAnchors{Anchor::Right, Anchor::Top}));

} // namespace
} // namespace wd
