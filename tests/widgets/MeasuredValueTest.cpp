// The measured value: its text as its parts hold it after a layout, and its clicks; no context needed.
#include "widgets/MeasuredValue.h"

#include "platform/KeyCodes.h"
#include "tests/support/RecordingProcessor.h"
#include "tests/support/TestFonts.h"
#include "tests/widgets/RectPrinting.h"
#include "widgets/TextTable.h"

#include <gtest/gtest.h>

#include <string>

namespace wd {
namespace {

struct Reading {
    double value;
    unsigned precision;
    const wchar_t* number;
    const wchar_t* english;
    const wchar_t* russian;
};

void PrintTo(const Reading& r, std::ostream* os) { *os << r.value << " with precision " << r.precision; }

class MeasuredValueText : public ::testing::TestWithParam<Reading> {
protected:
    // The language belongs to the one shared table, so it is put back to English for the tests
    // that run afterwards, even when an assertion fails.
    void TearDown() override { TextTable::instance().language = TextTable::English; }
};

TEST_P(MeasuredValueText, ShowsTheNumberInItsUnitAfterTheCaption) {
    const Reading& c = GetParam();
    FontCell* font = test::testFont(24);
    ASSERT_NE(font, nullptr) << "cannot open " << test::testFontPath;
    MeasuredValue reading(10.0, 10.0, Anchor::Left, Anchor::Bottom);
    reading.caption.font = font;
    reading.unitLabel.font = font;
    reading.valueBox.symbols.font = font;
    reading.setText(L"Wavelength:");
    reading.valueBox.precision = c.precision;
    reading.value = c.value;

    TextTable::instance().language = TextTable::English;
    // Asking for the bounds lays out the parts and thereby fills in the number and the unit, so it
    // has to come before their texts are read.
    const Rect r = reading.bounds();
    EXPECT_EQ(reading.valueBox.symbols.text, std::wstring(c.number));
    EXPECT_EQ(reading.unitLabel.text, std::wstring(c.english));
    TextTable::instance().language = TextTable::Russian;
    // Called for its layout alone: the unit is looked up again in the new language, while the
    // number stays the same.
    reading.bounds();
    EXPECT_EQ(reading.valueBox.symbols.text, std::wstring(c.number));
    EXPECT_EQ(reading.unitLabel.text, std::wstring(c.russian));

    // Caption and number measured, a fixed 80 pixels for the gaps and the unit; the caption's height.
    const Rect caption = measureText(font, L"Wavelength:");
    const Rect number = measureText(font, c.number);
    EXPECT_DOUBLE_EQ(r.x, 10.0 + caption.x) << r;
    // The measured width reaches from the origin to the far edge, so subtracting x leaves the
    // glyph box. Boxes of 100 and 30 pixels give 100 + 30 + 80 = 210.
    EXPECT_DOUBLE_EQ(r.width, (caption.width - caption.x) + (number.width - number.x) + 80.0) << r;
    EXPECT_DOUBLE_EQ(r.height, caption.height - caption.y) << r;
}

// The unit follows the size of the value: 20 stays in metres, 0.5 becomes 500 mm and 5.5e-7
// becomes 550.0 nm. The precision counts decimals after that scaling, so 2.5298e-3 with two is
// rounded to 2.53.
INSTANTIATE_TEST_SUITE_P(Values, MeasuredValueText,
                         ::testing::Values(Reading{5.5e-7, 1, L"550.0", L"nm", L"нм"},
                                           Reading{20.0, 0, L"20", L"m", L"м"}, Reading{0.5, 0, L"500", L"mm", L"мм"},
                                           Reading{2.5298e-3, 2, L"2.53", L"mm", L"мм"}));

TEST(MeasuredValue, ClickOnItDoesNothingAndReportsNothing) {
    MeasuredValue reading(10.0, 10.0, Anchor::Left, Anchor::Bottom);
    test::RecordingProcessor processor;
    reading.processor = &processor;
    // Both the reading and its inner box report to the same recorder, so a message from either
    // would be counted.
    reading.valueBox.processor = &processor;
    reading.valueBox.symbols.font = test::testFont(24);
    reading.valueBox.enabled = false; // as every owner sets it
    reading.value = 5.5e-7;
    // Lays out the parts, so that the box's bounds below are where the number really stands.
    reading.bounds();
    const Rect b = reading.valueBox.bounds();
    // The second round would catch a state that the first click or key had left behind.
    for (int i = 0; i < 2; ++i) {
        reading.mouseReleased(1, b.x + 1.0, b.y + 1.0);
        // The box is also clicked directly, at a point one pixel inside it, so its own refusal is
        // tested and not just the reading's.
        reading.valueBox.mouseReleased(1, b.x + 1.0, b.y + 1.0);
        reading.keyReleased(0, static_cast<int>(vk::Enter));
    }
    EXPECT_FALSE(reading.valueBox.editing);
    EXPECT_EQ(reading.valueBox.symbols.cursor, -1);
    EXPECT_EQ(processor.count(), 0u);
}

} // namespace
} // namespace wd
