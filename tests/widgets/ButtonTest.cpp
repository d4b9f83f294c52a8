// The button's placement by its anchors and margin, its colours and its clicks, without a rendering context.
#include "widgets/Button.h"

#include "tests/support/TextFixture.h"
#include "tests/widgets/RectPrinting.h"
#include "widgets/ControlProcessor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace wd {
namespace {

using test::allNineAnchorPairs;
using test::LabelAnchors;

class ButtonTest : public test::TextFixture {};

// Runs once for each pair of anchors. The shares in LabelAnchors tell which part of the size lies
// before the anchor point: 0 for left or bottom, 1 for right or top.
class ButtonPlacement : public test::TextFixture, public ::testing::WithParamInterface<LabelAnchors> {};

TEST_P(ButtonPlacement, GrowsTheCaptionByTheMarginAndTouchesTheAnchorPoint) {
    const LabelAnchors a = GetParam();
    Button button(400.0, 300.0, a.horizontal, a.vertical);
    button.caption.font = font;
    button.setText(L"Single slit");
    button.margin = 10.0;
    // The caption's rectangle by its own anchor, with no margin in it; the shifts below carry it
    // to where the button shows it.
    const Rect c = button.caption.bounds();
    const Rect b = button.bounds();

    // The margin of 10 is added on both sides, hence 20 in each direction.
    EXPECT_DOUBLE_EQ(b.width, c.width + 20.0) << b;
    EXPECT_DOUBLE_EQ(b.height, c.height + 20.0) << b;
    // The caption is moved by the margin away from the anchored edges, so it ends up in the middle.
    const double shiftX = a.widthShare == 0.0 ? 10.0 : a.widthShare == 1.0 ? -10.0 : 0.0;
    // The shift points away from the anchored edge. With a right anchor at 400 and a caption 100
    // wide, the caption alone is centred on 350; the button is 120 wide and centred on 340, which
    // is the caption's centre moved by -10. A centred anchor needs no shift, because the margin
    // grows evenly on both sides.
    const double shiftY = a.heightShare == 0.0 ? 10.0 : a.heightShare == 1.0 ? -10.0 : 0.0;
    EXPECT_DOUBLE_EQ(b.x + 0.5 * b.width, c.x + shiftX + 0.5 * c.width) << b;
    EXPECT_DOUBLE_EQ(b.y + 0.5 * b.height, c.y + shiftY + 0.5 * c.height) << b;
    if (a.horizontal == Anchor::Right) {
        EXPECT_DOUBLE_EQ(b.x + b.width, 400.0) << "right edge at the anchor point";
    }
    if (a.vertical == Anchor::Top) {
        EXPECT_DOUBLE_EQ(b.y + b.height, 300.0) << "top edge at the anchor point";
    }
    // On the left and bottom the button is compared with the caption's own edge instead of the
    // bare anchor coordinate: the margin grows away from the anchor, so the two rectangles share
    // that edge.
    if (a.horizontal == Anchor::Left) {
        EXPECT_DOUBLE_EQ(b.x, c.x);
    }
    if (a.vertical == Anchor::Bottom) {
        EXPECT_DOUBLE_EQ(b.y, c.y);
    }
}

INSTANTIATE_TEST_SUITE_P(AllNineAnchorPairs, ButtonPlacement, ::testing::ValuesIn(allNineAnchorPairs));

// The margin is left at its initial value, which has to be zero for the two rectangles to agree.
TEST_F(ButtonTest, ButtonWithoutMarginIsItsCaption) {
    Button button(100.0, 100.0, Anchor::Right, Anchor::Top);
    button.caption.font = font;
    button.setText(L"Exit");
    const Rect c = button.caption.bounds();
    const Rect b = button.bounds();
    EXPECT_DOUBLE_EQ(b.x, c.x);
    EXPECT_DOUBLE_EQ(b.y, c.y);
    EXPECT_DOUBLE_EQ(b.width, c.width);
    EXPECT_DOUBLE_EQ(b.height, c.height);
}

TEST_F(ButtonTest, SetColoursTakesTextFillAndBorderInThatOrder) {
    Button button(0.0, 0.0, Anchor::Left, Anchor::Bottom);
    // Nine different values make a swapped group or a shifted argument visible. Checking the first
    // and last component of each group is enough to pin where it begins and ends.
    button.setColours(0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9);
    EXPECT_DOUBLE_EQ(button.caption.colour.r, 0.1);
    EXPECT_DOUBLE_EQ(button.caption.colour.b, 0.3);
    EXPECT_DOUBLE_EQ(button.fillColour.r, 0.4);
    EXPECT_DOUBLE_EQ(button.fillColour.b, 0.6);
    EXPECT_DOUBLE_EQ(button.borderColour.r, 0.7);
    EXPECT_DOUBLE_EQ(button.borderColour.b, 0.9);
}

class RecordingProcessor : public ControlProcessor {
public:
    // Keeps the address of the sender, so a test can check that the very control it clicked was
    // reported and not a copy.
    void controlChanged(Control& sender) override { senders.push_back(&sender); }
    std::vector<Control*> senders;
};

// One release of a mouse button, given relative to the button's rectangle because that depends on
// the measured text. For example, share (0, 0.5) with offset (-1, 0) is one pixel left of the
// middle of the left edge.
struct Click {
    int button;
    double fx, fy; // point as a share of the rectangle: 0 the left/bottom edge, 1 the right/top edge
    double ox, oy; // then moved by this many pixels
    bool reported;
};

void PrintTo(const Click& c, std::ostream* os) {
    *os << "button " << c.button << " at share (" << c.fx << ", " << c.fy << ") + (" << c.ox << ", " << c.oy << ")";
}

class ButtonClick : public test::TextFixture, public ::testing::WithParamInterface<Click> {};

TEST_P(ButtonClick, ReportsLeftReleasesInsideTheInclusiveRectangle) {
    const Click c = GetParam();
    Button button(200.0, 100.0, Anchor::Centre, Anchor::Centre);
    button.caption.font = font;
    button.setText(L"Menu");
    button.margin = 10.0;
    button.name = L"MenuOn";
    RecordingProcessor processor;
    button.processor = &processor;

    // The rectangle comes from the measured caption and the margin, so it can be asked for without
    // drawing first.
    const Rect r = button.bounds();
    const double px = r.x + c.fx * r.width + c.ox;
    const double py = r.y + c.fy * r.height + c.oy;
    button.mouseReleased(c.button, px, py);
    // Stops on a wrong count, because front() below is undefined on an empty vector.
    ASSERT_EQ(processor.senders.size(), c.reported ? 1u : 0u) << "release at (" << px << ", " << py << ") in " << r;
    if (c.reported) {
        EXPECT_EQ(processor.senders.front(), &button);
    }
}

// Offsets of 1 pixel outside land on the outer part of the 3-pixel outline, which does not count.
INSTANTIATE_TEST_SUITE_P(EdgesCornersOutlineAndButtons, ButtonClick,
                         ::testing::Values(Click{1, 0, 0, 0, 0, true}, Click{1, 1, 1, 0, 0, true},
                                           Click{1, 0, 1, 0, 0, true}, Click{1, 1, 0, 0, 0, true},
                                           Click{1, 0.5, 0, 0, 0, true}, Click{1, 1, 0.5, 0, 0, true},
                                           Click{1, 0.5, 0.5, 0, 0, true}, Click{1, 0, 0.5, -1, 0, false},
                                           Click{1, 1, 0.5, 1, 0, false}, Click{1, 0.5, 0, 0, -1, false},
                                           Click{1, 0.5, 1, 0, 1, false}, Click{1, 1, 1, 0.5, 0.5, false},
                                           Click{2, 0.5, 0.5, 0, 0, false}, Click{0, 0.5, 0.5, 0, 0, false}));

TEST_F(ButtonTest, ButtonWithoutProcessorIgnoresItsClick) {
    Button button(200.0, 100.0, Anchor::Left, Anchor::Bottom);
    button.caption.font = font;
    button.setText(L"Menu");
    // The point is taken from the rectangle, one pixel inside its corner, so the release is a hit
    // and gets as far as the missing processor. A miss would pass without testing anything.
    const Rect r = button.bounds();
    button.mouseReleased(1, r.x + 1.0, r.y + 1.0); // must not crash
    EXPECT_EQ(button.processor, nullptr);
}

} // namespace
} // namespace wd
