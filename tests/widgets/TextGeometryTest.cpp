// Measuring needs no rendering context, so these run without one.
#include "tests/support/FakeWindowSystem.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/widgets/RectPrinting.h"
#include "widgets/Button.h"
#include "widgets/Fonts.h"
#include "widgets/Label.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include "tests/support/ChildProcess.h"

#include <sys/stat.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace wd {
namespace {

// The pixel sizes expected below, such as a cap height near 17, belong to this face, so another
// font here would need other numbers.
const char* const fontPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// Shares one opened font among its tests and among the suites derived from it for labels, buttons
// and clicks.
class Text : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The framework calls this once for each suite that inherits it, so the cell is static and
        // opened only while it holds no font. It lives until the program ends, which keeps the
        // pointer below valid for the suites that follow.
        static FontCell cell;
        if (cell.font == nullptr) {
            ASSERT_TRUE(openFont(cell, fontPath, 24, 16.0)) << "cannot open " << fontPath;
        }
        font = &cell;
    }
    static FontCell* font;
};
FontCell* Text::font = nullptr;

TEST_F(Text, EmptyStringMeasuresAsAnEmptyBox) {
    const Rect m = measureText(font, L"");
    EXPECT_EQ(m.width, 0.0) << m;
    EXPECT_EQ(m.height, 0.0) << m;
}

// Establishes what a measured Rect means: x and y are the offset of the glyph box from the text's
// origin on the baseline, and y is negative for letters that reach below it. The placement tests
// further down build on this.
TEST_F(Text, BoxStartsAtTheGlyphsLowerCornerNotAtTheOrigin) {
    const Rect capital = measureText(font, L"H");
    EXPECT_GT(capital.x, 0.0) << "H has a left bearing: " << capital;
    EXPECT_NEAR(capital.y, 0.0, 0.5) << "H sits on the baseline: " << capital;
    // Cap height of a 24-pixel sans face is roughly 17 pixels.
    EXPECT_NEAR(capital.height, 17.0, 2.0) << capital;

    const Rect descender = measureText(font, L"Hg");
    EXPECT_LT(descender.y, -3.0) << "g descends below the baseline: " << descender;
    // Adding height to y gives the top edge. The g pulls the bottom down and makes the box taller
    // by as much, so the top stays where the H has it.
    EXPECT_NEAR(descender.y + descender.height, capital.y + capital.height, 0.5);
    EXPECT_GT(descender.width, capital.width);
}

TEST_F(Text, MeasuresCyrillicGuillemetsAndMicroThroughTheUnicodeMap) {
    // Cyrillic letters, guillemets and the micro sign lie outside ASCII, so these texts depend on
    // the font's character map being chosen correctly.
    for (const std::wstring text : {L"Привет", L"«»", L"µm"}) {
        const Rect m = measureText(font, text);
        EXPECT_GT(m.width, 5.0) << "no glyph box for a text of " << text.size() << " characters: " << m;
        EXPECT_GT(m.height, 5.0) << m;
    }
}

TEST_F(Text, MeasureLeavesTheCallersStringUntouched) {
    // Not const: a measure that took the string by reference could change it, trailing space and all.
    std::wstring text = L"Wave «µm» ";
    const Rect first = measureText(font, text);
    EXPECT_EQ(text, L"Wave «µm» ");
    // Measures twice to show that the first call left nothing behind that changes the second.
    const Rect again = measureText(font, text);
    EXPECT_EQ(again.width, first.width) << "the same string measures the same: " << first << " then " << again;
}

// Serves labels and buttons alike. A share of 0 puts the text wholly right of or above the anchor
// point, 1 wholly left of or below it, and 0.5 centres it.
struct LabelAnchors {
    Anchor horizontal;
    Anchor vertical;
    double widthShare;  // share of the measured width left of the anchor point
    double heightShare; // share of the measured height below the anchor point
};

class LabelPlacement : public Text, public ::testing::WithParamInterface<LabelAnchors> {};

TEST_P(LabelPlacement, OriginFollowsTheAnchorRuleAndBoundsKeepTheFarEdges) {
    const LabelAnchors a = GetParam();
    Label label(300.0, 200.0, a.horizontal, a.vertical);
    label.font = font;
    label.text = L"Jigsaw";
    const Rect m = measureText(font, label.text);

    // The origin moves back from the anchor point by its share of the measured size. A text 60
    // wide, centred on x 300, starts at 300 - 0.5 * 60 = 270.
    const Rect o = label.textOrigin();
    EXPECT_DOUBLE_EQ(o.x, 300.0 - a.widthShare * m.width);
    EXPECT_DOUBLE_EQ(o.y, 200.0 - a.heightShare * m.height);
    EXPECT_DOUBLE_EQ(o.width, m.width);
    EXPECT_DOUBLE_EQ(o.height, m.height);

    // The near edges follow the glyph box while the far edges stay at origin plus measured size,
    // so bounds are not simply the measure moved into place. With the origin at 270, a measured x
    // of 2 and a width of 60, they run from 272 to 330 and are 58 wide.
    const Rect b = label.bounds();
    EXPECT_DOUBLE_EQ(b.x, o.x + m.x) << b;
    EXPECT_DOUBLE_EQ(b.y, o.y + m.y) << "descender of J and g lowers the box: " << b;
    EXPECT_DOUBLE_EQ(b.x + b.width, o.x + m.width) << b;
    EXPECT_DOUBLE_EQ(b.y + b.height, o.y + m.height) << b;

    // Turned after the upright bounds were taken, so the two can be compared.
    label.angle = 90.0;
    const Rect turned = label.bounds();
    EXPECT_DOUBLE_EQ(turned.width, b.width) << "bounds ignore the angle";
    EXPECT_DOUBLE_EQ(turned.height, b.height);
}

// Every horizontal anchor with every vertical one, with the share of the box left of and below the anchor point.
const LabelAnchors allNineAnchorPairs[] = {
    {Anchor::Left, Anchor::Bottom, 0.0, 0.0},   {Anchor::Left, Anchor::Centre, 0.0, 0.5},
    {Anchor::Left, Anchor::Top, 0.0, 1.0},      {Anchor::Centre, Anchor::Bottom, 0.5, 0.0},
    {Anchor::Centre, Anchor::Centre, 0.5, 0.5}, {Anchor::Centre, Anchor::Top, 0.5, 1.0},
    {Anchor::Right, Anchor::Bottom, 1.0, 0.0},  {Anchor::Right, Anchor::Centre, 1.0, 0.5},
    {Anchor::Right, Anchor::Top, 1.0, 1.0}};

// The same nine pairs run again for buttons further down, so a change to the table affects both
// suites.
INSTANTIATE_TEST_SUITE_P(AllNineAnchorPairs, LabelPlacement, ::testing::ValuesIn(allNineAnchorPairs));

// Nothing is measured, so neither the anchor's share nor the corner offset moves the box away from
// its point.
TEST_F(Text, EmptyCentredLabelIsTheAnchorPoint) {
    Label label(512.0, 384.0, Anchor::Centre, Anchor::Centre);
    label.font = font;
    const Rect b = label.bounds();
    EXPECT_DOUBLE_EQ(b.x, 512.0) << b;
    EXPECT_DOUBLE_EQ(b.y, 384.0) << b;
    EXPECT_DOUBLE_EQ(b.width, 0.0) << b;
    EXPECT_DOUBLE_EQ(b.height, 0.0) << b;
}

TEST_F(Text, CentredLabelStaysCentredWhenItsTextChanges) {
    Label label(512.0, 384.0, Anchor::Centre, Anchor::Centre);
    label.font = font;
    for (const std::wstring text : {L"1", L"12345.6 mm"}) {
        label.text = text;
        // The origin is worked out from the text the label holds at the time of the call. One
        // computed once and kept would leave the longer text off centre.
        const Rect o = label.textOrigin();
        EXPECT_DOUBLE_EQ(o.x + 0.5 * o.width, 512.0);
        EXPECT_DOUBLE_EQ(o.y + 0.5 * o.height, 384.0);
    }
}

class ButtonPlacement : public Text, public ::testing::WithParamInterface<LabelAnchors> {};

// Compares the button with the bounds its caption reports for itself. The size grows by the margin
// on both sides, while the place depends on the anchors.
TEST_P(ButtonPlacement, GrowsTheCaptionByTheMarginAndTouchesTheAnchorPoint) {
    const LabelAnchors a = GetParam();
    Button button(400.0, 300.0, a.horizontal, a.vertical);
    button.caption.font = font;
    button.setText(L"Single slit");
    button.margin = 10.0;
    const Rect c = button.caption.bounds();
    const Rect b = button.bounds();

    // A margin of 10 on each side adds 20 to both dimensions, whatever the anchors are.
    EXPECT_DOUBLE_EQ(b.width, c.width + 20.0) << b;
    EXPECT_DOUBLE_EQ(b.height, c.height + 20.0) << b;
    // The caption is moved by the margin away from the anchored edges, so it ends up in the middle.
    const double shiftX = a.widthShare == 0.0 ? 10.0 : a.widthShare == 1.0 ? -10.0 : 0.0;
    // The vertical counterpart of the shift above: a bottom anchor moves the caption up by 10, a
    // top anchor moves it down by 10, and a centred one leaves it in place.
    const double shiftY = a.heightShare == 0.0 ? 10.0 : a.heightShare == 1.0 ? -10.0 : 0.0;
    EXPECT_DOUBLE_EQ(b.x + 0.5 * b.width, c.x + shiftX + 0.5 * c.width) << b;
    EXPECT_DOUBLE_EQ(b.y + 0.5 * b.height, c.y + shiftY + 0.5 * c.height) << b;
    // The caption's own right edge is at 400. Moving it left by 10 and adding a margin of 10 on
    // that side brings the button's edge back to 400.
    if (a.horizontal == Anchor::Right) {
        EXPECT_DOUBLE_EQ(b.x + b.width, 400.0) << "right edge at the anchor point";
    }
    if (a.vertical == Anchor::Top) {
        EXPECT_DOUBLE_EQ(b.y + b.height, 300.0) << "top edge at the anchor point";
    }
    // Compared with the caption and not with 400: the caption's bounds begin at the glyph box,
    // which lies off the anchor point by the first letter's bearing, and the button takes over
    // that offset. The bottom edge below follows the same rule.
    if (a.horizontal == Anchor::Left) {
        EXPECT_DOUBLE_EQ(b.x, c.x);
    }
    if (a.vertical == Anchor::Bottom) {
        EXPECT_DOUBLE_EQ(b.y, c.y);
    }
}

INSTANTIATE_TEST_SUITE_P(AllNineAnchorPairs, ButtonPlacement, ::testing::ValuesIn(allNineAnchorPairs));

// The margin keeps its default, and the button then has to match its caption in place and size.
TEST_F(Text, ButtonWithoutMarginIsItsCaption) {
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

TEST_F(Text, SetColoursTakesTextFillAndBorderInThatOrder) {
    Button button(0.0, 0.0, Anchor::Left, Anchor::Bottom);
    // Nine different numbers, so a swapped group or channel shows up. The first and last channel
    // of each group are enough to fix where it begins and ends.
    button.setColours(0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9);
    EXPECT_DOUBLE_EQ(button.caption.colour.r, 0.1);
    EXPECT_DOUBLE_EQ(button.caption.colour.b, 0.3);
    EXPECT_DOUBLE_EQ(button.fillColour.r, 0.4);
    EXPECT_DOUBLE_EQ(button.fillColour.b, 0.6);
    EXPECT_DOUBLE_EQ(button.borderColour.r, 0.7);
    EXPECT_DOUBLE_EQ(button.borderColour.b, 0.9);
}

// Keeps the address of each sender in order of arrival, so a test can check both how often and by
// whom it was called.
class RecordingProcessor : public ControlProcessor {
public:
    void controlChanged(Control& sender) override { senders.push_back(&sender); }
    std::vector<Control*> senders;
};

// Naming the point by shares and then pixels lets a row say "one pixel right of the right edge",
// fx 1 with ox 1, without knowing how wide the caption turns out to be.
struct Click {
    int button;
    double fx, fy; // point as a share of the rectangle: 0 the left/bottom edge, 1 the right/top edge
    double ox, oy; // then moved by this many pixels
    bool reported;
};

void PrintTo(const Click& c, std::ostream* os) {
    *os << "button " << c.button << " at share (" << c.fx << ", " << c.fy << ") + (" << c.ox << ", " << c.oy << ")";
}

class ButtonClick : public Text, public ::testing::WithParamInterface<Click> {};

TEST_P(ButtonClick, ReportsLeftReleasesInsideTheInclusiveRectangle) {
    const Click c = GetParam();
    Button button(200.0, 100.0, Anchor::Centre, Anchor::Centre);
    button.caption.font = font;
    button.setText(L"Menu");
    button.margin = 10.0;
    button.name = L"MenuOn";
    RecordingProcessor processor;
    button.processor = &processor;

    // Read after the text and margin are set, because both change the rectangle that the shares
    // refer to.
    const Rect r = button.bounds();
    const double px = r.x + c.fx * r.width + c.ox;
    const double py = r.y + c.fy * r.height + c.oy;
    button.mouseReleased(c.button, px, py);
    // Fatal on a mismatch, as front() on an empty list is undefined. The rows count all four edges
    // and the corners as inside, and half a pixel beyond a corner as outside.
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

TEST_F(Text, ButtonWithoutProcessorIgnoresItsClick) {
    Button button(200.0, 100.0, Anchor::Left, Anchor::Bottom);
    button.caption.font = font;
    button.setText(L"Menu");
    const Rect r = button.bounds();
    button.mouseReleased(1, r.x + 1.0, r.y + 1.0); // must not crash
    EXPECT_EQ(button.processor, nullptr);
}

// A font that cannot be opened is fatal to the program: createFont shows a message box and ends
// with status 1. With the fake window system in place that end arrives as a Terminated exception,
// which the test can catch.
TEST(Fonts, UnreadableFontFileEndsTheProgramAfterItsMessage) {
    test::FakeWindowSystem windows;
    // Declared outside the try block so that it can still be examined after the exception.
    FontCell cell;
    try {
        createFont(cell, "/nonexistent/arial_bold.ttf", 40, 16.0);
        // Reached only when createFont comes back normally, which a caller must not have to expect
        // for a missing file.
        FAIL() << "createFont returned for a missing font file";
    } catch (const test::Terminated& end) {
        EXPECT_EQ(end.status, 1);
    }
    ASSERT_EQ(windows.boxes.size(), 1u);
    EXPECT_EQ(windows.boxes[0].title, "Error");
    EXPECT_EQ(windows.boxes[0].text, "Can't set font FaceSize");
    EXPECT_EQ(windows.boxes[0].icon, MessageIcon::None);
    EXPECT_NE(cell.font, nullptr) << "the font is kept in its cell even when it fails";
}

#ifndef _WIN32
// POSIX only: FIFOs and a child under a time limit; the Windows form's refusals are the regular-file open's
// (tests/platform/RegularFileWin32Test.cpp).
// What may stand under a font's name that is no font file to read ends the start with the font's message at once. A
// FIFO there held the program for ever, waiting for a writer, so each start runs in a child under a time limit.
struct NoFontFile {
    const char* what;
    // Puts the obstacle at the path font. The folder is there for cases that need a second entry,
    // as the link needs a FIFO to point to.
    std::function<void(const std::filesystem::path& font, const std::filesystem::path& folder)> make;
};

TEST(Fonts, WhatIsNoReadableFontFileEndsTheStartWithTheFontsMessageAtOnce) {
    const NoFontFile cases[] = {
        {"a FIFO", [](const std::filesystem::path& font, const auto&) { ::mkfifo(font.c_str(), 0644); }},
        {"a link to a FIFO",
         [](const std::filesystem::path& font, const std::filesystem::path& folder) {
             ::mkfifo((folder / "fifo").c_str(), 0644);
             std::filesystem::create_symlink(folder / "fifo", font);
         }},
        {"a folder", [](const std::filesystem::path& font, const auto&) { std::filesystem::create_directory(font); }},
        {"an empty file", [](const std::filesystem::path& font, const auto&) { std::ofstream{font}; }},
    };
    for (const NoFontFile& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the same font name is free again.
        test::TemporaryFolder folder;
        ASSERT_TRUE(folder.made());
        const std::filesystem::path font = folder.path() / "arial_bold.ttf";
        c.make(font, folder.path());
        const auto start = std::chrono::steady_clock::now();
        // An expectation that failed in the child would not reach the parent's results, so the
        // child returns a number for each way of going wrong and the parent checks that. 137 is
        // 128 + 9, the usual code for a process ended by SIGKILL.
        const int outcome = test::runInChild(
            [&] {
                // Set up inside the child, where the boxes are recorded and read.
                test::FakeWindowSystem windows;
                FontCell cell;
                try {
                    createFont(cell, font.string(), 40, 16.0);
                    return 1;
                } catch (const test::Terminated& end) {
                    if (end.status != 1) return 2;
                }
                // Exactly one box with the font's own title and text. An end with status 1 for
                // some other reason would fail here.
                if (windows.boxes.size() != 1 || windows.boxes[0].title != "Error" ||
                    windows.boxes[0].text != "Can't set font FaceSize")
                    return 3;
                return cell.font ? 0 : 4;
            },
            std::chrono::seconds(5));
        EXPECT_EQ(outcome, 0) << "1: the font was made, 2: another status, 3: not the font's box, 4: no font in the "
                                 "cell, 137: the start waited";
        // Stricter than the child's limit: five seconds stop a start that hangs, while two seconds
        // are what a start that fails at once has to meet.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
}
#endif

// The font draws from the bytes the cell keeps, so a font file emptied or replaced under a running program changes
// nothing on screen: glyphs first needed afterwards come out as those of a font read before.
TEST(Fonts, AFontKeepsItsGlyphsWhenItsFileIsEmptiedWhileTheProgramRuns) {
    test::TemporaryFolder folder;
    ASSERT_TRUE(folder.made());
    const std::filesystem::path copy = folder.path() / "arial.ttf";
    std::filesystem::copy_file(fontPath, copy);
    FontCell reference, cell;
    // The reference reads the untouched file with the same size and settings, so any difference
    // can come only from the emptied copy.
    ASSERT_TRUE(openFont(reference, fontPath, 24, 16.0, GlyphLists::Never));
    ASSERT_TRUE(openFont(cell, copy.string(), 24, 16.0, GlyphLists::Never));
    // Emptied before the cell has measured a single glyph, so the glyphs of the text below have to
    // come from the bytes read at opening.
    std::filesystem::resize_file(copy, 0);
    const std::wstring text = L"\u0416\u0451\u043B\u0442\u044B\u0439 \u00AB\u00B5\u00BB Quartz";
    const Rect expected = measureText(&reference, text);
    const Rect measured = measureText(&cell, text);
    // Guards the comparisons that follow: two fonts without glyphs would both measure 0 and count
    // as equal.
    EXPECT_GT(expected.width, 150.0) << expected;
    EXPECT_EQ(measured.width, expected.width) << measured << " against " << expected;
    EXPECT_EQ(measured.height, expected.height) << measured << " against " << expected;

    // Opened again, the cell lets its fonts go before the bytes they read; the new ones read the new bytes.
    std::filesystem::copy_file(fontPath, copy, std::filesystem::copy_options::overwrite_existing);
    // Opens a second time into a cell that already holds a font. The size changes from 24 to 12,
    // so a cell still using the old face would measure about 17 instead of 8.6.
    ASSERT_TRUE(openFont(cell, copy.string(), 12, 16.0, GlyphLists::Never));
    EXPECT_NEAR(measureText(&cell, L"H").height, 8.6, 1.5) << "a size-12 face has 12-pixel glyphs";
}

TEST(Fonts, ReadableFontIsCreatedWithoutAnyMessage) {
    // Stands in place before createFont runs, so a message box shown during the opening would be
    // recorded and fail the test.
    test::FakeWindowSystem windows;
    FontCell cell;
    createFont(cell, fontPath, 12, 16.0);
    EXPECT_TRUE(windows.boxes.empty());
    ASSERT_NE(cell.font, nullptr);
    EXPECT_NEAR(measureText(&cell, L"H").height, 8.6, 1.5) << "a size-12 face has 12-pixel glyphs";
}

} // namespace
} // namespace wd
