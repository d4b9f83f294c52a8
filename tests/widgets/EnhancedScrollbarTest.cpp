// The slider's parts are laid out when it is drawn, so these draw into an offscreen context first.
#include "widgets/EnhancedScrollbar.h"

#include "platform/KeyCodes.h"
#include "tests/support/ControlDrawing.h"
#include "tests/support/OffscreenContext.h"
#include "tests/support/RecordingProcessor.h"
#include "tests/support/TestFonts.h"
#include "tests/widgets/RectPrinting.h"
#include "widgets/Fonts.h"
#include "widgets/NumberText.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wd {
namespace {

// z_T = 2 d^2 / lambda of the Talbot screen's starting set-up, d = 8 µm and lambda = 550 nm: about 2.327e-4 m.
constexpr double talbotDistance = 2.0 * 8e-6 * 8e-6 / 5.5e-7;

// What the processor saw when the slider reported.
struct Seen {
    double value;
    // The three flags are copied during the report, because they show whether far field mode had
    // already ended when the processor was called.
    bool farFieldMode;
    bool valueBoxUnbounded;
    // False as well for a slider that has no Talbot box.
    bool talbotBoxUnbounded;
};

// Holds four sliders that are new for each test and one context shared by the suite. A test
// configures its sliders, draws to lay out their parts, and then feeds mouse and key releases to
// one slider by direct call. The processor's callback stores the slider's state at each report in
// seen, so seen and the processor's own count grow together.
class EnhancedScrollbarTest : public ::testing::Test {
protected:
    // Runs once for each suite, including the parameterised ones that derive from this class, so
    // each suite creates its own context. The projection makes one unit equal one pixel of a 1024
    // x 768 area, with the origin at the lower left.
    static void SetUpTestSuite() {
        gl = std::make_unique<test::OffscreenContext>();
        ASSERT_TRUE(gl->ready()) << "no offscreen OpenGL context";
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(0, 1024, 0, 768);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // Frees the context when the suite ends, rather than leaving it to the destruction of static
    // objects at program exit.
    static void TearDownTestSuite() { gl.reset(); }

    void SetUp() override {
        font = test::testFont(24);
        smallFont = test::testFont(12);
        ASSERT_NE(font, nullptr) << "cannot open " << test::testFontPath;
        processor.onReport = [this](Control& sender) {
            // The cast is unchecked and holds because this processor is attached to
            // EnhancedScrollbar objects only.
            auto& s = static_cast<EnhancedScrollbar&>(sender);
            // talbotBox is empty until attachTalbotDistance has run, so it has to be tested before
            // its flag is read.
            seen.push_back(Seen{s.value, s.farFieldMode, s.valueBox.unbounded, s.talbotBox && s.talbotBox->unbounded});
        };
    }

    // Configured as the screens configure their sliders.
    void configure(EnhancedScrollbar& s, const wchar_t* name, double minimum, double maximum, double scale,
                   int precision, double step, double start) {
        s.setMinimum(minimum);
        s.setMaximum(maximum);
        s.caption.font = font;
        s.minimumLabel.font = font;
        s.maximumLabel.font = font;
        s.unitLabel.font = font;
        s.valueBox.symbols.font = font;
        s.setText(L"Quantity:");
        s.setTextColour(Colour{1, 1, 1});
        s.scrollbar.boxWidth = 200.0;
        s.scrollbar.boxHeight = 30.0;
        s.scrollbar.trackColour = Colour{0.5, 0.5, 0.5};
        s.scrollbar.arrowColour = Colour{0.8, 0.8, 1.0};
        s.scrollbar.step = step;
        s.name = name;
        s.processor = &processor;
        s.rangePrecision = precision;
        s.valueBox.precision = static_cast<unsigned>(precision);
        s.displayScale = scale;
        // The limits were first given before the scale and the precision. They are given again so
        // that what is derived from them uses the final settings, such as the value box limits of
        // 1.0 and 10.0 for 1e-5 to 1e-4 at a scale of 100000.
        s.setMinimum(minimum);
        s.setMaximum(maximum);
        // Comes last because setValue clamps into the range, which must be complete by then.
        s.setValue(start);
    }
    // The Talbot screen's three sliders, linked, at their starting values.
    void linkTalbotSliders() {
        configure(period, L"TalbotGratingPeriod", 4e-6, 8e-6, 316.2277526855469, 2, 0.01, 8e-6);
        configure(wavelength, L"TalbotWavelength", 4e-7, 7e-7, 1.0, 0, 0.01, 5.5e-7);
        // Starts at its minimum of 4e-5, which linking replaces by one Talbot distance.
        configure(distance, L"TalbotScreenDistance", 4e-5, 3.657e-4, 100000.0, 1, 1.0 / 11.0, 4e-5);
        // Period and wavelength must have their values before this call, since the Talbot distance
        // is computed from them. The slider goes on using both afterwards: a later change of the
        // period alters the multiple it shows.
        distance.attachTalbotDistance(&period, &wavelength, font, smallFont);
    }

    // Releases the left button at a share of the rectangle's width and half its height. Shares
    // outside 0 to 1 are allowed and land beside it: -0.5 on a bar 200 wide is 100 pixels to its
    // left.
    static void clickAt(EnhancedScrollbar& s, const Rect& r, double share = 0.5) {
        s.mouseReleased(1, r.x + share * r.width, r.y + 0.5 * r.height);
    }
    static void type(EnhancedScrollbar& s, const std::wstring& text) {
        for (wchar_t c : text) s.textTyped(c);
    }
    static void press(EnhancedScrollbar& s, int key, int times = 1) {
        for (int i = 0; i < times; ++i) s.keyReleased(0, key);
    }
    // Clicks into the box, clears it, types the text and presses Enter.
    static void enter(EnhancedScrollbar& s, NumberBox& box, const std::wstring& text) {
        clickAt(s, box.bounds());
        // Ten deletions exceed the longest texts these boxes show here, such as "100.00" and
        // "2327.3" with six characters.
        press(s, int(vk::Delete), 10);
        type(s, text);
        press(s, int(vk::Enter));
    }

    // Static so that the tests of a suite share it; drawing goes to the current context and needs
    // no access to this pointer.
    static std::unique_ptr<test::OffscreenContext> gl;
    FontCell* font = nullptr;
    FontCell* smallFont = nullptr;
    test::RecordingProcessor processor;
    std::vector<Seen> seen;
    // Used on its own and never linked. It stands at the same place as the wavelength slider,
    // which does not matter because events are passed to one slider directly.
    EnhancedScrollbar single{20.0, 450.0, Anchor::Left, Anchor::Bottom};
    EnhancedScrollbar period{20.0, 300.0, Anchor::Left, Anchor::Bottom};
    EnhancedScrollbar wavelength{20.0, 450.0, Anchor::Left, Anchor::Bottom};
    EnhancedScrollbar distance{20.0, 600.0, Anchor::Left, Anchor::Bottom};
};
std::unique_ptr<test::OffscreenContext> EnhancedScrollbarTest::gl;

// One click on the bar of a slider that runs from 4e-7 to 7e-7, with the value it must lead to.
struct BarClick {
    const char* what;
    double start;
    double share; // where on the bar, as a share of its width
    double expected;
};

void PrintTo(const BarClick& c, std::ostream* os) { *os << c.what; }

class EnhancedScrollbarBar : public EnhancedScrollbarTest, public ::testing::WithParamInterface<BarClick> {};

TEST_P(EnhancedScrollbarBar, ValueFollowsTheBarLinearlyAndTheSliderReportsItself) {
    const BarClick& c = GetParam();
    // The step is the single-precision 0.01 widened to double, which differs slightly from 0.01.
    // The expected values are built from the same number, so they can be compared almost exactly.
    configure(single, L"FresnelWavelength", 4e-7, 7e-7, 1.0, 0, double(0.01f), c.start);
    single.draw();
    single.draw(); // the bar takes the value's position after it is drawn
    // The bar is 200 wide with an arrow in the outer tenth at each end, so 0.02 and 0.98 are 4
    // pixels inside the left and right arrows.
    clickAt(single, single.scrollbar.bounds(), c.share);
    ASSERT_EQ(processor.count(), 1u);
    EXPECT_EQ(processor.reports[0].sender, &single);
    EXPECT_EQ(processor.reports[0].name, L"FresnelWavelength");
    // Checks the copy made during the report as well as the final value, so the slider must have
    // updated itself before it reported.
    EXPECT_DOUBLE_EQ(seen[0].value, c.expected);
    EXPECT_DOUBLE_EQ(single.value, c.expected);
}

// From the middle, a step right gives position 0.51 and so 0.49 * 4e-7 + 0.51 * 7e-7 = 5.53e-7. A
// click in the middle of the bar gives (0.5 - 0.1) / 0.8, about 0.5 and so about 5.5e-7; the long
// constant is that quotient with single-precision 0.1 and 0.8. The two arrow clicks at the limits
// must leave the value where it is.
INSTANTIATE_TEST_SUITE_P(Clicks, EnhancedScrollbarBar,
                         ::testing::Values(BarClick{"left arrow at the minimum", 4e-7, 0.02, 4e-7},
                                           BarClick{"right arrow at the maximum", 7e-7, 0.98, 7e-7},
                                           // One step of the single-precision 0.01 from the middle.
                                           BarClick{"right arrow from the middle", 5.5e-7, 0.98,
                                                    (1 - (0.5 + double(0.01f))) * 4e-7 + 7e-7 * (0.5 + double(0.01f))},
                                           // (0.5 - 0.1f) / 0.8f of the range.
                                           BarClick{"middle of the bar", 4e-7, 0.5,
                                                    (1 - 0.49999999068677436) * 4e-7 + 7e-7 * 0.49999999068677436}));

// A text typed into the value box in the unit shown, with the resulting value in metres.
struct Typed {
    const char* what;
    const wchar_t* text;
    double expected;
};

void PrintTo(const Typed& t, std::ostream* os) { *os << t.what; }

class EnhancedScrollbarValueBox : public EnhancedScrollbarTest, public ::testing::WithParamInterface<Typed> {};

// Distances shown times 100000: 1e-5 m to 1e-4 m read 1.0 m to 10.0 m.
TEST_P(EnhancedScrollbarValueBox, TypedNumberIsReadInTheUnitOfTheMinimumAndClamped) {
    const Typed& t = GetParam();
    configure(single, L"FresnelScreenDistance", 1e-5, 1e-4, 100000.0, 1, double(0.01f), 2e-5);
    single.draw();
    enter(single, single.valueBox, t.text);
    ASSERT_EQ(processor.count(), 1u);
    EXPECT_EQ(processor.reports[0].sender, &single);
    // The tolerance absorbs the rounding of parsing and rescaling; against values of about 1e-5 it
    // still demands some 13 matching digits.
    EXPECT_NEAR(seen[0].value, t.expected, 1e-18) << "typed " << std::string(t.what);
    // The tolerance above would let a value slip just past a limit, so the range is checked
    // exactly.
    EXPECT_GE(seen[0].value, 1e-5);
    EXPECT_LE(seen[0].value, 1e-4);
}

// At a scale of 100000 a typed 5 means 5e-5. Typing 0.5 means 5e-6 and is raised to 1e-5, while 50
// means 5e-4 and is lowered to 1e-4. An empty box still reports, with the starting value 2e-5
// unchanged.
INSTANTIATE_TEST_SUITE_P(Numbers, EnhancedScrollbarValueBox,
                         ::testing::Values(Typed{"5 m", L"5", 5e-5}, Typed{"2.5 m", L"2.5", 2.5e-5},
                                           Typed{"below the minimum", L"0.5", 1e-5},
                                           Typed{"above the maximum", L"50", 1e-4},
                                           Typed{"nothing readable keeps the value", L"", 2e-5}));

// The box clamps numbers as the user reads them, not in metres: 4e-7 m is shown as 400 nm, and
// 1e-5 m times 100000 as 1.0 m. The second configuration reuses the same slider, so the limits
// must follow a new range and scale.
TEST_F(EnhancedScrollbarTest, ValueBoxLimitsAreInTheUnitTheirLimitsAreShownIn) {
    configure(single, L"FresnelWavelength", 4e-7, 7e-7, 1.0, 0, double(0.01f), 5.5e-7);
    EXPECT_DOUBLE_EQ(single.valueBox.minimum, 400.0);
    EXPECT_DOUBLE_EQ(single.valueBox.maximum, 700.0);
    configure(single, L"FresnelScreenDistance", 1e-5, 1e-4, 100000.0, 1, double(0.01f), 2e-5);
    EXPECT_DOUBLE_EQ(single.valueBox.minimum, 1.0);
    EXPECT_DOUBLE_EQ(single.valueBox.maximum, 10.0);
}

TEST_F(EnhancedScrollbarTest, SetValueClampsIntoTheRange) {
    configure(single, L"FresnelWavelength", 4e-7, 7e-7, 1.0, 0, double(0.01f), 1e-7);
    // Compared exactly, because clamping has to yield the limit itself and not a value computed
    // near it. The start of 1e-7 was below the range.
    EXPECT_EQ(single.value, 4e-7);
    single.setValue(9e-7);
    EXPECT_EQ(single.value, 7e-7);
    single.setValue(5e-7);
    EXPECT_EQ(single.value, 5e-7);
    // Setting a value from code is silent; reports come from user input. An owner can therefore
    // set sliders inside its handler without being called back.
    EXPECT_EQ(processor.count(), 0u);
}

TEST_F(EnhancedScrollbarTest, TalbotBoxSetsTheDistanceAsAMultipleOfTheTalbotDistance) {
    linkTalbotSliders();
    EXPECT_DOUBLE_EQ(distance.value, talbotDistance) << "linking starts at one Talbot distance";
    EXPECT_DOUBLE_EQ(distance.talbotBox->value, 1.0);
    distance.draw();

    // 1.5 Talbot distances are about 3.49e-4 m, just within the maximum of 3.657e-4.
    enter(distance, *distance.talbotBox, L"1.5");
    ASSERT_EQ(processor.count(), 1u);
    EXPECT_EQ(processor.reports[0].sender, &distance);
    EXPECT_DOUBLE_EQ(seen[0].value, 1.5 * talbotDistance);

    // The committed number and the new distance change the texts, so the parts are laid out again
    // before the next click is aimed at one.
    distance.draw();
    // Two Talbot distances are about 4.65e-4 m, so the distance stops at the maximum.
    enter(distance, *distance.talbotBox, L"2");
    ASSERT_EQ(processor.count(), 2u);
    EXPECT_DOUBLE_EQ(seen[1].value, 3.657e-4) << "two Talbot distances lie beyond the maximum";
}

TEST_F(EnhancedScrollbarTest, TalbotPartsStandBetweenCaptionAndValueBoxWithTheirGaps) {
    linkTalbotSliders();
    distance.draw();
    const Rect caption = distance.caption.bounds();
    const Rect box = distance.talbotBox->bounds();
    const Rect symbol = distance.talbotLabel->bounds();
    const Rect equals = distance.equalsLabel->bounds();
    const Rect value = distance.valueBox.bounds();
    const Rect unit = distance.unitLabel.bounds();
    // Each part is anchored left and bottom at the end of the previous one's box plus the gap.
    const auto leftOf = [this](const Rect& before, double gap, const std::wstring& text) {
        // The measured x is the offset at which the ink of the text starts. Bounds include it, so
        // it must be added to the point where the part is anchored.
        return before.x + before.width + gap + measureText(font, text).x;
    };
    EXPECT_DOUBLE_EQ(box.x, leftOf(caption, 10.0, distance.talbotBox->symbols.text)) << box;
    EXPECT_DOUBLE_EQ(symbol.x, leftOf(box, 10.0, L"z")) << symbol;
    // No gap is needed here, because the text " = " brings its own spaces.
    EXPECT_DOUBLE_EQ(equals.x, leftOf(symbol, 0.0, L" = ")) << equals;
    EXPECT_DOUBLE_EQ(value.x, leftOf(equals, 10.0, distance.valueBox.symbols.text)) << value;
    EXPECT_DOUBLE_EQ(unit.x, leftOf(value, 10.0, L"m")) << unit;
    EXPECT_EQ(distance.talbotBox->symbols.text, L"1.00");
    // 2.327e-4 * 100000 = 23.27, shown with one decimal.
    EXPECT_EQ(distance.valueBox.symbols.text, L"23.3") << "z_T shown times 100000, in metres";
    EXPECT_EQ(distance.unitLabel.text, L"m");
}

// A multiple set from code and the two values it leaves behind. They are clamped separately, so
// they need not agree with each other.
struct Multiple {
    bool farField;
    double m;
    double box;      // the multiple box's value afterwards
    double distance; // the slider's value afterwards
};

void PrintTo(const Multiple& c, std::ostream* os) {
    *os << "multiple " << c.m << (c.farField ? " in the far field" : "");
}

class EnhancedScrollbarTalbotMultiple : public EnhancedScrollbarTest, public ::testing::WithParamInterface<Multiple> {};

TEST_P(EnhancedScrollbarTalbotMultiple, ClampsTheMultipleToItsBoxAndTheDistanceToTheRangeAndReportsNothing) {
    const Multiple& c = GetParam();
    linkTalbotSliders();
    // Must come before the multiple is set: far field mode lifts the limits, and without it 200
    // would be cut to 100.
    distance.setFarField(c.farField);
    distance.setTalbotMultiple(c.m);
    EXPECT_DOUBLE_EQ(distance.talbotBox->value, c.box);
    EXPECT_DOUBLE_EQ(distance.value, c.distance);
    EXPECT_EQ(processor.count(), 0u);
}

// A multiple of 0.1 stays in its box although 2.327e-5 m is raised to the minimum of 4e-5. A
// multiple of -1 becomes 0 in the box, and 200 becomes 100, while the distance stops at the
// range's ends. In the far field 200 passes unchanged in both places.
INSTANTIATE_TEST_SUITE_P(Multiples, EnhancedScrollbarTalbotMultiple,
                         ::testing::Values(Multiple{false, 1.0, 1.0, talbotDistance},
                                           Multiple{false, 1.5, 1.5, 1.5 * talbotDistance},
                                           Multiple{false, 0.1, 0.1, 4e-5}, Multiple{false, -1.0, 0.0, 4e-5},
                                           Multiple{false, 200.0, 100.0, 3.657e-4},
                                           Multiple{true, 200.0, 200.0, 200.0 * talbotDistance}));

enum class Part { Bar, ValueBox, TalbotBox };

void PrintTo(Part p, std::ostream* os) {
    *os << (p == Part::Bar ? "bar" : p == Part::ValueBox ? "value box" : "Talbot box");
}

class EnhancedScrollbarFarField : public EnhancedScrollbarTest, public ::testing::WithParamInterface<Part> {};

// Far field mode is entered by code and left by user input. While it lasts, both boxes are
// unbounded and the value may lie beyond the maximum. The first committed change on the bar or in
// a box ends the mode, restores the limits, clamps the value and reports once, in that order.
TEST_P(EnhancedScrollbarFarField, ShowsAHundredTalbotDistancesUntilTheFirstActionOnAPartEndsIt) {
    linkTalbotSliders();
    distance.setFarField(true);
    EXPECT_DOUBLE_EQ(distance.value, 100.0 * talbotDistance) << "beyond the maximum, not clamped";
    distance.setValue(50.0 * talbotDistance);
    EXPECT_DOUBLE_EQ(distance.value, 50.0 * talbotDistance) << "setValue does not clamp in the far field";
    // Switching the mode on again while it is already on brings the value back from 50 to 100
    // Talbot distances.
    distance.setFarField(true);
    distance.draw();
    // The bar takes over the value's position after it has been drawn, so the marker is at the
    // right end from the second frame on.
    distance.draw();
    EXPECT_EQ(processor.count(), 0u) << "the setters report nothing";
    EXPECT_EQ(distance.scrollbar.position, 1.0) << "the marker stands at the right end";
    EXPECT_EQ(distance.talbotBox->symbols.text, L"100.00");
    EXPECT_EQ(distance.valueBox.symbols.text, L"2327.3") << "100 z_T shown times 100000, in metres";

    switch (GetParam()) {
    case Part::Bar:
        // The middle of the bar selects a value inside the range, so this case is checked against
        // the limits alone.
        clickAt(distance, distance.scrollbar.bounds(), 0.5);
        break;
    case Part::ValueBox:
        // 2327 shown means 0.02327 m, far beyond the maximum once the limits are back.
        enter(distance, distance.valueBox, L"2327");
        break;
    case Part::TalbotBox:
        enter(distance, *distance.talbotBox, L"100");
        break;
    }
    ASSERT_EQ(processor.count(), 1u);
    // These are the flags as copied during the report, so they prove the order and not just the
    // final state.
    EXPECT_FALSE(seen[0].farFieldMode) << "far field ends before the slider reports";
    EXPECT_FALSE(seen[0].valueBoxUnbounded);
    EXPECT_FALSE(seen[0].talbotBoxUnbounded);
    EXPECT_GE(seen[0].value, 4e-5);
    EXPECT_LE(seen[0].value, 3.657e-4) << "clamped again before it reports";
    if (GetParam() != Part::Bar) {
        EXPECT_DOUBLE_EQ(seen[0].value, 3.657e-4) << "a hundred Talbot distances clamp to the maximum";
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, EnhancedScrollbarFarField,
                         ::testing::Values(Part::Bar, Part::ValueBox, Part::TalbotBox));

// Opening a box must not count as an action. The value box is left by a click elsewhere and the
// Talbot box by Enter, which covers both ways of closing a box without typing.
TEST_F(EnhancedScrollbarTest, ABoxEnteredAndLeftUntypedKeepsTheFarField) {
    linkTalbotSliders();
    distance.setFarField(true);
    distance.draw();
    clickAt(distance, distance.valueBox.bounds());
    clickAt(distance, distance.scrollbar.bounds(), -0.5); // left of the bar, on no part
    clickAt(distance, distance.talbotBox->bounds());
    press(distance, int(vk::Enter));
    EXPECT_EQ(processor.count(), 0u);
    EXPECT_TRUE(distance.farFieldMode);
    EXPECT_DOUBLE_EQ(distance.value, 100.0 * talbotDistance);
}

TEST_F(EnhancedScrollbarTest, EscapeTakesATypoBackAndKeepsTheFarField) {
    linkTalbotSliders();
    distance.setFarField(true);
    distance.draw();
    // Both boxes go through the same steps. The far field has to survive the first one for the
    // second to start from the same state.
    for (NumberBox* box : {&distance.valueBox, distance.talbotBox.get()}) {
        clickAt(distance, box->bounds());
        type(distance, L"5");
        // Escape closes the box and discards what was typed, so the later click has nothing left
        // to commit.
        press(distance, int(vk::Escape));
        EXPECT_FALSE(box->editing);
        clickAt(distance, distance.scrollbar.bounds(), -0.5); // left of the bar, on no part
        // Brings the layout back to the restored text, so that the next box is clicked where it
        // now stands.
        distance.draw();
    }
    EXPECT_EQ(processor.count(), 0u);
    EXPECT_TRUE(distance.farFieldMode);
    EXPECT_DOUBLE_EQ(distance.value, 100.0 * talbotDistance);
    EXPECT_EQ(distance.talbotBox->symbols.text, L"100.00");
    EXPECT_EQ(distance.valueBox.symbols.text, L"2327.3");
}

// A short number typed, then a click just right of its box, where the frame showed the unit or the z_T symbol: the
// click commits the number, whose longer text would reach under the click, and the box stays closed.
struct ClickBeside {
    const char* what;
    bool talbot;          // the multiple box of the Talbot distance slider, else the wavelength box
    const wchar_t* typed; // short
    const wchar_t* shown; // the committed number, longer
    double value;         // the slider's value after the commit
};

void PrintTo(const ClickBeside& c, std::ostream* os) { *os << c.what; }

class EnhancedScrollbarClickBeside : public EnhancedScrollbarTest, public ::testing::WithParamInterface<ClickBeside> {};

TEST_P(EnhancedScrollbarClickBeside, ClickJustRightOfAShortNumberCommitsItAndLeavesTheBoxClosed) {
    const ClickBeside& c = GetParam();
    // The wavelength case uses the unlinked slider; the Talbot case needs linking first, because
    // its box does not exist before that.
    EnhancedScrollbar* slider = &single;
    if (c.talbot) {
        linkTalbotSliders();
        slider = &distance;
    } else {
        configure(single, L"FresnelWavelength", 4e-7, 7e-7, 1.0, 0, double(0.01f), 5.5e-7);
    }
    NumberBox& box = c.talbot ? *slider->talbotBox : slider->valueBox;
    slider->draw();
    clickAt(*slider, box.bounds());
    type(*slider, c.typed);
    // Lays the row out around the short text, which draws the unit or symbol close to the typed
    // digits. The click is aimed at that place.
    slider->draw();
    // The middle of what stands right of the box as drawn: the unit, or the z of the z_T symbol.
    const Rect beside = c.talbot ? slider->talbotLabel->mainLabel.bounds() : slider->unitLabel.bounds();
    const double x = beside.x + 0.5 * beside.width;
    const double y = beside.y + 0.5 * beside.height;
    slider->mouseReleased(1, x, y);
    ASSERT_EQ(processor.count(), 1u) << "the click commits the typed number";
    EXPECT_DOUBLE_EQ(seen[0].value, c.value);
    // Whether the click hit the box must be decided by the frame as it was drawn. Deciding after
    // the commit would use the longer number's frame, which covers the point, and would open the
    // box again.
    EXPECT_FALSE(box.editing) << "a click at (" << x << ", " << y << ") beside the box as drawn, "
                              << "now framed at " << box.frame();
    EXPECT_FALSE(box.symbols.selected);
    // Guards the test itself: if the new frame did not cover the point, the box would stay closed
    // in any case and the checks above would prove nothing.
    ASSERT_TRUE(contains(box.frame(), x, y)) << "the committed number's frame " << box.frame() << " reaches under ("
                                             << x << ", " << y << "), or the click shows nothing";
    EXPECT_EQ(box.symbols.text, std::wstring(c.shown));
}

// A typed 6 means 6 nm and is raised to the minimum, so "6" turns into "400". A typed 1 is within
// its limits and grows just by its decimals, to "1.00".
INSTANTIATE_TEST_SUITE_P(
    Boxes, EnhancedScrollbarClickBeside,
    ::testing::Values(ClickBeside{"6 typed into the wavelength box, then the nm", false, L"6", L"400", 4e-7},
                      ClickBeside{"1 typed into the multiple box, then z_T", true, L"1", L"1.00", talbotDistance}));

TEST_F(EnhancedScrollbarTest, FarFieldOffKeepsTheValueAndClampsAgain) {
    linkTalbotSliders();
    distance.setFarField(true);
    // Leaving the mode from code restores the limits but does not touch the value, which stays out
    // of range until it is next set.
    distance.setFarField(false);
    EXPECT_DOUBLE_EQ(distance.value, 100.0 * talbotDistance);
    EXPECT_FALSE(distance.valueBox.unbounded);
    // Setting the value to itself is enough to clamp it.
    distance.setValue(distance.value);
    EXPECT_DOUBLE_EQ(distance.value, 3.657e-4);
    EXPECT_EQ(processor.count(), 0u);
}

TEST_F(EnhancedScrollbarTest, ANewPeriodChangesTheShownMultipleNotTheDistance) {
    linkTalbotSliders();
    distance.setTalbotMultiple(1.0);
    const double before = distance.value;
    // The Talbot distance grows with the square of the period, so going from 8 to 6 shrinks it by
    // 36/64. The same distance is then 64/36 = 1.78 of them.
    period.setValue(6e-6);
    // The slider is not told about the new period; drawing is what refreshes the multiple and its
    // text here.
    distance.draw();
    EXPECT_EQ(distance.value, before);
    const double multiple = before / (2.0 * 6e-6 * 6e-6 / 5.5e-7);
    EXPECT_DOUBLE_EQ(distance.talbotBox->value, multiple);
    EXPECT_EQ(distance.talbotBox->symbols.text, L"1.78");
}

// One box at most is being edited, and keys go to that one. Clicking into the other box commits
// the open one before the new one takes over, so a number typed and left is not lost.
TEST_F(EnhancedScrollbarTest, AClickIntoOneBoxCommitsTheOtherAndKeysGoToTheEditedOne) {
    linkTalbotSliders();
    distance.draw();
    clickAt(distance, distance.talbotBox->bounds());
    press(distance, int(vk::Delete), 10);
    type(distance, L"1.2");
    clickAt(distance, distance.valueBox.bounds());
    ASSERT_EQ(processor.count(), 1u) << "the Talbot box committed";
    EXPECT_DOUBLE_EQ(seen[0].value, 1.2 * talbotDistance);
    EXPECT_FALSE(distance.talbotBox->editing);
    EXPECT_TRUE(distance.valueBox.editing);

    // A freshly opened box has its whole text selected, so typing starts a new number without any
    // deletions.
    EXPECT_TRUE(distance.valueBox.symbols.selected);
    type(distance, L"1");
    EXPECT_EQ(distance.valueBox.symbols.text, L"1") << "the typed character replaces the selected text";
    distance.draw();
    EXPECT_EQ(distance.valueBox.symbols.text, L"1") << "drawing leaves the typed text";
    EXPECT_EQ(distance.talbotBox->symbols.text, L"1.20");
    // The characters typed since the commit are still pending and have been reported to nobody.
    EXPECT_EQ(processor.count(), 1u);
}

TEST_F(EnhancedScrollbarTest, OtherButtonsAndForeignSendersChangeNothing) {
    configure(single, L"FresnelWavelength", 4e-7, 7e-7, 1.0, 0, double(0.01f), 5.5e-7);
    single.draw();
    // The point is on the bar, so it is the button number alone that makes this a release without
    // effect.
    single.mouseReleased(2, single.scrollbar.bounds().x + 5.0, single.y);
    EnhancedScrollbar stranger(0.0, 0.0, Anchor::Left, Anchor::Bottom);
    // A sender that is none of the slider's own parts must be ignored, though it is of the same
    // type as the slider.
    single.controlChanged(stranger);
    EXPECT_EQ(single.value, 5.5e-7);
    EXPECT_EQ(processor.count(), 0u);
    // The slider's own rectangle is empty although clicks on it work: hits are decided by the
    // rectangles of its parts, not by this one.
    const Rect r = single.bounds();
    EXPECT_EQ(r.width, 0.0);
    EXPECT_EQ(r.height, 0.0);
}

// Input is handled between frames, and a burst of it may bring several events before the next one: each acts
// on the value as the one before it left it, not on what the last frame showed.
TEST_F(EnhancedScrollbarTest, InputBeforeTheNextFrameActsOnTheValueAsItStands) {
    configure(single, L"FresnelWavelength", 4e-7, 7e-7, 1.0, 0, double(0.01f), 5.5e-7);
    single.draw();
    // Read once and used for all the clicks below, since the bar does not move when the value
    // changes.
    const Rect bar = single.scrollbar.bounds();
    // One arrow step from a value v: the bar at (v - minimum) / range plus the step.
    const auto stepRightFrom = [](double v) {
        // For 600 nm the position is 2/3, and a step of 0.01 makes it 0.6767, which is 603 nm.
        const double p = (v - 4e-7) / 3e-7 + double(0.01f);
        return (1 - p) * 4e-7 + 7e-7 * p;
    };

    enter(single, single.valueBox, L"600");
    // No frame is drawn between the commit and this click. A bar still holding the position of the
    // last frame, 0.5, would lead to 553 nm instead.
    clickAt(single, bar, 0.98);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[1].value, stepRightFrom(6e-7), 1e-18)
        << "a right arrow click after 600 nm typed: expected 603 nm, got " << seen[1].value * 1e9 << " nm";

    // The same holds for a value set from code: from 450 nm the position goes from 0.5 to 0.51,
    // which is 453 nm.
    single.setValue(4.5e-7);
    clickAt(single, bar, 0.98);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[2].value, stepRightFrom(4.5e-7), 1e-18)
        << "a right arrow click after the owner set 450 nm: expected 453 nm, got " << seen[2].value * 1e9 << " nm";

    // A new period changes the multiple the distance is: a click into the Talbot box shows it at once.
    linkTalbotSliders();
    // Linking already starts at this multiple; setting it again makes the starting point explicit.
    distance.setTalbotMultiple(1.0);
    distance.draw();
    const double before = distance.value;
    period.setValue(6e-6);
    clickAt(distance, distance.talbotBox->bounds());
    EXPECT_EQ(distance.talbotBox->symbols.text, L"1.78") << "the multiple for the new period";
    press(distance, int(vk::Enter));
    EXPECT_EQ(seen.size(), 3u) << "entered untyped, the box reports nothing";
    EXPECT_EQ(distance.value, before);

    // A number typed into one box, then a click into the other: the click commits it first, and the other
    // box shows the multiple of the committed distance.
    clickAt(distance, distance.valueBox.bounds());
    // The value box opens with its text selected, so this single character replaces it and stands
    // for 5e-5 m, which is within the range.
    type(distance, L"5");
    clickAt(distance, distance.talbotBox->bounds());
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_DOUBLE_EQ(seen[3].value, 5e-5);
    // For the new period the Talbot distance is about 1.309e-4 m, so the box must read 0.38. A box
    // filled before the commit would still show 1.78.
    EXPECT_EQ(distance.talbotBox->symbols.text, formatFixed(5e-5 / distance.talbotDistance(), 2))
        << "the multiple of 50 um typed into the value box";
}

// The slider as it draws its two rows, read from the pixels.
class EnhancedScrollbarDrawing : public test::ControlDrawing {};

using test::around;
using test::arrowBlue;
using test::expectInkInBox;
using test::frameGrey;
using test::isNotBlack;
using test::isTrackGrey;
using test::isWhite;
using test::Pixel;
using test::PixelFrame;
using test::red;

TEST_F(EnhancedScrollbarDrawing, SliderDrawsItsRangeRowAndItsValueRowWithTheirGaps) {
    EnhancedScrollbar slider(20.0, 450.0, Anchor::Left, Anchor::Bottom);
    slider.caption.font = font;
    slider.minimumLabel.font = font;
    slider.maximumLabel.font = font;
    slider.unitLabel.font = font;
    slider.valueBox.symbols.font = font;
    slider.setText(L"Wavelength:");
    slider.setTextColour(Colour{1, 1, 1});
    slider.scrollbar.boxWidth = 200.0;
    slider.scrollbar.boxHeight = 30.0;
    slider.scrollbar.trackColour = Colour{0.5, 0.5, 0.5};
    slider.scrollbar.arrowColour = Colour{0.8, 0.8, 1.0};
    slider.setMinimum(4e-7);
    slider.setMaximum(7e-7);
    slider.valueBox.precision = 0;
    slider.setValue(4.75e-7); // a quarter of the range
    slider.draw();            // the bar shows the value's position from the next frame on
    // Wipes the first frame, whose marker was drawn before the bar had taken the value's position
    // and would otherwise remain beside the second one.
    clear();
    slider.draw();
    const PixelFrame f;

    // Lower row, each part vertically centred on y 450: "400 nm", 10 pixels, the bar, 10 pixels, "700 nm".
    const Rect minText = measureText(font, L"400 nm");
    // glyphBox takes the baseline, so half the measured height is taken off to centre the text on
    // the slider's y.
    const Rect minBox = glyphBox(L"400 nm", 20.0, 450.0 - 0.5 * minText.height);
    const double barLeft = 20.0 + minText.width + 10.0;
    const Rect maxText = measureText(font, L"700 nm");
    // The bar's 200 pixels and the gap of 10 after it.
    const Rect maxBox = glyphBox(L"700 nm", barLeft + 210.0, 450.0 - 0.5 * maxText.height);
    // The search area is 3 pixels larger than the expected box, so ink that strays past the edge
    // is found and fails the check instead of being cut off.
    expectInkInBox(f.extent(isWhite, around(minBox, 3)), minBox, "minimum");
    expectInkInBox(f.extent(isWhite, around(maxBox, 3)), maxBox, "maximum");

    const Rect bar{barLeft, 435.0, 200.0, 30.0};
    expectInkInBox(f.extent(isTrackGrey, around(bar, 3)), bar, "track");
    const Rect arrows = f.extent([](const Pixel& p) { return p == arrowBlue; }, around(bar, 3));
    expectInkInBox(arrows, bar, "arrows at both ends");
    // Position 0.25 puts the 3-pixel marker at a quarter of the way from 0.1 w to 0.9 w.
    const Rect marker = f.extent([](const Pixel& p) { return p == red; });
    // A quarter of the 160 pixels between the arrows, after the left arrow's 20: the marker is
    // centred 60 pixels from the bar's left end.
    EXPECT_NEAR(marker.x + 0.5 * marker.width, barLeft + 20.0 + 0.25 * 160.0, 1.0) << marker;
    EXPECT_NEAR(marker.width, 3.0, 1.0) << marker;
    EXPECT_NEAR(marker.y, 435.0, 1.0) << marker;
    EXPECT_NEAR(marker.height, 30.0, 1.0) << marker;

    // Upper row, on the baseline y 490: "Wavelength:", 10 pixels, the framed "475", 10 pixels, "nm".
    const Rect captionText = measureText(font, L"Wavelength:");
    const Rect captionBox = glyphBox(L"Wavelength:", 20.0, 490.0);
    const double numberX = 20.0 + captionText.width + 10.0;
    const Rect numberBox = glyphBox(L"475", numberX, 490.0);
    // Measured from the point where the number is anchored by the width of its text. The frame
    // around it is not counted, so it takes 5 of the 10 pixels of the gap.
    const double unitX = numberX + measureText(font, L"475").width + 10.0;
    const Rect unitBox = glyphBox(L"nm", unitX, 490.0);
    expectInkInBox(f.extent(isWhite, around(captionBox, 3)), captionBox, "caption");
    expectInkInBox(f.extent(isWhite, around(numberBox, 3)), numberBox, "value");
    expectInkInBox(f.extent(isWhite, around(unitBox, 3)), unitBox, "unit");
    // The frame stands 5 pixels outside the number on all four sides.
    const Rect frame{numberBox.x - 5.0, numberBox.y - 5.0, numberBox.width + 10.0, numberBox.height + 10.0};
    expectInkInBox(f.extent([](const Pixel& p) { return p == frameGrey; }), frame, "value box frame");

    int lit = 0;
    // Counts the lit pixels of the whole image, to be compared with the sum over the known parts.
    f.extent(isNotBlack, &lit);
    int accounted = 0;
    // The number is left out because its frame encloses it, and the arrows and marker because they
    // are within the bar; listing them would count their pixels twice. For the same reason the
    // areas, each grown by 2 pixels, must not overlap. A pixel outside them is missing from the
    // sum and makes the totals differ.
    for (const Rect& part : {minBox, maxBox, bar, captionBox, unitBox, frame}) {
        int n = 0;
        f.extent(isNotBlack, around(part, 2), &n);
        accounted += n;
    }
    EXPECT_EQ(lit, accounted) << "nothing drawn outside the parts";
}

} // namespace
} // namespace wd
