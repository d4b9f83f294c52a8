#include "widgets/NumberBox.h"

#include "platform/KeyCodes.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/RecordingProcessor.h"
#include "tests/support/TestFonts.h"
#include "tests/widgets/RectPrinting.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace wd {
namespace {

// The main keyboard's key for each character of text; other characters are passed as their own codes.
std::vector<int> keysFor(const std::wstring& text) {
    std::vector<int> keys;
    for (wchar_t c : text) {
        if (c >= L'0' && c <= L'9')
            keys.push_back(int(vk::Digit0) + (c - L'0'));
        else if (c == L'.')
            keys.push_back(int(vk::FullStop));
        else
            keys.push_back(int(c));
    }
    return keys;
}

class NumberBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = test::testFont(24);
        ASSERT_NE(font, nullptr) << "cannot open " << test::testFontPath;
        box.symbols.font = font;
        box.precision = 2;
        box.minimum = 0.0;
        box.maximum = 100.0;
        box.value = 0.5;
        box.processor = &processor;
        box.name = L"valueBox";
        processor.onReport = [this](Control&) { reportedValues.push_back(box.value); };
    }
    // A release in the middle of the text as it is shown now.
    void clickInside(int button = 1) {
        const Rect r = box.bounds();
        box.mouseReleased(button, r.x + 0.5 * r.width, r.y + 0.5 * r.height);
    }
    void clickOutside() {
        const Rect r = box.bounds();
        box.mouseReleased(1, r.x + r.width + 40.0, r.y + 0.5 * r.height);
    }
    void press(const std::vector<int>& keys) {
        for (int k : keys) box.keyReleased(0, k);
    }
    void press(int key, int times = 1) {
        for (int i = 0; i < times; ++i) box.keyReleased(0, key);
    }

    FontCell* font = nullptr;
    NumberBox box{100.0, 100.0, Anchor::Left, Anchor::Bottom};
    test::RecordingProcessor processor;
    std::vector<double> reportedValues; // the box's value as the processor saw it
};

TEST_F(NumberBoxTest, IdleBoxShowsItsValueInFixedPointWithoutCaret) {
    const Rect r = box.bounds();
    EXPECT_EQ(box.symbols.text, L"0.50");
    EXPECT_EQ(box.symbols.cursor, -1);
    EXPECT_GT(r.width, 20.0) << r;
    box.value = 400.0;
    box.precision = 0;
    box.bounds();
    EXPECT_EQ(box.symbols.text, L"400");
    box.value = -2.5;
    box.precision = 1;
    box.bounds();
    EXPECT_EQ(box.symbols.text, L"-2.5");
}

TEST_F(NumberBoxTest, ClickInsideStartsEditingWithTheCaretAtTheStartAndReportsNothing) {
    clickInside();
    EXPECT_TRUE(box.editing);
    EXPECT_EQ(box.symbols.text, L"0.50");
    EXPECT_EQ(box.symbols.cursor, 0);
    EXPECT_EQ(processor.count(), 0u);

    // Clicking in again while editing starts over from the value.
    press(keysFor(L"7"));
    EXPECT_EQ(box.symbols.text, L"70.50");
    clickInside();
    EXPECT_TRUE(box.editing);
    EXPECT_EQ(box.symbols.text, L"0.50");
    EXPECT_EQ(box.symbols.cursor, 0);
    EXPECT_EQ(processor.count(), 0u);
}

struct Session {
    const char* what;
    double minimum, maximum, value;
    bool unbounded;
    std::vector<int> keys;     // after the click into the box, before Enter
    const wchar_t* typed;      // the text before the commit
    double committed;          // the value after it
    const wchar_t* shownAfter; // the text the next frame shows (precision 2)
};

void PrintTo(const Session& s, std::ostream* os) { *os << s.what; }

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<int> clearFour(4, int(vk::Delete));

class TypingSession : public NumberBoxTest, public ::testing::WithParamInterface<Session> {};

TEST_P(TypingSession, EnterCommitsTheNumberReadFromTheTextAndReportsOnce) {
    const Session& s = GetParam();
    box.minimum = s.minimum;
    box.maximum = s.maximum;
    box.value = s.value;
    box.unbounded = s.unbounded;
    clickInside();
    press(s.keys);
    EXPECT_EQ(box.symbols.text, std::wstring(s.typed));
    EXPECT_EQ(processor.count(), 0u) << "typing reports nothing";

    press(int(vk::Enter));
    EXPECT_FALSE(box.editing);
    EXPECT_EQ(box.symbols.cursor, -1);
    ASSERT_EQ(processor.count(), 1u);
    EXPECT_EQ(processor.reports[0].sender, &box);
    EXPECT_DOUBLE_EQ(reportedValues[0], s.committed) << "the value is final when the box reports";
    box.bounds();
    EXPECT_EQ(box.symbols.text, std::wstring(s.shownAfter));
}

INSTANTIATE_TEST_SUITE_P(
    States, TypingSession,
    ::testing::Values(
        Session{"a new number", 0, 100, 0.5, false, clearFour + keysFor(L"7"), L"7", 7.0, L"7.00"},
        Session{"an unchanged text", 0, 100, 0.5, false, {}, L"0.50", 0.5, L"0.50"},
        Session{"an empty text keeps the value", 0, 100, 0.5, false, clearFour, L"", 0.5, L"0.50"},
        Session{"a lone point keeps the value", 0, 100, 0.5, false, clearFour + keysFor(L"."), L".", 0.5, L"0.50"},
        Session{"reading stops at the second point", 0, 100, 0.5, false, clearFour + keysFor(L"1.2.3"), L"1.2.3", 1.2,
                L"1.20"},
        Session{"a leading point", 0, 100, 0.5, false, clearFour + keysFor(L".25"), L".25", 0.25, L"0.25"},
        Session{"above the maximum", 0, 100, 0.5, false, clearFour + keysFor(L"250"), L"250", 100.0, L"100.00"},
        Session{"below the minimum", 3, 100, 5.0, false, clearFour + keysFor(L"1"), L"1", 3.0, L"3.00"},
        Session{"unbounded above", 0, 100, 0.5, true, clearFour + keysFor(L"250"), L"250", 250.0, L"250.00"},
        Session{"unbounded below", 3, 100, 5.0, true, clearFour + keysFor(L"1"), L"1", 1.0, L"1.00"},
        Session{"a negative value read back", -10, 10, -2.5, false, {}, L"-2.50", -2.5, L"-2.50"},
        Session{"six characters at most", 0, 1000, 0.5, false, keysFor(L"1234"), L"120.50", 120.5, L"120.50"},
        Session{
            "backspace at the start removes nothing", 0, 100, 0.5, false, {int(vk::Backspace)}, L"0.50", 0.5, L"0.50"},
        Session{"delete at the end removes nothing", 0, 100, 0.5, false,
                std::vector<int>(4, int(vk::Right)) + std::vector<int>{int(vk::Delete), int(vk::Backspace)}, L"0.5",
                0.5, L"0.50"},
        Session{"the caret stops at both ends", 0, 100, 0.5, false,
                std::vector<int>{int(vk::Left)} + keysFor(L"3") + std::vector<int>(9, int(vk::Right)) + keysFor(L"9"),
                L"30.509", 30.509, L"30.51"},
        Session{"right, backspace removes the point", 0, 100, 0.5, false,
                std::vector<int>{int(vk::Right), int(vk::Right), int(vk::Backspace)}, L"050", 50.0, L"50.00"},
        Session{"the keypad, the minus key and letters are ignored", 0, 100, 0.5, false,
                clearFour + std::vector<int>{int(vk::Keypad0) + 5, int(vk::KeypadDecimal), int(vk::Keypad9),
                                             int(vk::Minus), int(vk::LetterA), int(vk::Digit0) + 3, int(vk::Space)},
                L"3", 3.0, L"3.00"}));

TEST_F(NumberBoxTest, ClickOutsideCommitsLikeEnterAndReportsOnce) {
    clickInside();
    press(clearFour + keysFor(L"42"));
    clickOutside();
    EXPECT_FALSE(box.editing);
    EXPECT_EQ(box.symbols.cursor, -1);
    ASSERT_EQ(processor.count(), 1u);
    EXPECT_DOUBLE_EQ(reportedValues[0], 42.0);
}

TEST_F(NumberBoxTest, IdleBoxIgnoresKeysAndClicksOutside) {
    press(keysFor(L"55") + std::vector<int>{int(vk::Delete), int(vk::Backspace), int(vk::Enter)});
    clickOutside();
    EXPECT_FALSE(box.editing);
    EXPECT_EQ(box.value, 0.5);
    EXPECT_EQ(box.symbols.text, L"0.50");
    EXPECT_EQ(processor.count(), 0u);
}

TEST_F(NumberBoxTest, OtherButtonsAndKeyPressesAreIgnored) {
    clickInside(2);
    EXPECT_FALSE(box.editing);
    clickInside();
    box.keyReleased(1, int(vk::Digit0) + 7);
    box.keyReleased(1, int(vk::Enter));
    EXPECT_TRUE(box.editing);
    EXPECT_EQ(box.symbols.text, L"0.50");
    box.mouseReleased(3, 0.0, 0.0);
    EXPECT_TRUE(box.editing) << "a release of another button outside does not commit";
    EXPECT_EQ(processor.count(), 0u);
}

TEST_F(NumberBoxTest, DisabledBoxIgnoresClicksAndKeysAndStaysInItsState) {
    box.enabled = false;
    clickInside();
    EXPECT_FALSE(box.editing);

    box.enabled = true;
    clickInside();
    press(keysFor(L"9"));
    box.enabled = false;
    press(keysFor(L"8") + std::vector<int>{int(vk::Enter)});
    clickOutside();
    EXPECT_TRUE(box.editing);
    EXPECT_EQ(box.symbols.text, L"90.50");
    EXPECT_EQ(processor.count(), 0u);

    box.enabled = true;
    press(int(vk::Enter));
    ASSERT_EQ(processor.count(), 1u);
    EXPECT_DOUBLE_EQ(reportedValues[0], 90.5);
}

TEST_F(NumberBoxTest, WithoutProcessorStillCommits) {
    box.processor = nullptr;
    clickInside();
    press(clearFour + keysFor(L"12") + std::vector<int>{int(vk::Enter)});
    EXPECT_FALSE(box.editing);
    EXPECT_DOUBLE_EQ(box.value, 12.0);
}

TEST_F(NumberBoxTest, ReadsAndWritesAPointWhateverTheLocaleSays) {
    const test::CommaLocale comma;
    std::wostringstream stream;
    stream << 0.5;
    ASSERT_EQ(stream.str(), L"0,5") << "the test locale must write a comma";

    box.value = 1234.5;
    box.maximum = 10000.0;
    box.bounds();
    EXPECT_EQ(box.symbols.text, L"1234.50");
    clickInside();
    press(std::vector<int>(7, int(vk::Delete)) + keysFor(L"1.25") + std::vector<int>{int(vk::Enter)});
    ASSERT_EQ(processor.count(), 1u);
    EXPECT_DOUBLE_EQ(reportedValues[0], 1.25);
    box.bounds();
    EXPECT_EQ(box.symbols.text, L"1.25");
}

} // namespace
} // namespace wd
