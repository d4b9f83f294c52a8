/*
 * Sends mouse releases and direct calls to a check box and compares its state with what its
 * processor was told. The fixture builds one box with a 20 x 20 square at (400, 100) and the
 * caption "Slit", and its callback notes the state at the moment of each report. Expected
 * positions come from measuring the same text with the same font, so the tests need no drawing.
 * The font has to be set before the box is asked for its bounds or clicked.
 */
#include "widgets/CheckBox.h"

#include "tests/support/RecordingProcessor.h"
#include "tests/support/TestFonts.h"
#include "tests/widgets/RectPrinting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace wd {
namespace {

class CheckBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        FontCell* font = test::testFont(24);
        ASSERT_NE(font, nullptr) << "cannot open " << test::testFontPath;
        box.caption.font = font;
        box.setText(L"Slit");
        box.setBoxSize(20.0, 20.0);
        box.name = L"SlitSwitcher";
        box.processor = &processor;
        // The state is copied during the report. Reading it after the click could not tell whether
        // the box changed before or after it called the processor.
        processor.onReport = [this](Control&) { seen.push_back(box.selected); };
        // Measured on its own, apart from the box, to give the expected width and vertical extent.
        caption = measureText(font, L"Slit");
    }

    CheckBox box{400.0, 100.0, Anchor::Centre, Anchor::Top}; // the anchors are ignored
    test::RecordingProcessor processor;
    std::vector<bool> seen; // selected as the processor saw it
    Rect caption;           // the measured caption text
};

TEST_F(CheckBoxTest, HitAreaIsTheSquareAndTheCaptionWhereItIsDrawn) {
    const Rect r = box.bounds();
    // The caption stands at (420, 100) by its own measure and is drawn 10 pixels further right, so its glyphs
    // end at 430 + w; they reach from 100 + y to 100 + h, the square from 100 to 120.
    const double bottom = std::min(100.0, 100.0 + caption.y);
    EXPECT_DOUBLE_EQ(r.x, 400.0) << r;
    EXPECT_DOUBLE_EQ(r.y, bottom) << r;
    // The square's 20 pixels, the gap of 10 and the text width.
    EXPECT_DOUBLE_EQ(r.width, 30.0 + caption.width) << r;
    EXPECT_DOUBLE_EQ(r.y + r.height, std::max(120.0, 100.0 + caption.height)) << r;
}

// Where a release lands: an offset from the square's lower-left corner or from the hit area's right edge.
enum class From { SquareCorner, HitAreaRightEdge };

// One release and its expected effect. The chosen origin applies to x alone; dy is counted from
// the square's base at 100 in both cases.
struct Place {
    const char* what;
    From from;
    double dx;
    double dy;
    bool toggles;
};

void PrintTo(const Place& p, std::ostream* os) { *os << p.what; }

class CheckBoxClick : public CheckBoxTest, public ::testing::WithParamInterface<Place> {};

TEST_P(CheckBoxClick, TogglesAndReportsOnlyInsideItsHitArea) {
    const Place& p = GetParam();
    const Rect r = box.bounds();
    // The right edge moves with the font's text width, so it is taken from the bounds, while the
    // square's corner is fixed at 400.
    const double x = (p.from == From::SquareCorner ? 400.0 : r.x + r.width) + p.dx;
    box.mouseReleased(1, x, 100.0 + p.dy);
    // The box starts unselected, so its state after one release equals whether that release
    // counted.
    EXPECT_EQ(box.selected, p.toggles) << "release at x " << x << " in " << r;
    EXPECT_EQ(processor.count(), p.toggles ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Places, CheckBoxClick,
    ::testing::Values(Place{"in the square", From::SquareCorner, 10.0, 10.0, true},
                      Place{"on the square's corner", From::SquareCorner, 0.0, 0.0, true},
                      Place{"in the 10-pixel gap before the drawn caption", From::SquareCorner, 25.0, 5.0, true},
                      Place{"on the hit area's right edge", From::HitAreaRightEdge, 0.0, 5.0, true},
                      Place{"on the drawn caption's last 10 pixels", From::HitAreaRightEdge, -5.0, 5.0, true},
                      Place{"right of the drawn caption", From::HitAreaRightEdge, 0.5, 5.0, false},
                      Place{"left of the square", From::SquareCorner, -0.5, 5.0, false},
                      Place{"below the square", From::SquareCorner, 10.0, -0.5, false}));

TEST_F(CheckBoxTest, TwoClicksOnTheCaptionRestoreTheStateAndReportTwice) {
    // x 440 is beyond the square's end at 420 and 10 pixels into the drawn caption, so this shows
    // that the caption toggles too.
    box.mouseReleased(1, 440.0, 105.0);
    box.mouseReleased(1, 440.0, 105.0);
    EXPECT_FALSE(box.selected);
    // Stops on a wrong count, since reports[1] is read below.
    ASSERT_EQ(processor.count(), 2u);
    EXPECT_EQ(seen, (std::vector<bool>{true, false})) << "the state is updated before each report";
    EXPECT_EQ(processor.reports[1].name, L"SlitSwitcher");
}

TEST_F(CheckBoxTest, OtherButtonsDoNothing) {
    box.mouseReleased(2, 410.0, 110.0);
    box.mouseReleased(0, 410.0, 110.0);
    EXPECT_FALSE(box.selected);
    EXPECT_EQ(processor.count(), 0u);
}

// The first call sets the state the box already has and still reports. A processor that calls
// setSelected on its sender while handling a report would therefore be called again from inside
// its own handler.
TEST_F(CheckBoxTest, SetSelectedReportsLikeAClickEvenWhenNothingChanges) {
    box.setSelected(false);
    box.setSelected(true);
    EXPECT_TRUE(box.selected);
    ASSERT_EQ(processor.count(), 2u);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(CheckBoxTest, WithoutProcessorStillToggles) {
    // The processor is optional: the state has to change even when there is nobody to tell.
    box.processor = nullptr;
    box.mouseReleased(1, 410.0, 110.0);
    EXPECT_TRUE(box.selected);
}

} // namespace
} // namespace wd
