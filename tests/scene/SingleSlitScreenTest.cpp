#include "scene/SingleSlitScreen.h"

#include "platform/KeyCodes.h"
#include "scene/ControlNames.h"
#include "tests/support/HeldDrawing.h"
#include "tests/support/PixelFrame.h"
#include "tests/support/SceneFixture.h"
#include "widgets/NumberText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace wd {
namespace {

using enum ScreenMode;

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The ends are float literals widened to double. The double 4e-7 differs from the widened 4e-7f by
// far more than EXPECT_DOUBLE_EQ allows, so writing these constants as plain doubles would break
// the comparisons.
const double midWavelength = (static_cast<double>(4e-7f) + static_cast<double>(7e-7f)) * 0.5;
const double lowestDistance = static_cast<double>(1.0001e-5f);
const double narrowestSlit = static_cast<double>(1e-5f);
// The sliders show their distances this many times and their widths this many times, and the job holds the lengths
// shown.
const double distanceScale = 100000.0;
// About 316.23, the square root of the distance scale. The width enters the zone number w²/(4λz)
// squared, so scaling z by 100000 and w by its root leaves that number as it was: 1e-5 m becomes
// 3.16 mm at 1 m instead of at 1e-5 m.
const double widthScale = static_cast<double>(std::sqrt(100000.0f));

class SingleSlitScreenTest : public test::SceneTest {
protected:
    ScreenView<SingleSlitScreen> screen() { return view<SingleSlitScreen>(); }
    // Goes by way of the menu, so a test can enter again while it is already on the screen. The
    // calls are cleared last, which leaves the start made by entering out of what a test counts
    // afterwards.
    void enter() {
        scene->setMode(Menu);
        report(controlName::FresnelOn);
        calculationCalls.clear();
    }
    // A left-button release on a slider's bar at a fraction of its width, as the window system reports it.
    void clickBar(EnhancedScrollbar& slider, double fraction) {
        scene->drawFrame(); // places the bar
        const Rect r = slider.scrollbar.bounds();
        // Bounds count y upwards from the bottom of the 768 pixel window, the mouse downwards from
        // its top, hence the subtraction: a bar at y 100 with height 20 is clicked at 658.
        scene->mouseReleased(1, static_cast<std::uint32_t>(r.x + r.width * fraction),
                             static_cast<std::uint32_t>(768 - (r.y + r.height / 2)));
    }
    // Clicks into a slider's value box and types, through the scene's text routing, over its selected text.
    void typeOnly(EnhancedScrollbar& slider, const std::string& typed) {
        // The frame comes first because the click needs the value box in its drawn place. The
        // number is left uncommitted for the caller, and the text is widened character by
        // character, which suits plain ASCII.
        scene->drawFrame();
        clickOn(slider.valueBox);
        scene->textTyped(std::wstring(typed.begin(), typed.end()));
    }
    // And commits with Enter.
    void type(EnhancedScrollbar& slider, const std::string& typed) {
        typeOnly(slider, typed);
        scene->keyReleased(0, vk::Enter);
    }
};

TEST_F(SingleSlitScreenTest, RoutesReleasesToMainMenuTheSlidersAndTheCheckBoxesAndKeysToTheSliders) {
    // ElementsAre checks the order as well as the names, so moving a control within the route
    // fails here too.
    EXPECT_THAT(routeNames(SingleSlit),
                ElementsAre(controlName::MenuOn, controlName::FresnelScreenDistance, controlName::FresnelWavelength,
                            controlName::FresnelSlitWidth, controlName::PlotSwitcher, controlName::SlitSwitcher));
    std::vector<std::wstring> keyNames;
    // Just the three sliders take keys; the menu button and the check boxes must stay out of this
    // route.
    for (Control* control : scene->keyRoute(SingleSlit)) keyNames.push_back(control->name);
    EXPECT_THAT(keyNames, ElementsAre(controlName::FresnelScreenDistance, controlName::FresnelWavelength,
                                      controlName::FresnelSlitWidth));
}

TEST_F(SingleSlitScreenTest, StartsFromTheStartingValuesWithNoOldRowsWhenEntered) {
    // All three slots are filled although this screen shows one of them, since entering must also
    // drop the rows the Talbot screen left.
    singleSlitSlot().put(std::make_unique<IntensityRow>());
    talbotSlot().put(std::make_unique<IntensityRow>());
    shadowSlot().put(std::make_unique<IntensityRow>());
    // Whatever the last visit left.
    screen().fresnelWavelength->setValue(6.5e-7);
    screen().fresnelScreenDistance->setValue(3e-4);
    screen().fresnelSlitWidth->setValue(3e-5);
    screen().plotSwitcher->selected = true;
    screen().slitSwitcher->selected = true;
    screen().showPlot = true;
    screen().showSlit = true;
    // A real click on the menu's button, so the way from the mouse to the entry is covered along
    // with the entry itself.
    clickOn(named(controlName::FresnelOn));
    EXPECT_EQ(scene->mode(), SingleSlit);
    // Entering from the menu asks for a start alone, unlike a slider event, which asks for a stop
    // before it.
    EXPECT_THAT(calculationCalls, ElementsAre("start"));
    EXPECT_EQ(singleSlitSlot().get(), nullptr);
    EXPECT_EQ(talbotSlot().get(), nullptr);
    EXPECT_EQ(shadowSlot().get(), nullptr);
    EXPECT_FALSE(screen().plotSwitcher->selected);
    EXPECT_FALSE(screen().slitSwitcher->selected);
    EXPECT_FALSE(screen().showPlot) << "the check box reported as after a click";
    EXPECT_FALSE(screen().showSlit) << "the check box reported as after a click";
    EXPECT_DOUBLE_EQ(screen().fresnelWavelength->value, midWavelength);
    EXPECT_DOUBLE_EQ(screen().fresnelScreenDistance->value, lowestDistance);
    EXPECT_DOUBLE_EQ(screen().fresnelSlitWidth->value, narrowestSlit);
    EXPECT_DOUBLE_EQ(calculation.lastJob().wavelength, midWavelength);
    EXPECT_DOUBLE_EQ(calculation.lastJob().distance, distanceScale * lowestDistance) << "1.0 m shown";
    EXPECT_DOUBLE_EQ(calculation.lastJob().slitWidth, widthScale * narrowestSlit) << "3.2 mm shown";
    // The screen is eight slit widths wide: 8 * 3.16 mm is about 25.3 mm.
    EXPECT_DOUBLE_EQ(calculation.lastJob().screenWidth, 8 * widthScale * narrowestSlit);
    EXPECT_EQ(calculation.lastJob().sampleCount, 512u);
    EXPECT_EQ(calculation.lastJob().pointsPerSlit, 1024u);
    EXPECT_EQ(calculation.lastJob().geometric, 0);
}

TEST_F(SingleSlitScreenTest, ShowsEachRangeAndStartingValueScaledInItsUnit) {
    enter();
    scene->drawFrame();
    struct Shown {
        const char* what;
        EnhancedScrollbar* slider;
        std::wstring minimum, maximum, value, unit;
    };
    // The labels show the scaled lengths rounded to one decimal: the widest slit is 316.23 * 4e-5
    // m = 12.649 mm, hence 12.6, and the farthest screen 100000 * 5e-4 m = 50 m.
    const Shown sliders[] = {{"distance", screen().fresnelScreenDistance, L"1.0 m", L"50.0 m", L"1.0", L"m"},
                             {"wavelength", screen().fresnelWavelength, L"400 nm", L"700 nm", L"550", L"nm"},
                             {"slit width", screen().fresnelSlitWidth, L"3.2 mm", L"12.6 mm", L"3.2", L"mm"}};
    for (const Shown& s : sliders) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.slider->minimumLabel.text, s.minimum);
        EXPECT_EQ(s.slider->maximumLabel.text, s.maximum);
        EXPECT_EQ(s.slider->valueBox.symbols.text, s.value);
        EXPECT_EQ(s.slider->unitLabel.text, s.unit);
    }
    EXPECT_EQ(screen().fresnelScreenDistance->caption.text, L"Distance to the screen:");
}

TEST_F(SingleSlitScreenTest, MovesAValueByOneHundredthOfItsRangePerArrowClickAndClampsATypedNumberInItsUnit) {
    enter();
    EnhancedScrollbar& wavelength = *screen().fresnelWavelength;
    clickBar(wavelength, 0.97); // the right arrow
    // One step is a hundredth of the range, (700 - 400) / 100 = 3 nm, so the value goes from 550
    // to 553 nm.
    EXPECT_NEAR(wavelength.value, midWavelength + 3e-9, 1e-15);
    EXPECT_NEAR(calculation.lastJob().wavelength, wavelength.value, 1e-18) << "the job carries the new value";
    EXPECT_THAT(calculationCalls, ElementsAre("stop", "start"));

    struct Typed {
        const char* what;
        EnhancedScrollbar* slider;
        std::string typed;
        double expected; // metres of the slider's range
    };
    // Numbers are typed in the unit shown, while the expected values are in the slider's own
    // metres: 5 m is 5 / 100000 = 5e-5, and 10 mm is 0.01 / 316.23, about 3.16e-5. Numbers outside
    // the range end at its nearer limit.
    const Typed cases[] = {{"600 nm", &wavelength, "600", 6e-7},
                           {"800 nm, above the range", &wavelength, "800", static_cast<double>(7e-7f)},
                           {"5 m shown", screen().fresnelScreenDistance, "5", 5e-5},
                           {"0.5 m shown, below the range", screen().fresnelScreenDistance, "0.5", lowestDistance},
                           {"10 mm shown", screen().fresnelSlitWidth, "10", 10e-3 / widthScale}};
    for (const Typed& t : cases) {
        SCOPED_TRACE(t.what);
        calculationCalls.clear();
        type(*t.slider, t.typed);
        // The tolerance is relative, because the expected values run from 1e-5 down to 6e-7 and
        // one fixed margin would be too loose for the smallest.
        EXPECT_NEAR(t.slider->value, t.expected, t.expected * 1e-6);
        EXPECT_THAT(calculationCalls, ElementsAre("stop", "start"));
    }
    // The job holds the last number typed for each slider, so the distance and the wavelength are
    // the clamped ones and not the 5 m and 600 nm typed before them.
    EXPECT_NEAR(calculation.lastJob().distance, distanceScale * lowestDistance, 1e-12);
    EXPECT_NEAR(calculation.lastJob().wavelength, static_cast<double>(7e-7f), 1e-15);
    EXPECT_NEAR(calculation.lastJob().slitWidth, 10e-3, 1e-12) << "the 10 mm typed";
}

TEST_F(SingleSlitScreenTest, AClickRightAfterTypingActsOnTheCommittedNumber) {
    enter();
    EnhancedScrollbar& wavelength = *screen().fresnelWavelength;
    typeOnly(wavelength, "500");
    clickBar(wavelength, 0.97); // the right arrow
    EXPECT_NEAR(wavelength.value, 503e-9, 1e-15) << "the arrow steps from the 500 nm typed";
    EXPECT_NEAR(calculation.lastJob().wavelength, wavelength.value, 1e-18);
    // Two pairs from one click: the first commits the 500 typed without Enter, the second is the
    // arrow's step to 503.
    EXPECT_THAT(calculationCalls, ElementsAre("stop", "start", "stop", "start"));

    // Into another slider's box: the click that ends the typing there still selects the box clicked.
    typeOnly(*screen().fresnelSlitWidth, "10");
    scene->drawFrame();
    clickOn(screen().fresnelScreenDistance->valueBox);
    // The typed width must be committed even though the click landed in the distance slider's box.
    EXPECT_NEAR(screen().fresnelSlitWidth->value, 10e-3 / widthScale, 1e-12);
    EXPECT_TRUE(screen().fresnelScreenDistance->valueBox.editing);
    EXPECT_TRUE(screen().fresnelScreenDistance->valueBox.symbols.selected);
}

// One reported control name with the calls it must cause. rowsEmptied marks the events that start
// a new calculation; for these the test also checks the job, and for the others that the progress
// bar keeps its value.
struct Event {
    const wchar_t* name;
    std::vector<std::string> calls;
    bool rowsEmptied;
};

// Gives a failing case a readable name. The cast to char keeps the letters intact because the
// control names are plain ASCII.
void PrintTo(const Event& e, std::ostream* os) {
    for (const wchar_t* c = e.name; *c; ++c) *os << static_cast<char>(*c);
}

class SingleSlitScreenEvent : public SingleSlitScreenTest, public ::testing::WithParamInterface<Event> {};

TEST_P(SingleSlitScreenEvent, SetsUpTheJobFromTheSlidersThenActsAsItsNameSays) {
    const Event& e = GetParam();
    enter();
    // Sliders moved without a report: any event takes their values into the job.
    screen().fresnelWavelength->setValue(4.5e-7);
    // The values differ from the starting ones, so a job still holding the old setting shows up.
    screen().fresnelScreenDistance->setValue(2e-4);
    screen().fresnelSlitWidth->setValue(2e-5);
    screen().plotSwitcher->selected = true;
    screen().slitSwitcher->selected = true;
    // Each slot gets a row before the event, so an empty slot afterwards can be put down to the
    // event.
    singleSlitSlot().put(test::deliveredRow(1));
    talbotSlot().put(test::deliveredRow(2));
    shadowSlot().put(test::deliveredRow(3));
    const double progress = 0.5;
    screen().fresnelProgressBar->value = progress;

    report(e.name);
    EXPECT_THAT(calculationCalls, ::testing::ElementsAreArray(e.calls));
    if (e.rowsEmptied) {
        EXPECT_DOUBLE_EQ(calculation.lastJob().wavelength, 4.5e-7);
        // 100000 * 2e-4 m is 20 m.
        EXPECT_DOUBLE_EQ(calculation.lastJob().distance, 20.0) << "the 20 m shown";
        EXPECT_DOUBLE_EQ(calculation.lastJob().slitWidth, widthScale * 2e-5);
    }
    // Comparing two truth values catches both mistakes: a row kept when it should go, and a row
    // dropped by an event such as a check box that leaves the setting alone.
    EXPECT_EQ(singleSlitSlot().get() == nullptr, e.rowsEmptied);
    EXPECT_EQ(talbotSlot().get() == nullptr, e.rowsEmptied);
    EXPECT_EQ(shadowSlot().get() == nullptr, e.rowsEmptied);
    const std::wstring name = e.name;
    // Both check boxes were selected above, but a box takes effect when its own name is reported,
    // so at most one of the two flags may be set.
    EXPECT_EQ(screen().showPlot, name == controlName::PlotSwitcher);
    EXPECT_EQ(screen().showSlit, name == controlName::SlitSwitcher);
    EXPECT_EQ(scene->mode(), name == controlName::MenuOn ? Menu : SingleSlit);
    if (!e.rowsEmptied) {
        EXPECT_EQ(screen().fresnelProgressBar->value, progress) << "the bar is left alone";
    }
    // The zone number the screen shows is that of the job, set up from the sliders whether or not it started.
    scene->setMode(SingleSlit);
    scene->drawFrame();
    // The expected number is worked out from the slider's lengths, not the scaled ones: 4e-10 / (4
    // * 4.5e-7 * 2e-4) is 1.11, and the two scales cancel, so both read the same to two decimals.
    EXPECT_EQ(screen().fresnelZonesLabel->text,
              L"Number of Fresnel zones: " + formatFixed(fresnelZoneNumber(2e-4, 2e-5, 4.5e-7), 2));
}

// MenuOn stops the calculation but keeps the rows, the check boxes touch neither, and
// TalbotWavelength belongs to another screen and must set nothing off here.
INSTANTIATE_TEST_SUITE_P(Table, SingleSlitScreenEvent,
                         ::testing::Values(Event{controlName::MenuOn, {"stop"}, false},
                                           Event{controlName::FresnelScreenDistance, {"stop", "start"}, true},
                                           Event{controlName::FresnelWavelength, {"stop", "start"}, true},
                                           Event{controlName::FresnelSlitWidth, {"stop", "start"}, true},
                                           Event{controlName::PlotSwitcher, {}, false},
                                           Event{controlName::SlitSwitcher, {}, false},
                                           Event{controlName::TalbotWavelength, {}, false}),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in a case
                             // name, which the control names satisfy once narrowed.
                             std::string name;
                             for (const wchar_t* c = info.param.name; *c; ++c) name += static_cast<char>(*c);
                             return name;
                         });

TEST_F(SingleSlitScreenTest, NeverKeepsARowOfTheSettingBeforeASliderEvent) {
    // The old worker delivers at the worst moments: just before the stop is asked for, after the rows
    // would have been emptied in the plain order; and while it is being joined.
    for (bool duringTheJoin : {false, true}) {
        SCOPED_TRACE(duringTheJoin ? "delivered while being joined" : "delivered before the stop was asked for");
        enter();
        // Runs inside the stop that the slider event asks for. The result of the delivery is
        // ignored: whether the old row is refused or taken and then cleared, the slot must be
        // empty once the event is over.
        whileStopping = [&] {
            stopUnderWay = duringTheJoin;
            calculation.deliver(test::deliveredRow(1));
            stopUnderWay = false;
        };
        screen().fresnelSlitWidth->setValue(3e-5);
        report(controlName::FresnelSlitWidth);
        // Unhooked before the next round, whose enter() must not set off a delivery. The lambda
        // also refers to the loop's variable, which is gone after the loop.
        whileStopping = nullptr;
        EXPECT_THAT(calculationCalls, ElementsAre("stop", "start"));
        EXPECT_EQ(singleSlitSlot().get(), nullptr) << "only the new setting's row may be shown";
        // The new calculation's row must still be accepted; a screen that refused every row after
        // a stop would pass the check above.
        ASSERT_TRUE(calculation.deliver(test::deliveredRow(2)));
        EXPECT_EQ(firstSample(singleSlitSlot()), 2);
    }
}

TEST(SingleSlitScreenFresnelZones, CountTheHalfWaveZonesOverTheHalfSlitAndNameTheRegime) {
    struct Case {
        double z, w, lambda;
        double zones;
        TextId regime;
    };
    // The set-ups shown: 1 m to 50 m, slits of 3.16 mm to 12.6 mm; w²/(4λz) to a part in 10⁴, that being
    // (w/z)² away from 2(√(z² + w²/4) − z)/λ at these lengths.
    const double narrow = widthScale * 1e-5, wide = widthScale * 4e-5;
    const Case cases[] = {
        {1.0001, narrow, 5.5e-7, 4.545, TextId::FresnelRegime},
        {50, narrow, 5.5e-7, 0.09091, TextId::FraunhoferRegime},
        {1.0001, wide, 5.5e-7, 72.72, TextId::GeometricalOpticsRegime},
        {50, narrow, 7e-7, 0.07143, TextId::FraunhoferRegime},
        {1.0001, wide, 4e-7, 99.99, TextId::GeometricalOpticsRegime},
    };
    for (const Case& c : cases) {
        const double zones = fresnelZoneNumber(c.z, c.w, c.lambda);
        EXPECT_NEAR(zones, c.zones, c.zones * 1e-4) << "z " << c.z << ", w " << c.w << ", lambda " << c.lambda;
        EXPECT_EQ(regimeOf(zones), c.regime) << "F = " << zones;
    }
    // Kilometres away the difference of the root and z would keep only three digits.
    EXPECT_NEAR(fresnelZoneNumber(3000, narrow, 5.5e-7), narrow * narrow / (4 * 5.5e-7 * 3000), 1.5e-3 * 1e-12);
    // Both limits belong to Fresnel diffraction.
    EXPECT_EQ(regimeOf(20.0), TextId::FresnelRegime);
    // nextafter gives the closest double above the limit, so the check fails if the limit moves by
    // even one step or if the limit itself changes sides.
    EXPECT_EQ(regimeOf(std::nextafter(20.0, 21.0)), TextId::GeometricalOpticsRegime);
    // The lower limit is 0.3f widened to double, slightly above 0.3. The plain double 0.3 would
    // therefore already lie on the Fraunhofer side.
    EXPECT_EQ(regimeOf(static_cast<double>(0.3f)), TextId::FresnelRegime);
    EXPECT_EQ(regimeOf(std::nextafter(static_cast<double>(0.3f), 0.0)), TextId::FraunhoferRegime);
}

// No row is delivered at any point here, so the texts have to come from the setting alone.
TEST_F(SingleSlitScreenTest, WritesTheZoneNumberAndRegimeOfTheSlidersEveryFrameWithOrWithoutARow) {
    enter();
    scene->drawFrame();
    // 4.54500 zones over the 3.2 mm slit 1.0 m away.
    EXPECT_EQ(screen().fresnelZonesLabel->text, L"Number of Fresnel zones: 4.54");
    EXPECT_EQ(screen().fresnelRegimeLabel->text, L"Fresnel diffraction");
    // At 50 m the same slit gives 1e-5 / (4 * 5.5e-7 * 50) = 0.09 zones, below the 0.3 where
    // Fresnel diffraction begins.
    screen().fresnelScreenDistance->setValue(5e-4);
    report(controlName::FresnelScreenDistance);
    scene->drawFrame();
    EXPECT_EQ(screen().fresnelZonesLabel->text, L"Number of Fresnel zones: 0.09");
    EXPECT_EQ(screen().fresnelRegimeLabel->text, L"Fraunhofer diffraction");
    screen().fresnelScreenDistance->setValue(1.0001e-5);
    screen().fresnelSlitWidth->setValue(4e-5);
    // One report is enough for both sliders moved, since an event reads all of them.
    report(controlName::FresnelSlitWidth);
    scene->drawFrame();
    EXPECT_EQ(screen().fresnelZonesLabel->text, L"Number of Fresnel zones: 72.72");
    EXPECT_EQ(screen().fresnelRegimeLabel->text, L"Geometrical optics");
}

// A row over the band's width: dim (0.1) on the left half, bright (1) on the right; the slit spans the
// middle quarter of the screen.
std::unique_ptr<IntensityRow> halfLitRow() {
    // The slit is 2e-5 of a screen of 8e-5, which puts its edges at three eighths and five eighths
    // of the band. The samples jump from 0.1 to 1 at index 256, the middle of the band.
    auto row = std::make_unique<IntensityRow>();
    row->sampleCount = 512;
    row->wavelength = 550e-9;
    row->screenWidth = 8e-5;
    row->slitWidth = 2e-5;
    for (std::uint32_t k = 0; k < 512; ++k) row->samples[k] = k < 256 ? 0.1 : 1.0;
    return row;
}

// Compares each colour channel on its own; the default tolerance of 1 absorbs the rounding of a
// colour to whole steps.
bool near(test::Pixel got, test::Pixel expected, int tolerance = 1) {
    return std::abs(got.r - expected.r) <= tolerance && std::abs(got.g - expected.g) <= tolerance &&
           std::abs(got.b - expected.b) <= tolerance;
}

TEST_F(SingleSlitScreenTest, DrawsTheRowAsABandLiftedByTheExponentWithItsCurveAndTheSlitsEdgesWhenAskedFor) {
    enter();
    singleSlitSlot().put(halfLitRow());
    // 550 nm is (145, 255, 0); 0.1 lifted by the exponent 0.3 is 0.501.
    const test::Pixel light{145, 255, 0}, dim{73, 128, 0}, black{0, 0, 0}, white{255, 255, 255};
    // The dim colour is the light one times 0.501: 145 becomes 72.6 and 255 becomes 127.8, rounded
    // to 73 and 128. The four rounds share one row and set the flags directly, so the pictures
    // differ in nothing but the curve and the edges.
    for (bool showPlot : {false, true})
        for (bool showSlit : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << (showPlot ? "curve" : "no curve") << ", " << (showSlit ? "edges" : "no edges"));
            screen().showPlot = showPlot;
            screen().showSlit = showSlit;
            scene->drawFrame();
            test::PixelFrame frame;
            // The band fills 512 columns from the box's left edge (a line on the boundary x = 512 lights the
            // column left of it) and the rows 192 to 575.
            const Rect band = frame.extent([&](test::Pixel p) { return p.g >= 120 && p.b < 100; }, {300, 0, 1023, 767});
            // Dim and light both pass the colour test with their green of 128 and 255 and no blue,
            // while the white curve and edges fail it, so the extent is the same in all four
            // rounds.
            EXPECT_EQ(band.x, 511);
            EXPECT_EQ(band.width, 512);
            EXPECT_EQ(band.y, 192);
            EXPECT_EQ(band.y + band.height, 576);
            struct Probe {
                const char* what;
                int x, y;
                test::Pixel expected;
            };
            // The curve runs at the height of the samples: 0.1 up on the left (pixel 230), 1 on the right.
            // The edges lie a quarter of the band's width either side of its middle: x 704 and 832.
            const Probe probes[] = {{"dim half", 600, 300, dim},
                                    {"bright half", 900, 300, light},
                                    {"above the band", 600, 590, black},
                                    {"left edge", 704, 300, showSlit ? white : dim},
                                    {"right edge", 832, 300, showSlit ? white : light}};
            for (const Probe& p : probes)
                EXPECT_TRUE(near(frame.at(p.x, p.y), p.expected))
                    << p.what << " at (" << p.x << ", " << p.y << "): expected " << p.expected << ", got "
                    << frame.at(p.x, p.y);
            // Where the curve is drawn, white at 0.7 over the band.
            int curveLow = 0;
            // Blue picks out the curve: the band has none, and white at 0.7 adds about 178. The
            // curve is expected at 192 + 0.1 * 384 = 230, inside the rows 225 to 236, and the area
            // ends at x 690, short of the slit's edge at 704, which would count as blue too.
            frame.extent([](test::Pixel p) { return p.b > 150; }, {520, 225, 690, 236}, &curveLow);
            EXPECT_EQ(curveLow > 0, showPlot)
                << "the dim half's curve at 0.1 of the band's height, " << curveLow << " pixels";
            int curveAbove = 0;
            frame.extent([](test::Pixel p) { return p.b > 150; }, {513, 560, 700, 580}, &curveAbove);
            EXPECT_EQ(curveAbove, 0) << "the dim half's curve stays low";
            int curveTop = 0;
            // A sample of 1 puts the curve at 192 + 384 = 576, the band's top. The area starts at
            // x 850 to keep clear of the right edge at 832.
            frame.extent([](test::Pixel p) { return p.b > 150; }, {850, 565, 1000, 580}, &curveTop);
            EXPECT_EQ(curveTop > 0, showPlot) << "the bright half's curve runs along the band's top";
        }
}

// A row of one brightness across the band.
std::unique_ptr<IntensityRow> evenRow(double brightness) {
    // Reuses the lengths and the wavelength of the half-lit row, so its colour at full brightness
    // is the same (145, 255, 0).
    auto row = halfLitRow();
    for (std::uint32_t k = 0; k < 512; ++k) row->samples[k] = brightness;
    return row;
}

TEST_F(SingleSlitScreenTest, TheWorkerHandsItsRowOverWhileAFrameIsDrawingTheRowBefore) {
    enter();
    ASSERT_TRUE(calculation.deliver(evenRow(1.0)));
    // Set up before the frame, so that the second row is handed over while the first is being
    // drawn.
    test::HandOverWhileDrawing handover([&] { calculation.deliver(evenRow(0.0)); });
    scene->drawFrame();
    // The pixels are read before finish() and before the second frame, so they are those of the
    // frame during which the row changed.
    const test::PixelFrame held;
    handover.finish();
    // Without a drawing that was held, the next check would say nothing about the handover, so the
    // test ends here.
    ASSERT_TRUE(handover.drawingHeld()) << "the frame drew no row";
    EXPECT_TRUE(handover.handedOverWhileDrawing()) << "the worker's row waited for the frame's drawing";
    // The frame drew the row it took, whole; the next frame draws the new one.
    EXPECT_EQ(held.at(600, 300), (test::Pixel{145, 255, 0})) << "the row before, as the frame began";
    scene->drawFrame();
    // Brightness 0 stays 0 under the exponent, so the new row shows as black where the old one was
    // at full colour.
    EXPECT_EQ(test::PixelFrame().at(600, 300), (test::Pixel{0, 0, 0})) << "the new row";
}

// Runs the layout once for each language, since the same label can be wider in one than in the
// other.
class SingleSlitScreenLayout : public test::SceneInBothEditions {};

TEST_P(SingleSlitScreenLayout, TextsSlidersAndCheckBoxesStayOnScreenClearOfEachOtherAndOfTheBand) {
    const ScreenView<SingleSlitScreen> screen = view<SingleSlitScreen>();
    report(controlName::FresnelOn);
    singleSlitSlot().put(test::deliveredRow(1));
    // The starting set-up, and the one with the longest zone number and regime.
    for (bool widest : {false, true}) {
        SCOPED_TRACE(widest ? "geometrical optics" : "starting values");
        if (widest) {
            // The widest slit and the shortest wavelength at the starting distance give 99.99
            // zones, the longest number the label has to hold.
            screen.fresnelSlitWidth->setValue(4e-5);
            screen.fresnelWavelength->setValue(4e-7);
            report(controlName::FresnelSlitWidth);
        }
        scene->drawFrame();
        // Collected after the frame, because drawing is what puts the controls in their places and
        // sets the texts whose size counts here.
        test::ShownAreas shown = {{"title", screen.fresnelTitleLabel->bounds()},
                                  {"zones", screen.fresnelZonesLabel->bounds()},
                                  {"regime", screen.fresnelRegimeLabel->bounds()},
                                  {"progress bar", screen.fresnelProgressBar->bounds()},
                                  {"PlotSwitcher", test::drawnCheckBox(*screen.plotSwitcher)},
                                  {"SlitSwitcher", test::drawnCheckBox(*screen.slitSwitcher)},
                                  {"MenuOn", scene->menuOnButton().bounds()},
                                  {"band", Rect{512, 192, 512, 384}}};
        // A slider is added part by part, so its labels, bar and value box are checked against
        // everything else one at a time.
        test::addSliderParts(shown, "distance", *screen.fresnelScreenDistance);
        test::addSliderParts(shown, "wavelength", *screen.fresnelWavelength);
        test::addSliderParts(shown, "slit width", *screen.fresnelSlitWidth);
        test::expectInsideTheWindowAndApart(shown);
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, SingleSlitScreenLayout,
                         ::testing::Values(TextTable::English, TextTable::Russian),
                         test::SceneInBothEditions::editionName);

} // namespace
} // namespace wd
