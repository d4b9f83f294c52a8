// The label's placement by its anchors, measured without a rendering context.
#include "widgets/Label.h"

#include "tests/support/TextFixture.h"
#include "tests/widgets/RectPrinting.h"

#include <gtest/gtest.h>

#include <string>

namespace wd {
namespace {

using test::allNineAnchorPairs;
using test::LabelAnchors;

class LabelTest : public test::TextFixture {};

// Runs the placement test once for each pair of anchors, with the share of the text's width and
// height that the pair takes off the label's position.
class LabelPlacement : public test::TextFixture, public ::testing::WithParamInterface<LabelAnchors> {};

TEST_P(LabelPlacement, OriginFollowsTheAnchorRuleAndBoundsKeepTheFarEdges) {
    const LabelAnchors a = GetParam();
    Label label(300.0, 200.0, a.horizontal, a.vertical);
    label.font = font;
    label.text = L"Jigsaw";
    const Rect m = measureText(font, label.text);

    const Rect o = label.textOrigin();
    // The measured width reaches from the text's origin to the far edge of its glyphs. With a
    // share of 1 and a width of 60 the origin is 300 - 60 = 240.
    EXPECT_DOUBLE_EQ(o.x, 300.0 - a.widthShare * m.width);
    EXPECT_DOUBLE_EQ(o.y, 200.0 - a.heightShare * m.height);
    EXPECT_DOUBLE_EQ(o.width, m.width);
    EXPECT_DOUBLE_EQ(o.height, m.height);

    const Rect b = label.bounds();
    EXPECT_DOUBLE_EQ(b.x, o.x + m.x) << b;
    EXPECT_DOUBLE_EQ(b.y, o.y + m.y) << "descender of J and g lowers the box: " << b;
    // The far edge stays at the origin plus the measured width, so the near gap comes off the
    // box's width: origin 240, m.x 1 and m.width 60 give a box from 241 to 300, 59 wide.
    EXPECT_DOUBLE_EQ(b.x + b.width, o.x + m.width) << b;
    EXPECT_DOUBLE_EQ(b.y + b.height, o.y + m.height) << b;

    label.angle = 90.0;
    const Rect turned = label.bounds();
    EXPECT_DOUBLE_EQ(turned.width, b.width) << "bounds ignore the angle";
    EXPECT_DOUBLE_EQ(turned.height, b.height);
}

INSTANTIATE_TEST_SUITE_P(AllNineAnchorPairs, LabelPlacement, ::testing::ValuesIn(allNineAnchorPairs));

TEST_F(LabelTest, EmptyCentredLabelIsTheAnchorPoint) {
    Label label(512.0, 384.0, Anchor::Centre, Anchor::Centre);
    label.font = font;
    // No text was set, so nothing is subtracted from the anchor and the box has no size.
    const Rect b = label.bounds();
    EXPECT_DOUBLE_EQ(b.x, 512.0) << b;
    EXPECT_DOUBLE_EQ(b.y, 384.0) << b;
    EXPECT_DOUBLE_EQ(b.width, 0.0) << b;
    EXPECT_DOUBLE_EQ(b.height, 0.0) << b;
}

TEST_F(LabelTest, CentredLabelStaysCentredWhenItsTextChanges) {
    Label label(512.0, 384.0, Anchor::Centre, Anchor::Centre);
    label.font = font;
    for (const std::wstring text : {L"1", L"12345.6 mm"}) {
        label.text = text;
        const Rect o = label.textOrigin();
        // The origin has to be worked out anew from the current text; one kept from "1" would put
        // the longer text off centre.
        EXPECT_DOUBLE_EQ(o.x + 0.5 * o.width, 512.0);
        EXPECT_DOUBLE_EQ(o.y + 0.5 * o.height, 384.0);
    }
}

} // namespace
} // namespace wd
