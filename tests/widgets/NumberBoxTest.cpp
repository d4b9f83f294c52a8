/*
 * Drives a NumberBox through mouse releases, typed characters and key releases, and checks its
 * text, caret, value and reports. A click into an idle box starts editing; characters and editing
 * keys then work on the text and caret while value stays as it was. Enter or a click outside reads
 * an edited text, limits the number to the range unless the box is unbounded, stores it and then
 * reports once. Escape ends editing without reading, and a text nobody edited is neither read nor
 * reported. The tests call bounds() after setting value or precision, because that call lays the
 * text out again.
 */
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

// One input to a box being edited: a character the keyboard typed, or the release of an editing key.
struct Input {
    wchar_t character = 0; // 0: a key release
    // Read by enter() when character is 0; a typed character leaves it at 0.
    int key = 0;
};

// Each character of text as typed.
std::vector<Input> typed(const std::wstring& text) {
    std::vector<Input> inputs;
    for (wchar_t c : text) inputs.push_back({c, 0});
    return inputs;
}

// Repeats the whole sequence, not each key in turn: two codes a and b with times 2 give a, b, a,
// b.
std::vector<Input> keys(std::initializer_list<std::uint32_t> codes, int times = 1) {
    std::vector<Input> inputs;
    for (int i = 0; i < times; ++i)
        for (std::uint32_t code : codes) inputs.push_back({0, int(code)});
    return inputs;
}

// Takes its left side by value and appends to that copy, so shared sequences such as left and
// backspace can start many inputs and stay unchanged. Inputs play in reading order, left to right.
std::vector<Input> operator+(std::vector<Input> a, const std::vector<Input>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Gives each test a fresh box at (100, 100), ranging from 0 to 100 and holding 0.5 at two
// decimals, so its first text is "0.50". A test that needs another range or value sets it before
// the first click.
class NumberBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = test::testFont(24);
        // A fatal failure in SetUp keeps the test body from running, so no test measures text with
        // a null font.
        ASSERT_NE(font, nullptr) << "cannot open " << test::testFontPath;
        box.symbols.font = font;
        box.precision = 2;
        box.minimum = 0.0;
        box.maximum = 100.0;
        box.value = 0.5;
        box.processor = &processor;
        box.name = L"valueBox";
        // Copies the value at the moment of the report. Reading box.value after the commit could
        // not tell a box that stores first from one that reports first.
        processor.onReport = [this](Control&) { reportedValues.push_back(box.value); };
    }
    // A release in the middle of the text as it is shown now.
    void clickInside(int button = 1) {
        // Asked for anew at each click, because the rectangle follows the text, which typing makes
        // wider or narrower.
        const Rect r = box.bounds();
        box.mouseReleased(button, r.x + 0.5 * r.width, r.y + 0.5 * r.height);
    }
    // Releases 40 pixels right of the text, well beyond the 5-pixel frame that still counts as the
    // box.
    void clickOutside() {
        const Rect r = box.bounds();
        box.mouseReleased(1, r.x + r.width + 40.0, r.y + 0.5 * r.height);
    }
    // Plays the inputs in order through the box's two entry points. The 0 passed first to
    // keyReleased marks a release; the same call with 1 is expected to do nothing.
    void enter(const std::vector<Input>& inputs) {
        for (const Input& in : inputs) {
            if (in.character != 0)
                box.textTyped(in.character);
            else
                box.keyReleased(0, in.key);
        }
    }

    FontCell* font = nullptr;
    NumberBox box{100.0, 100.0, Anchor::Left, Anchor::Bottom};
    test::RecordingProcessor processor;
    std::vector<double> reportedValues; // the box's value as the processor saw it
};

TEST_F(NumberBoxTest, IdleBoxShowsItsValueInFixedPointWithoutCaret) {
    const Rect r = box.bounds();
    EXPECT_EQ(box.symbols.text, L"0.50");
    // A caret position of -1 means that no caret is shown; 0 is a real place, before the first
    // character.
    EXPECT_EQ(box.symbols.cursor, -1);
    EXPECT_GT(r.width, 20.0) << r;
    box.value = 400.0;
    box.precision = 0;
    // Lays the text out from the new value and precision; the text read on the next line depends
    // on it.
    box.bounds();
    EXPECT_EQ(box.symbols.text, L"400");
    box.value = -2.5;
    box.precision = 1;
    box.bounds();
    EXPECT_EQ(box.symbols.text, L"-2.5");
}

TEST_F(NumberBoxTest, ClickIntoAnIdleBoxSelectsItsWholeTextAndReportsNothing) {
    clickInside();
    EXPECT_TRUE(box.editing);
    EXPECT_EQ(box.symbols.text, L"0.50");
    EXPECT_TRUE(box.symbols.selected);
    // "0.50" has four characters, so the boundary after the last one is 4.
    EXPECT_EQ(box.symbols.cursor, 4) << "the caret waits at the end of the selection";
    EXPECT_EQ(processor.count(), 0u);
}

// A release inside a box being edited moves the caret to the character boundary nearest to it.
struct CaretPlace {
    const char* what;
    // Below 0 or above 1 lies beside the text but on the frame. The frame is 5 pixels wide, so an
    // overshoot of 0.05 stays on it while the text is no wider than 100 pixels.
    double fraction; // across the text's glyph box, from its left edge
    std::int32_t caret;
};

void PrintTo(const CaretPlace& p, std::ostream* os) { *os << p.what; }

// The parameter comes in through WithParamInterface because NumberBoxTest already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class CaretClick : public NumberBoxTest, public ::testing::WithParamInterface<CaretPlace> {};

TEST_P(CaretClick, ClickInsideWhileEditingPutsTheCaretAtTheNearestBoundaryAndKeepsTheText) {
    box.value = 88.88;
    clickInside();
    // The first digit replaces the selected "88.88" and ends the selection. Four equal digits
    // without a point remain, which spaces the boundaries evenly, and the caret stands behind the
    // last one.
    enter(typed(L"8888"));
    ASSERT_EQ(box.symbols.text, L"8888");
    // Measured after the typing: "8888" is narrower than the "88.88" shown before, and the
    // fraction refers to the text as it is now.
    const Rect r = box.bounds();
    box.mouseReleased(1, r.x + GetParam().fraction * r.width, r.y + 0.5 * r.height);
    EXPECT_TRUE(box.editing);
    EXPECT_FALSE(box.symbols.selected);
    EXPECT_EQ(box.symbols.text, L"8888");
    // With boundaries near 0, 0.25, 0.5, 0.75 and 1, a release at 0.3 is 0.05 from the second and
    // 0.2 from the third, so the caret goes to 1. Releases at 0.45 and 0.55 both go to 2.
    EXPECT_EQ(box.symbols.cursor, GetParam().caret) << "release at " << GetParam().fraction << " of " << r;
    EXPECT_EQ(processor.count(), 0u);
}

// Four equal digits: the boundaries stand near 0, 1/4, 1/2, 3/4 and 1 of the text's width.
INSTANTIATE_TEST_SUITE_P(Places, CaretClick,
                         ::testing::Values(CaretPlace{"on the frame left of the text", -0.05, 0},
                                           CaretPlace{"just right of the first boundary", 0.3, 1},
                                           CaretPlace{"just left of the middle", 0.45, 2},
                                           CaretPlace{"just right of the middle", 0.55, 2},
                                           CaretPlace{"nearer the last boundary", 0.95, 4},
                                           CaretPlace{"on the frame right of the text", 1.05, 4}));

// One editing session from click to Enter: the box's settings, the inputs in between, and the
// state expected before and after the commit. reports stands last with a default, so just the rows
// whose text stays unedited have to name it.
struct Session {
    const char* what;
    double minimum, maximum, value;
    bool unbounded;
    std::vector<Input> inputs; // after the click into the box, before Enter
    const wchar_t* typed;      // the text before the commit
    double committed;          // the value after it
    const wchar_t* shownAfter; // the text the next frame shows (precision 2)
    bool reports = true;       // false where the text was not edited
};

void PrintTo(const Session& s, std::ostream* os) { *os << s.what; }

class TypingSession : public NumberBoxTest, public ::testing::WithParamInterface<Session> {};

// Runs in three stages whose order matters: the text is checked while editing is still on, the
// value and report right after Enter, and the shown text after one more layout. The text from the
// typing and the text of the next frame may differ, as "7" and "7.00" do.
TEST_P(TypingSession, EnterCommitsTheNumberReadFromAnEditedTextAndReportsOnce) {
    const Session& s = GetParam();
    box.minimum = s.minimum;
    box.maximum = s.maximum;
    // Set before the click, because the click selects the text made from this value.
    box.value = s.value;
    box.unbounded = s.unbounded;
    clickInside();
    enter(s.inputs);
    EXPECT_EQ(box.symbols.text, std::wstring(s.typed));
    EXPECT_EQ(processor.count(), 0u) << "typing reports nothing";

    enter(keys({vk::Enter}));
    EXPECT_FALSE(box.editing);
    EXPECT_EQ(box.symbols.cursor, -1);
    EXPECT_FALSE(box.symbols.selected);
    EXPECT_DOUBLE_EQ(box.value, s.committed);
    // Fatal on a mismatch, since the lines below index the first report and would read past the
    // end of an empty list.
    ASSERT_EQ(processor.count(), s.reports ? 1u : 0u);
    if (s.reports) {
        EXPECT_EQ(processor.reports[0].sender, &box);
        EXPECT_DOUBLE_EQ(reportedValues[0], s.committed) << "the value is final when the box reports";
    }
    // Stands for the next frame: it rewrites the typed text as the committed value with two
    // decimals, so 0.509 appears as "0.51" while value keeps 0.509.
    box.bounds();
    EXPECT_EQ(box.symbols.text, std::wstring(s.shownAfter));
}

// Named building blocks for the sessions below; operator+ copies them, so one sequence serves many
// rows.
const auto left = keys({vk::Left});
const auto right = keys({vk::Right});
const auto backspace = keys({vk::Backspace});
const auto del = keys({vk::Delete});

// Rows worth tracing: left + right + right + backspace on "0.50" puts the caret at 0, 1 and 2,
// then removes the point before it, leaving "050", read as 50. In the row about both ends, the
// second left does nothing, 3 makes "30.50" with the caret at 1, nine rights stop at 5, and 9
// makes "30.509". What decides a report is whether the text was edited, not whether the value
// changed: an emptied text and a lone point keep 0.5 and still report, while a backspace at the
// start removes nothing and reports nothing.
INSTANTIATE_TEST_SUITE_P(
    States, TypingSession,
    ::testing::Values(
        Session{"the first character replaces the selected text", 0, 100, 0.5, false, typed(L"7"), L"7", 7.0, L"7.00"},
        Session{"nothing typed keeps the exact value unreported",
                0,
                100,
                2.3594,
                false,
                {},
                L"2.36",
                2.3594,
                L"2.36",
                false},
        Session{"backspace clears the selection and the empty text keeps the value", 0, 100, 0.5, false, backspace, L"",
                0.5, L"0.50"},
        Session{"delete clears the selection", 0, 100, 0.5, false, del + typed(L"4"), L"4", 4.0, L"4.00"},
        Session{"a lone point keeps the value", 0, 100, 0.5, false, typed(L"."), L".", 0.5, L"0.50"},
        Session{"reading stops at the second point", 0, 100, 0.5, false, typed(L"1.2.3"), L"1.2.3", 1.2, L"1.20"},
        Session{"a leading point", 0, 100, 0.5, false, typed(L".25"), L".25", 0.25, L"0.25"},
        Session{"a comma is a decimal point", 0, 100, 0.5, false, typed(L"5,5"), L"5,5", 5.5, L"5.50"},
        Session{"above the maximum", 0, 100, 0.5, false, typed(L"250"), L"250", 100.0, L"100.00"},
        Session{"below the minimum", 3, 100, 5.0, false, typed(L"1"), L"1", 3.0, L"3.00"},
        Session{"unbounded above", 0, 100, 0.5, true, typed(L"250"), L"250", 250.0, L"250.00"},
        Session{"unbounded below", 3, 100, 5.0, true, typed(L"1"), L"1", 1.0, L"1.00"},
        Session{"an edited negative text keeps its sign", -10, 10, -2.5, false, right + backspace, L"-2.5", -2.5,
                L"-2.50"},
        Session{"six characters at most", 0, 1000000, 0.5, false, typed(L"1234567"), L"123456", 123456.0, L"123456.00"},
        Session{"left ends the selection at its start", 0, 100, 0.5, false, left + typed(L"3"), L"30.50", 30.5,
                L"30.50"},
        Session{"right ends the selection at its end", 0, 100, 0.5, false, right + typed(L"9"), L"0.509", 0.509,
                L"0.51"},
        Session{"backspace at the start removes nothing", 0, 100, 0.5, false, left + backspace, L"0.50", 0.5, L"0.50",
                false},
        Session{"delete at the end removes nothing", 0, 100, 0.5, false, right + del, L"0.50", 0.5, L"0.50", false},
        Session{"the caret stops at both ends", 0, 100, 0.5, false,
                left + left + typed(L"3") + keys({vk::Right}, 9) + typed(L"9"), L"30.509", 30.509, L"30.51"},
        Session{"left, right, backspace removes the point", 0, 100, 0.5, false, left + right + right + backspace,
                L"050", 50.0, L"50.00"},
        // The keyboard's text carries every character, the keypad's digits and point among them, so no key
        // release types: neither the main keys' nor the keypad's.
        Session{"characters come as text, not as key releases", 0, 100, 0.5, false,
                keys({vk::Digit0 + 5, vk::Keypad0 + 5, vk::KeypadDecimal, vk::FullStop, vk::Minus, vk::LetterA,
                      vk::Space}) +
                    typed(L"3"),
                L"3", 3.0, L"3.00"},
        Session{"only digits, point and comma are typed", 0, 100, 0.5, false, typed(L"-a 2e+"), L"2", 2.0, L"2.00"}));

// Takes the commit through the mouse instead of the keyboard: 42 lies within the range, so it
// arrives unchanged, and one release makes one report.
TEST_F(NumberBoxTest, ClickOutsideCommitsLikeEnterAndReportsOnce) {
    clickInside();
    enter(typed(L"42"));
    clickOutside();
    EXPECT_FALSE(box.editing);
    EXPECT_EQ(box.symbols.cursor, -1);
    ASSERT_EQ(processor.count(), 1u);
    EXPECT_DOUBLE_EQ(reportedValues[0], 42.0);
}

TEST_F(NumberBoxTest, EscapeEndsEditingAndPutsBackTheShownNumberWithoutReading) {
    box.value = 2.3594; // shown rounded, "2.36"
    // Three ways to spoil "2.36": replacing it with "7", editing it in place, and emptying it. The
    // second inserts 1 for "12.36", takes it out again with backspace, and deletes the 2, leaving
    // ".36", which a commit would have read as 0.36.
    for (const std::vector<Input>& typo : {typed(L"7"), left + typed(L"1") + backspace + del, backspace}) {
        // Each round begins with a click on an idle box, so it also shows that the Escape of the
        // round before left the box ready to edit.
        clickInside();
        enter(typo + keys({vk::Escape}));
        EXPECT_FALSE(box.editing);
        EXPECT_FALSE(box.symbols.selected);
        EXPECT_EQ(box.symbols.cursor, -1);
        EXPECT_EQ(box.symbols.text, L"2.36") << "the number shown before the typo";
        // Reading the text that was put back would give 2.36 and lose the digits behind the
        // rounding, so the value must not pass through the text.
        EXPECT_DOUBLE_EQ(box.value, 2.3594) << "the exact value, unread";
    }
    // Nothing is left to commit: a click outside and Enter change nothing, and the next click selects the number.
    clickOutside();
    enter(keys({vk::Enter}));
    EXPECT_EQ(processor.count(), 0u);
    // A selected text after this click shows that a new session began; a click in a session still
    // open would place the caret and select nothing.
    clickInside();
    EXPECT_TRUE(box.symbols.selected);
    EXPECT_EQ(box.symbols.text, L"2.36");
    enter(typed(L"8") + keys({vk::Enter}));
    ASSERT_EQ(processor.count(), 1u) << "editing after an Escape commits as ever";
    EXPECT_DOUBLE_EQ(reportedValues[0], 8.0);
}

TEST_F(NumberBoxTest, IdleBoxIgnoresTextKeysAndClicksOutside) {
    enter(typed(L"55") + keys({vk::Delete, vk::Backspace, vk::Escape, vk::Enter}));
    // Besides the release itself, this helper calls bounds(), which lays out the "0.50" checked
    // below.
    clickOutside();
    EXPECT_FALSE(box.editing);
    EXPECT_EQ(box.value, 0.5);
    EXPECT_EQ(box.symbols.text, L"0.50");
    EXPECT_EQ(processor.count(), 0u);
}

TEST_F(NumberBoxTest, OtherButtonsAndKeyPressesAreIgnored) {
    // Button 1 is the one that starts editing; 2 in the middle of the text leaves the box idle.
    clickInside(2);
    EXPECT_FALSE(box.editing);
    clickInside();
    // A first argument of 1 is a press. The whole text is selected here, so a Delete that acted on
    // the press would empty it, and an Enter would end the editing.
    box.keyReleased(1, int(vk::Delete));
    box.keyReleased(1, int(vk::Enter));
    EXPECT_TRUE(box.editing);
    EXPECT_EQ(box.symbols.text, L"0.50");
    // The point (0, 0) is far from the box at (100, 100), where a release of button 1 would
    // commit.
    box.mouseReleased(3, 0.0, 0.0);
    EXPECT_TRUE(box.editing) << "a release of another button outside does not commit";
    EXPECT_EQ(processor.count(), 0u);
}

// Disables the box first while idle and then in the middle of a session. The second case matters
// more: the session has to be frozen, neither committed nor dropped, until the box is enabled
// again.
TEST_F(NumberBoxTest, DisabledBoxIgnoresClicksAndKeysAndStaysInItsState) {
    box.enabled = false;
    clickInside();
    EXPECT_FALSE(box.editing);

    box.enabled = true;
    clickInside();
    enter(typed(L"9"));
    box.enabled = false;
    // Tries each way of changing or ending the session in turn: a character, Enter, a click
    // outside and endEditingUnlessAt. The text must still be "9" afterwards.
    enter(typed(L"8") + keys({vk::Enter}));
    clickOutside();
    box.endEditingUnlessAt(0.0, 0.0);
    EXPECT_TRUE(box.editing);
    EXPECT_EQ(box.symbols.text, L"9");
    EXPECT_EQ(processor.count(), 0u);

    box.enabled = true;
    // The same session goes on: Enter commits the 9 typed before the box was disabled, and nothing
    // of the 8.
    enter(keys({vk::Enter}));
    ASSERT_EQ(processor.count(), 1u);
    EXPECT_DOUBLE_EQ(reportedValues[0], 9.0);
}

TEST_F(NumberBoxTest, WithoutProcessorStillCommits) {
    // A null processor is allowed; the commit then stores the value and skips the report.
    box.processor = nullptr;
    clickInside();
    enter(typed(L"12") + keys({vk::Enter}));
    EXPECT_FALSE(box.editing);
    EXPECT_DOUBLE_EQ(box.value, 12.0);
}

TEST_F(NumberBoxTest, ReadsAndWritesAPointWhateverTheLocaleSays) {
    const test::CommaLocale comma;
    // A stream takes the global locale when it is constructed, so it is made after the comma
    // locale. The assertion proves that the locale is in force; without it the test could pass
    // under a locale that writes a point anyway.
    std::wostringstream stream;
    stream << 0.5;
    ASSERT_EQ(stream.str(), L"0,5") << "the test locale must write a comma";

    box.value = 1234.5;
    // Raised so that 1234.5 lies within the range; the typed 1.25 does so under either maximum.
    box.maximum = 10000.0;
    box.bounds();
    EXPECT_EQ(box.symbols.text, L"1234.50");
    clickInside();
    enter(typed(L"1.25") + keys({vk::Enter}));
    ASSERT_EQ(processor.count(), 1u);
    EXPECT_DOUBLE_EQ(reportedValues[0], 1.25);
    box.bounds();
    EXPECT_EQ(box.symbols.text, L"1.25");
}

// Covers both ways out of a session that changed nothing: a click outside and endEditingUnlessAt.
// Had the box read its own text, the first value would have become 2.36.
TEST_F(NumberBoxTest, CommitWithoutEditingLeavesTheValueUnreadAndUnreported) {
    box.value = 2.3594; // shown rounded, "2.36"
    clickInside();
    clickOutside();
    EXPECT_FALSE(box.editing);
    EXPECT_DOUBLE_EQ(box.value, 2.3594);
    EXPECT_EQ(processor.count(), 0u);

    box.unbounded = true;
    box.value = 2327.27; // beyond the maximum, as a far-field distance is
    clickInside();
    // The point lies off the box, so this ends the session as a click outside does. The value
    // stays 2327.27 although the maximum is 100.
    box.endEditingUnlessAt(0.0, 0.0);
    EXPECT_FALSE(box.editing);
    EXPECT_DOUBLE_EQ(box.value, 2327.27);
    EXPECT_EQ(processor.count(), 0u);
}

// The box answers over the frame it draws, 5 pixels around its text; an emptied box over the square drawn
// around its point.
struct FramePlace {
    // One release near the box, given as an offset from the lower-left corner that bounds()
    // returns, and whether the box should take it as its own.
    const char* what;
    bool emptied;
    double dx, dy; // from the text's lower-left corner, or from the point of an emptied text
    bool onTheBox;
};

void PrintTo(const FramePlace& p, std::ostream* os) { *os << p.what; }

class FrameClick : public NumberBoxTest, public ::testing::WithParamInterface<FramePlace> {};

TEST_P(FrameClick, AnswersOverItsDrawnFrame) {
    const FramePlace& p = GetParam();
    Rect r = box.bounds();
    if (p.emptied) {
        // The click selects the whole text and the backspace removes it, which leaves the box in
        // editing with nothing to measure. The rectangle has to be read again, as it has shrunk to
        // a point.
        clickInside();
        enter(backspace);
        r = box.bounds();
        ASSERT_LT(r.width, 1.0) << "an empty text is a point: " << r;
    }
    // An idle box starts editing when the release is on it; one being edited stays in editing then, and
    // commits when it is not.
    box.mouseReleased(1, r.x + p.dx, r.y + p.dy);
    // One flag answers for both starting states. An idle box turns it on when hit and leaves it
    // off when missed; an emptied box keeps it on when hit and turns it off by committing when
    // missed.
    const bool answered = box.editing;
    EXPECT_EQ(answered, p.onTheBox) << "release at (" << r.x + p.dx << ", " << r.y + p.dy << ") by " << r;
}

// The limit of 5 pixels is inclusive: the corner at (-5, -5) belongs to the box, while -5.5 to the
// left does not. Around an emptied text the same 5 pixels are counted from the point, so 3 is on
// it and 5.5 is off.
INSTANTIATE_TEST_SUITE_P(Places, FrameClick,
                         ::testing::Values(FramePlace{"in the margin left of the text", false, -4.0, 5.0, true},
                                           FramePlace{"in the margin below the text", false, 5.0, -4.5, true},
                                           FramePlace{"on the frame's corner", false, -5.0, -5.0, true},
                                           FramePlace{"just outside the frame", false, -5.5, 5.0, false},
                                           FramePlace{"in the square of an emptied box", true, 3.0, -3.0, true},
                                           FramePlace{"just outside that square", true, 5.5, 0.0, false}));

} // namespace
} // namespace wd
