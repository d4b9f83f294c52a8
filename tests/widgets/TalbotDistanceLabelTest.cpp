// The Talbot distance's label: its text and subscript as its parts hold them after a layout; no context needed.
#include "widgets/TalbotDistanceLabel.h"

#include "tests/support/ShortestNumber.h"
#include "tests/support/TestFonts.h"
#include "tests/widgets/RectPrinting.h"

#include <gtest/gtest.h>

#include <string>

namespace wd {
namespace {

// A multiplier and the two texts it should give: the main one and the subscript drawn in the
// smaller font.
struct Multiple {
    double multiplier;
    const wchar_t* main;
    const wchar_t* subscript;
};

void PrintTo(const Multiple& m, std::ostream* os) { *os << "multiplier " << test::shortest(m.multiplier); }

class TalbotDistanceLabelText : public ::testing::TestWithParam<Multiple> {};

TEST_P(TalbotDistanceLabelText, WritesTheMultipleOfZWithItsSubscriptAndMeasuresBoth) {
    const Multiple& m = GetParam();
    FontCell* mainFont = test::testFont(24);
    FontCell* subscriptFont = test::testFont(12);
    ASSERT_NE(mainFont, nullptr) << "cannot open " << test::testFontPath;
    TalbotDistanceLabel label(805.0, 230.0, Anchor::Left, Anchor::Bottom);
    label.mainLabel.font = mainFont;
    label.subscriptLabel.font = subscriptFont;
    label.multiplier = m.multiplier;

    // Asked for first, because the layout behind this call writes the texts of both parts, which
    // the next lines read.
    const Rect r = label.bounds();
    EXPECT_EQ(label.mainLabel.text, std::wstring(m.main));
    EXPECT_EQ(label.subscriptLabel.text, std::wstring(m.subscript));

    const Rect main = measureText(mainFont, m.main);
    const Rect sub = measureText(subscriptFont, m.subscript);
    EXPECT_DOUBLE_EQ(r.x, 805.0 + main.x) << r;
    EXPECT_DOUBLE_EQ(r.y, 230.0 + main.y) << r;
    // A label's bounds begin at the measured corner but end at the origin plus the measured size,
    // so their extent is the measure less its corner: a measured height of 22 with y at -5 gives
    // 27.
    EXPECT_DOUBLE_EQ(r.height, main.height - main.y) << r;
    // Adds the main text, a gap of 2 pixels and the subscript. For a multiplier of 0 the subscript
    // is empty and only the gap is added.
    EXPECT_DOUBLE_EQ(r.width, (main.width - main.x) + 2.0 + (sub.width - sub.x)) << r;
}

// Covers the special forms: 0 drops both the z and the subscript, 1 drops the number, and 2 is
// written without a decimal while 3 has one.
INSTANTIATE_TEST_SUITE_P(Multipliers, TalbotDistanceLabelText,
                         ::testing::Values(Multiple{0.0, L"0", L""}, Multiple{0.5, L"0.5z", L"T"},
                                           Multiple{1.0, L"z", L"T"}, Multiple{1.5, L"1.5z", L"T"},
                                           Multiple{2.0, L"2z", L"T"}, Multiple{3.0, L"3.0z", L"T"},
                                           // Only exactly 1 is the bare z.
                                           Multiple{1.0000001, L"1.0z", L"T"}));

} // namespace
} // namespace wd
