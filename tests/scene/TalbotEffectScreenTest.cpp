/*
 * Drives the Talbot effect screen through a test scene and checks its state, the jobs it hands to
 * the calculation, and the pixels it draws. A test enters from the menu, reports an event or
 * clicks, and may deliver a row as the worker would. A delivered diffraction row makes a shadow
 * due, and the next frame starts that shadow's calculation. An event that changes the set-up stops
 * the running calculation, empties the rows and starts a new one. The order of event, delivery and
 * frame therefore decides the outcome, and the tests compare the recorded sequence of "stop",
 * "wait" and "start" calls.
 */
#include "scene/TalbotEffectScreen.h"

#include "scene/ControlNames.h"
#include "tests/support/HeldDrawing.h"
#include "tests/support/PixelFrame.h"
#include "tests/support/SceneFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace wd {
namespace {

using enum ScreenMode;

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives the tests short ways to reach the screen and act on it. The scene, the calculation double,
// its call record and the row slots come from the base fixture, so a test that enters repeatedly
// carries their state from one pass to the next.
class TalbotEffectScreenTest : public test::SceneTest {
protected:
    ScreenView<TalbotEffectScreen> screen() { return view<TalbotEffectScreen>(); }
    // Goes to the menu first, so that a repeated call is a fresh entry and not an event on a
    // screen already showing. The record is cleared last, so the calls of leaving and entering do
    // not count in what a test checks afterwards.
    void enter() {
        scene->setMode(Menu);
        report(controlName::TalbotEffectOn);
        calculationCalls.clear();
    }
    // A left-button release on a slider's bar at a fraction of its width, as the window system reports it;
    // a frame has placed the bar.
    void clickBar(EnhancedScrollbar& slider, double fraction) {
        const Rect r = slider.scrollbar.bounds();
        // Bounds count y from the bottom of the 768-high window while the release counts it from
        // the top, hence the subtraction. The casts cut to whole pixels, so the slider can land
        // slightly off the fraction asked for.
        scene->mouseReleased(1, static_cast<std::uint32_t>(r.x + r.width * fraction),
                             static_cast<std::uint32_t>(768 - (r.y + r.height / 2)));
    }
    // Asks the slider for one Talbot distance of the period and wavelength now set, so the result
    // follows those two sliders. Compare against it after the event under test, not before.
    double talbotDistance() { return screen().talbotScreenDistance->talbotDistance(); }
    std::wstring caption() { return screen().gratingDiffractionButton->caption.text; }
};

// The limits are float literals widened to double. A plain 4e-7 differs from the widened 4e-7f by
// far more than the few units in the last place that EXPECT_DOUBLE_EQ allows.
const double midWavelength = (static_cast<double>(4e-7f) + static_cast<double>(7e-7f)) * 0.5;
const double widestPeriod = static_cast<double>(8e-6f);
// The job holds the set-up shown: the sliders' distances this many times, their periods and widths this many times.
const double distanceScale = 100000.0;
// This is nearly the square root of distanceScale. Widths grow by s and distances by s squared, so
// width² / (wavelength · distance) stays the same and the scaled job gives the same pattern. A new
// distanceScale needs a matching value here.
const double widthScale = 316.2277526855469;
// The caption names the zone that the button leads to, not the current one: the near field shows
// this text and the far field shows toFresnel.
const std::wstring toFraunhofer = L"Transition to the zone of Fraunhofer diffraction";
const std::wstring toFresnel = L"Transition to the zone of Fresnel diffraction";

// ElementsAre also fixes the order of both routes. The key route holds the three sliders and
// leaves out the menu button, the zone button and the check box.
TEST_F(TalbotEffectScreenTest, RoutesReleasesToMainMenuTheSlidersTheButtonAndTheCheckBoxAndKeysToTheSliders) {
    EXPECT_THAT(routeNames(TalbotEffect),
                ElementsAre(controlName::MenuOn, controlName::TalbotScreenDistance, controlName::TalbotWavelength,
                            controlName::TalbotGratingPeriod, controlName::GratingDiffraction,
                            controlName::DistributionCheckbox));
    std::vector<std::wstring> keyNames;
    for (Control* control : scene->keyRoute(TalbotEffect)) keyNames.push_back(control->name);
    EXPECT_THAT(keyNames, ElementsAre(controlName::TalbotScreenDistance, controlName::TalbotWavelength,
                                      controlName::TalbotGratingPeriod));
}

// A click right after typing commits the box first and then acts on what the screen showed where it was made.
TEST_F(TalbotEffectScreenTest, AClickRightAfterTypingActsOnTheScreenThatTheCommitLeaves) {
    enter();
    // The reference is bound once and used in both cases, so it relies on a new entry keeping the
    // same slider object.
    EnhancedScrollbar& distance = *screen().talbotScreenDistance;
    struct Case {
        const char* what;
        bool farField;
        double typedMetres; // 10 typed is 10 m shown, 1e-4 m computed
        bool farFieldAfter;
        double distanceAfter;
        const std::wstring& captionAfter;
    };
    // In the far field the commit already returns to the near field at 1e-4 m, and the click must
    // not switch back. In the near field the click discards the typed distance: 100 · 2 · (8e-6)²
    // / 5.5e-7 is about 0.0233 m, or 2327 m shown.
    const Case cases[] = {
        // "to Fresnel" named the zone the commit brings: nothing more changes.
        {"in the far field", true, 1e-4, false, 1e-4, toFraunhofer},
        // The commit keeps the near field, and "to Fraunhofer" then leaves it.
        {"in the near field", false, 1e-4, true, 100.0 * 2.0 * 8e-6 * 8e-6 / 5.5e-7, toFresnel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter();
        if (c.farField) report(controlName::GratingDiffraction);
        ASSERT_EQ(screen().farField, c.farField);
        scene->drawFrame();
        // The box takes the typing once it is clicked, and the next click, on the button, commits
        // it. No frame is drawn in between, so the button must work from the state the commit
        // leaves.
        clickOn(distance.valueBox);
        scene->textTyped(L"10");
        clickOn(*screen().gratingDiffractionButton);
        EXPECT_EQ(screen().farField, c.farFieldAfter);
        EXPECT_NEAR(distance.value, c.distanceAfter, c.distanceAfter * 1e-4);
        EXPECT_EQ(caption(), c.captionAfter);
        EXPECT_NEAR(calculation.lastJob().distance, distanceScale * distance.value,
                    distanceScale * distance.value * 1e-6)
            << "the job carries the distance shown";
    }
}

TEST_F(TalbotEffectScreenTest, AsksForTheShadowOfOneTalbotDistanceInTheNearFieldWhenEntered) {
    // Whatever the last visit left: the far field at another wavelength and period, a checked box, rows
    // and a shadow on its way.
    enter();
    screen().talbotWavelength->setValue(6.5e-7);
    screen().talbotGratingPeriod->setValue(5e-6);
    report(controlName::GratingDiffraction);
    // The flag and the check box are both set by hand, so that they agree as after a click and the
    // entry has both to reset.
    screen().distributionCheckbox->selected = true;
    screen().showDistribution = true;
    screen().shadowIsFarField = true;
    talbotSlot().put(std::make_unique<IntensityRow>());
    shadowSlot().put(std::make_unique<IntensityRow>());
    scene->setMode(Menu);
    // Leaving for the menu makes calls of its own. Without this the check for a lone "start" would
    // see them too.
    calculationCalls.clear();

    // Clicks the menu's button instead of reporting its name, so the routing of the release is
    // covered as well.
    clickOn(named(controlName::TalbotEffectOn));
    EXPECT_EQ(scene->mode(), TalbotEffect);
    EXPECT_THAT(calculationCalls, ElementsAre("start"));
    EXPECT_TRUE(screen().shadowWanted) << "the diffraction row is to be followed by its shadow";
    EXPECT_FALSE(screen().farField);
    EXPECT_FALSE(screen().talbotScreenDistance->farFieldMode);
    EXPECT_FALSE(screen().shadowIsFarField);
    EXPECT_FALSE(screen().distributionCheckbox->selected);
    EXPECT_FALSE(screen().showDistribution) << "the check box reported as after a click";
    EXPECT_EQ(talbotSlot().get(), nullptr);
    EXPECT_EQ(shadowSlot().get(), nullptr);
    EXPECT_EQ(caption(), toFraunhofer);
    EXPECT_DOUBLE_EQ(screen().talbotWavelength->value, midWavelength);
    EXPECT_DOUBLE_EQ(screen().talbotGratingPeriod->value, widestPeriod);
    // One Talbot distance is 2 · period² / wavelength: 2 · (8e-6)² / 5.5e-7 is about 2.327e-4 m,
    // which distanceScale turns into 23.27 m.
    const double zT = 2 * widestPeriod * widestPeriod / midWavelength;
    EXPECT_DOUBLE_EQ(screen().talbotScreenDistance->value, zT);
    EXPECT_DOUBLE_EQ(calculation.lastJob().distance, distanceScale * zT) << "23.3 m shown";
    EXPECT_DOUBLE_EQ(calculation.lastJob().wavelength, midWavelength);
    EXPECT_DOUBLE_EQ(calculation.lastJob().period, widthScale * widestPeriod) << "2.53 mm shown";
    EXPECT_DOUBLE_EQ(calculation.lastJob().slitWidth, widthScale * static_cast<double>(1e-6f));
    // In the near field the screen is three gratings wide. The grating measures 6.4e-5, which is 8
    // periods of 8e-6 and so gives the 8 slits expected below; scaled, it is about 20.2 mm and the
    // screen about 60.7 mm.
    EXPECT_DOUBLE_EQ(calculation.lastJob().screenWidth, 3 * widthScale * static_cast<double>(6.4e-5f));
    EXPECT_EQ(calculation.lastJob().slitCount, 8u);
    // Zero asks for the diffraction row; the shadow that follows carries 1 here.
    EXPECT_EQ(calculation.lastJob().geometric, 0);
}

TEST_F(TalbotEffectScreenTest, ShowsItsRangesTheStartingValuesAndTheDistanceInTalbotDistances) {
    enter();
    scene->drawFrame();
    struct Shown {
        const char* what;
        EnhancedScrollbar* slider;
        std::wstring minimum, maximum, value, unit;
    };
    // The smallest distance is an eighth of the largest z_T (8 um, 400 nm), the largest eight times the
    // smallest (4 um, 700 nm).
    const Shown sliders[] = {{"distance", screen().talbotScreenDistance, L"4.0 m", L"36.6 m", L"23.3", L"m"},
                             {"wavelength", screen().talbotWavelength, L"400 nm", L"700 nm", L"550", L"nm"},
                             {"period", screen().talbotGratingPeriod, L"1.26 mm", L"2.53 mm", L"2.53", L"mm"}};
    for (const Shown& s : sliders) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.slider->minimumLabel.text, s.minimum);
        EXPECT_EQ(s.slider->maximumLabel.text, s.maximum);
        EXPECT_EQ(s.slider->valueBox.symbols.text, s.value);
        EXPECT_EQ(s.slider->unitLabel.text, s.unit);
    }
    // Asserted, because the next line dereferences the box.
    ASSERT_NE(screen().talbotScreenDistance->talbotBox, nullptr);
    EXPECT_EQ(screen().talbotScreenDistance->talbotBox->symbols.text, L"1.00");
    // The distance slider works out its Talbot distance from these two sliders, so it must point
    // at the very ones on the screen.
    EXPECT_EQ(screen().talbotScreenDistance->periodSlider, screen().talbotGratingPeriod);
    EXPECT_EQ(screen().talbotScreenDistance->wavelengthSlider, screen().talbotWavelength);
    EXPECT_EQ(screen().talbotScreenDistance->caption.text, L"Distance to the screen:");

    // An arrow click on the distance moves it by 1/11 of its range.
    EnhancedScrollbar& distance = *screen().talbotScreenDistance;
    const double before = distance.value;
    scene->drawFrame();
    // At 0.97 of the width the click falls on the arrow at the end, not on the bar's track. The
    // step is (36.6 − 4.0) / 11, about 3 m shown, and from 23.3 m it stays below the maximum, so
    // clamping does not hide a wrong step.
    clickBar(distance, 0.97);
    EXPECT_NEAR(distance.value - before, (distance.maximum - distance.minimum) / 11, 1e-12);
}

// The setting a Talbot event starts from, and what it leaves.
struct TalbotEvent {
    // Also becomes the suffix of the test's name, so it must be unique in the table and hold
    // letters, digits or underscores only.
    const char* what;
    bool fromFarField;
    const wchar_t* name;
    bool toFarField;
    // The distance afterwards in Talbot distances of the new set-up, or 0 when the slider's own value.
    double multiple;
    // True when the event must stop the calculation and empty the rows; false when the rows and
    // the shadow due must survive it.
    bool startsAfresh;
};

// GoogleTest finds this by argument-dependent lookup and prints the event's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const TalbotEvent& e, std::ostream* os) { *os << e.what; }

// The base is already a complete fixture used with TEST_F, so the parameter is added through
// WithParamInterface; TestWithParam would bring in a second testing::Test.
class TalbotEffectScreenEvents : public TalbotEffectScreenTest, public ::testing::WithParamInterface<TalbotEvent> {};

// Brings the screen into a state where something can be lost, with the box checked and a shadow
// due, then sends the table's event. No frame may come between the delivery and the event, because
// a frame would start the shadow.
TEST_P(TalbotEffectScreenEvents, SetsTheFieldTheDistanceTheCaptionAndTheCalculationAsTheTableSays) {
    const TalbotEvent& e = GetParam();
    enter();
    if (e.fromFarField) report(controlName::GratingDiffraction);
    ASSERT_EQ(screen().farField, e.fromFarField);
    scene->drawFrame(); // places the controls
    const double distanceBefore = screen().talbotScreenDistance->value;
    // The lecturer checked the box; a shadow row of the current set-up is due.
    clickOn(*screen().distributionCheckbox);
    ASSERT_TRUE(screen().showDistribution);
    ASSERT_TRUE(calculation.deliver(test::deliveredRow(1)));
    calculationCalls.clear();

    // Made a string so that the comparisons below compare the text and not the pointers.
    const std::wstring name = e.name;
    if (name == controlName::TalbotScreenDistance) {
        clickBar(*screen().talbotScreenDistance, 0.5); // the middle of the bar
    } else if (name == controlName::TalbotWavelength) {
        // setValue moves the slider and report then tells the screen about it, in the order a
        // user's change would arrive.
        screen().talbotWavelength->setValue(4.5e-7);
        report(name);
    } else {
        // The period slider is reported without being moved. Its row still expects 100 Talbot
        // distances, since a period event sets the distance anew from the period.
        report(name);
    }

    EXPECT_EQ(screen().farField, e.toFarField);
    EXPECT_EQ(screen().talbotScreenDistance->farFieldMode, e.toFarField);
    EXPECT_EQ(caption(), e.toFarField ? toFresnel : toFraunhofer);
    const double z = screen().talbotScreenDistance->value;
    // A multiple of 0 marks the rows whose distance is not tied to a Talbot distance. Those are
    // covered by the two checks below: the place clicked, or the distance from before the event.
    if (e.multiple != 0) {
        EXPECT_NEAR(z / talbotDistance(), e.multiple, 1e-12);
    }
    if (name == controlName::TalbotScreenDistance) {
        const EnhancedScrollbar& s = *screen().talbotScreenDistance;
        // One hundredth of the range makes room for the click being cut to a whole pixel. The
        // middle is about 20.3 m shown, clearly apart from the 23.3 m of entry.
        EXPECT_NEAR(z, (s.minimum + s.maximum) / 2, (s.maximum - s.minimum) * 0.01) << "where the user clicked";
    }
    if (name == controlName::TalbotWavelength) {
        EXPECT_DOUBLE_EQ(z, distanceBefore) << "the distance stays";
    }
    EXPECT_DOUBLE_EQ(calculation.lastJob().distance, distanceScale * z);
    EXPECT_DOUBLE_EQ(calculation.lastJob().wavelength, screen().talbotWavelength->value);
    // The far-field pattern spreads much wider, so the screen grows from 3 to 200 grating widths,
    // from about 6 cm to about 4 m when scaled.
    EXPECT_DOUBLE_EQ(calculation.lastJob().screenWidth,
                     (e.toFarField ? 200 : 3) * widthScale * static_cast<double>(6.4e-5f));
    if (e.startsAfresh) {
        EXPECT_THAT(calculationCalls, ElementsAre("stop", "start"));
        EXPECT_EQ(talbotSlot().get(), nullptr);
        EXPECT_TRUE(screen().shadowWanted) << "followed by its shadow";
        EXPECT_FALSE(screen().showDistribution) << "the check box is cleared";
        EXPECT_FALSE(screen().distributionCheckbox->selected);
        // For the far field the flag is checked where the shadow is started, in the test of the
        // frame after the diffraction row.
        if (!e.toFarField) {
            EXPECT_FALSE(screen().shadowIsFarField);
        }
        // The row delivered before the event had made a shadow due. If the event left that
        // pending, this frame would add "wait" and "start" for a set-up no longer shown.
        scene->drawFrame();
        EXPECT_THAT(calculationCalls, ElementsAre("stop", "start")) << "the older row's shadow is not started";
    } else {
        EXPECT_THAT(calculationCalls, IsEmpty());
        EXPECT_NE(talbotSlot().get(), nullptr);
        scene->drawFrame();
        EXPECT_THAT(calculationCalls, ElementsAre("wait", "start")) << "the shadow due is kept and started";
    }
}

// The rows separate three rules. The button and the period set the distance to 1 or 100 Talbot
// distances, the wavelength leaves the distance alone, and the distance slider leads to the near
// field from either side. The check box changes none of this and starts nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, TalbotEffectScreenEvents,
    ::testing::Values(
        TalbotEvent{"NearToFarByTheButton", false, controlName::GratingDiffraction, true, 100, true},
        TalbotEvent{"FarToNearByTheButton", true, controlName::GratingDiffraction, false, 1, true},
        TalbotEvent{"FarToNearByTheDistanceSlider", true, controlName::TalbotScreenDistance, false, 0, true},
        TalbotEvent{"NearStaysNearByTheDistanceSlider", false, controlName::TalbotScreenDistance, false, 0, true},
        TalbotEvent{"NearStaysNearByTheWavelength", false, controlName::TalbotWavelength, false, 0, true},
        TalbotEvent{"FarStaysFarByTheWavelength", true, controlName::TalbotWavelength, true, 0, true},
        TalbotEvent{"FarStaysFarByThePeriod", true, controlName::TalbotGratingPeriod, true, 100, true},
        TalbotEvent{"NearKeepsItsRowsByTheCheckBox", false, controlName::DistributionCheckbox, false, 1, false},
        TalbotEvent{"FarKeepsItsRowsByTheCheckBox", true, controlName::DistributionCheckbox, true, 100, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(TalbotEffectScreenTest, ReturnsToExactlyOneTalbotDistanceAfterTheButtonTwiceWhateverTheDistanceWas) {
    enter();
    scene->drawFrame();
    clickBar(*screen().talbotScreenDistance, 0.8);
    // Makes sure the click really moved the distance away from one Talbot distance; otherwise the
    // way back would prove nothing.
    ASSERT_GT(std::abs(screen().talbotScreenDistance->value / talbotDistance() - 1), 0.1);
    report(controlName::GratingDiffraction);
    // The second press sets one Talbot distance afresh. It does not bring back the distance that
    // the click had chosen.
    report(controlName::GratingDiffraction);
    EXPECT_DOUBLE_EQ(screen().talbotScreenDistance->value, talbotDistance());
    EXPECT_FALSE(screen().farField);
}

TEST_F(TalbotEffectScreenTest, KeepsTheFarFieldDistanceWhenTheWavelengthChangesSoTheMultipleFollows) {
    enter();
    report(controlName::GratingDiffraction);
    const double farDistance = screen().talbotScreenDistance->value;
    screen().talbotWavelength->setValue(7e-7);
    report(controlName::TalbotWavelength);
    EXPECT_DOUBLE_EQ(screen().talbotScreenDistance->value, farDistance);
    scene->drawFrame();
    // The distance stays at 100 · 2.327e-4 m, while one Talbot distance at 700 nm shrinks to about
    // 1.829e-4 m, so the multiple rises.
    EXPECT_EQ(screen().talbotScreenDistance->talbotBox->symbols.text, L"127.27")
        << "100 old Talbot distances in new ones: 100 x 700 / 550";
}

TEST_F(TalbotEffectScreenTest, CountsTheSlitsThatFitIntoTheGratingAtThePeriod) {
    enter();
    struct Case {
        double period;
        std::uint32_t slits;
    };
    // The count is 6.4e-5 divided by the period, rounded down: 10.67 gives 10 and 12.8 gives 12.
    // The outer two are exact, because 8e-6f and 4e-6f are the float 6.4e-5f divided by 8 and by
    // 16, powers of two that add no rounding error.
    for (const Case& c :
         {Case{widestPeriod, 8}, Case{6e-6, 10}, Case{5e-6, 12}, Case{static_cast<double>(4e-6f), 16}}) {
        screen().talbotGratingPeriod->setValue(c.period);
        report(controlName::TalbotGratingPeriod);
        EXPECT_EQ(calculation.lastJob().slitCount, c.slits) << "period " << c.period;
    }
}

TEST_F(TalbotEffectScreenTest, StartsTheShadowAtTheFrameAfterTheDiffractionRowOnceTheWorkerHasEnded) {
    for (bool farField : {false, true}) {
        SCOPED_TRACE(farField ? "far field" : "near field");
        enter();
        if (farField) report(controlName::GratingDiffraction);
        calculationCalls.clear();
        // A copy, not a reference: once the shadow starts, lastJob() gives the shadow's job, and
        // the comparison below would compare it with itself.
        const CalculationJob diffraction = calculation.lastJob();

        scene->drawFrame();
        EXPECT_THAT(calculationCalls, IsEmpty()) << "no row has asked for its shadow";

        ASSERT_TRUE(calculation.deliver(test::deliveredRow(1)));
        scene->drawFrame();
        // The frame first waits for the worker that delivered the row to end and then starts the
        // next one, so the two do not run side by side.
        EXPECT_THAT(calculationCalls, ElementsAre("wait", "start"));
        const CalculationJob& shadow = calculation.lastJob();
        EXPECT_EQ(shadow.geometric, 1);
        // Exact comparison is intended: the shadow must take over the same values, or the two
        // bands would show different set-ups.
        EXPECT_TRUE(shadow.distance == diffraction.distance && shadow.wavelength == diffraction.wavelength &&
                    shadow.period == diffraction.period && shadow.screenWidth == diffraction.screenWidth &&
                    shadow.slitCount == diffraction.slitCount)
            << "the shadow of the diffraction row's set-up";
        // Both calculations deliver to the same receiver, so the kind of the row has to decide
        // which slot it goes into.
        EXPECT_EQ(calculation.chains.back().receiver, calculation.chains[calculation.chains.size() - 2].receiver);
        EXPECT_EQ(screen().shadowIsFarField, farField);

        // A second frame while the shadow is being computed must add nothing; the request is used
        // up once the shadow has started.
        scene->drawFrame();
        EXPECT_EQ(calculationCalls.size(), 2u) << "one shadow per diffraction row";
        ASSERT_TRUE(calculation.deliver(test::deliveredRow(2, RowKind::GeometricShadow)));
        // The number given to deliveredRow comes back as the first sample, which shows which
        // delivery ended up in which slot.
        EXPECT_EQ(firstSample(shadowSlot()), 2);
        EXPECT_EQ(firstSample(talbotSlot()), 1);
    }
}

TEST_F(TalbotEffectScreenTest, StartsNoShadowOfAnOlderRowWhenAnEventArrivesBeforeTheNextFrame) {
    enter();
    ASSERT_TRUE(calculation.deliver(test::deliveredRow(1)));
    // Before the frame that would start its shadow, the lecturer changes the wavelength.
    screen().talbotWavelength->setValue(6e-7);
    // The report drops the request that row 1 left behind. Had it stayed, the next frame would
    // wait for the calculation just started and hold up the drawing.
    report(controlName::TalbotWavelength);
    EXPECT_THAT(calculationCalls, ElementsAre("stop", "start"));
    scene->drawFrame();
    EXPECT_THAT(calculationCalls, ElementsAre("stop", "start")) << "no frame waits for the new calculation";

    // The new diffraction row is filed as such, and only then is its shadow computed.
    ASSERT_TRUE(calculation.deliver(test::deliveredRow(2)));
    scene->drawFrame();
    EXPECT_THAT(calculationCalls, ElementsAre("stop", "start", "wait", "start"));
    ASSERT_TRUE(calculation.deliver(test::deliveredRow(3, RowKind::GeometricShadow)));
    EXPECT_EQ(firstSample(talbotSlot()), 2) << "the diffraction pattern on the observation screen";
    EXPECT_EQ(firstSample(shadowSlot()), 3) << "the shadow on the grating";
}

// Covers four cases: the old calculation is a diffraction row or a shadow, and it delivers just
// before the stop is asked for or while the worker is being joined. In all four the old row must
// vanish and the new calculation must run its normal course.
TEST_F(TalbotEffectScreenTest, KeepsNothingOfACalculationThatAnEventStopsWhenItDeliversAtTheWorstMoment) {
    for (bool oldIsShadow : {false, true})
        for (bool duringTheJoin : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << (oldIsShadow ? "the shadow" : "the diffraction row") << " delivered "
                         << (duringTheJoin ? "while being joined" : "before the stop was asked for"));
            enter();
            // A shadow is computed only after a diffraction row and a frame, so the old
            // calculation has to be taken one step further for this case.
            if (oldIsShadow) {
                ASSERT_TRUE(calculation.deliver(test::deliveredRow(1)));
                scene->drawFrame();
                ASSERT_EQ(calculation.lastJob().geometric, 1) << "the shadow is being computed";
            }
            // The fixture runs this in the middle of a stop. stopUnderWay tells it whether the
            // stop has already been asked for when the row arrives. The result of deliver is not
            // asserted, as a stopped worker's row may be refused.
            whileStopping = [&] {
                stopUnderWay = duringTheJoin;
                calculation.deliver(
                    test::deliveredRow(9, oldIsShadow ? RowKind::GeometricShadow : RowKind::Diffraction));
                stopUnderWay = false;
            };
            screen().talbotGratingPeriod->setValue(5e-6);
            report(controlName::TalbotGratingPeriod);
            // The hook captures variables of this pass by reference, and the next enter() stops a
            // calculation again. It must be gone before either matters.
            whileStopping = nullptr;

            EXPECT_EQ(talbotSlot().get(), nullptr);
            EXPECT_EQ(shadowSlot().get(), nullptr);
            EXPECT_TRUE(screen().shadowWanted) << "the new calculation is followed by its shadow";

            ASSERT_TRUE(calculation.deliver(test::deliveredRow(2)));
            // If the old shadow's state survived the stop, this row would be filed in the shadow's
            // slot.
            EXPECT_EQ(firstSample(talbotSlot()), 2) << "the new diffraction row is not taken for a shadow";
            EXPECT_EQ(shadowSlot().get(), nullptr);
            calculationCalls.clear();
            scene->drawFrame();
            EXPECT_THAT(calculationCalls, ElementsAre("wait", "start"));
            ASSERT_TRUE(calculation.deliver(test::deliveredRow(3, RowKind::GeometricShadow)));
            EXPECT_EQ(firstSample(shadowSlot()), 3);
        }
}

TEST_F(TalbotEffectScreenTest, LeavesNoShadowBehindWhenItsWorkerDeliversWhileBeingStopped) {
    for (bool duringTheJoin : {false, true}) {
        SCOPED_TRACE(duringTheJoin ? "delivered while being joined" : "delivered before the stop was asked for");
        enter();
        ASSERT_TRUE(calculation.deliver(test::deliveredRow(1)));
        scene->drawFrame(); // the shadow is being computed
        // Empties the slots first, so that a row found in them after leaving can only have come
        // from the delivery during the stop.
        scene->emptyRows();
        calculationCalls.clear();
        whileStopping = [&] {
            stopUnderWay = duringTheJoin;
            calculation.deliver(test::deliveredRow(9, RowKind::GeometricShadow));
            stopUnderWay = false;
        };
        report(controlName::MenuOn);
        whileStopping = nullptr;
        EXPECT_EQ(scene->mode(), Menu);
        EXPECT_FALSE(screen().shadowWanted);
        // A row delivered before the stop was asked for may still lie in its slot on the menu, so
        // the slots are checked here for the other case alone. The next entry must clear them in
        // both, which the checks at the end show.
        if (duringTheJoin) {
            EXPECT_EQ(shadowSlot().get(), nullptr) << "a stopped worker delivers nothing";
            EXPECT_EQ(talbotSlot().get(), nullptr) << "a stopped worker delivers nothing";
        }
        // The menu starts no shadow, and neither does the next visit before its own row.
        scene->drawFrame();
        report(controlName::TalbotEffectOn);
        scene->drawFrame();
        EXPECT_EQ(shadowSlot().get(), nullptr);
        EXPECT_EQ(talbotSlot().get(), nullptr);
        // "stop" comes from leaving and "start" from entering. A "wait" would mean that one of the
        // two frames had started a shadow for the row of the last visit.
        EXPECT_THAT(calculationCalls, ElementsAre("stop", "start")) << "leaving, then entering";
    }
}

TEST_F(TalbotEffectScreenTest, DrawsTheObservationAndGratingBandsInTheirBoxesWithTheAxisMarkAndTheCurveWhenAsked) {
    // The diffraction row at half brightness everywhere; the shadow lit on every other run of 32 samples.
    auto row = [](bool shadow) {
        auto r = std::make_unique<IntensityRow>();
        r->sampleCount = 512;
        r->wavelength = 550e-9;
        r->slitCount = 8;
        for (std::uint32_t k = 0; k < 512; ++k) r->samples[k] = shadow ? double((k / 32) % 2) : 0.5;
        return r;
    };
    // Setting the mode directly shows the screen without the emptying that entering through the
    // menu's button does, so rows put by hand stay.
    scene->setMode(TalbotEffect);
    talbotSlot().put(row(false));
    // The limit of 100 lets the half-bright band pass, whose green is about 127. The bounds on
    // blue and red keep out the white axis mark and the curve.
    auto green = [](test::Pixel p) { return p.g >= 100 && p.b < 60 && p.r < 160; };
    auto white = [](test::Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; };

    scene->drawFrame();
    {
        test::PixelFrame frame;
        int upper = 0;
        // The bounds are left, bottom, right and top. The dividing height of 437 lies in the gap
        // between the lower band, which ends at 434, and the upper one, which begins at 444.
        frame.extent(green, {512, 437, 1023, 700}, &upper);
        EXPECT_EQ(upper, 0) << "no grating band before the shadow row";
    }

    shadowSlot().put(row(true));
    for (bool curve : {false, true}) {
        SCOPED_TRACE(curve ? "with the curve" : "without the curve");
        screen().showDistribution = curve;
        scene->drawFrame();
        test::PixelFrame frame;
        // A line on the boundary x = 512 lights the column left of it.
        const Rect lower = frame.extent(green, {400, 150, 1023, 437});
        EXPECT_EQ(lower.x, 511);
        EXPECT_EQ(lower.width, 512);
        EXPECT_EQ(lower.y, 242);
        EXPECT_EQ(lower.height, 192);
        const test::Pixel half = frame.at(600, 300);
        // Half of rgb(145, 255, 0) is 72.5 and 127.5, which may round either way, hence the
        // tolerance of one level.
        EXPECT_TRUE(std::abs(half.r - 72) <= 1 && std::abs(half.g - 127) <= 1 && half.b == 0)
            << "the sample itself is the brightness: expected rgb(72, 127, 0), got " << half;
        const Rect upper = frame.extent(green, {400, 437, 1023, 700});
        EXPECT_EQ(upper.y, 444);
        EXPECT_EQ(upper.height, 192);
        // Sample k lights column 511 + k. Sample 16 lies in the dark run 0 to 31 and sample 48 in
        // the lit run 32 to 63; both columns are at the middle of their run.
        EXPECT_EQ(frame.at(511 + 16, 500), (test::Pixel{0, 0, 0})) << "the first run of the shadow is dark";
        EXPECT_EQ(frame.at(511 + 48, 500), (test::Pixel{145, 255, 0})) << "the second run is lit";
        // The axis mark from 405.6 to 482.4 at x 768, across the gap between the bands: the rows whose
        // centres lie on it.
        const Rect axis = frame.extent(white, {700, 395, 830, 495});
        EXPECT_EQ(axis.width, 1) << "one column at x " << axis.x;
        EXPECT_TRUE(axis.x == 767 || axis.x == 768) << "at x " << axis.x;
        // Row 406 has its centre at 406.5, above 405.6, while row 405 at 405.5 misses it. At the
        // top, row 481 at 481.5 is the last one below 482.4, so 482 is the first row without the
        // mark.
        EXPECT_EQ(axis.y, 406);
        EXPECT_EQ(axis.y + axis.height, 482);
        // The curve at half the lower band's height: row 338.
        int curvePixels = 0;
        // The height is 242 + 192 · 0.5 = 338, searched with 8 rows to either side. Blue tells the
        // curve from the band, which has none, and the columns stop at 700, well before the axis.
        frame.extent([](test::Pixel p) { return p.b > 150; }, {520, 330, 700, 346}, &curvePixels);
        EXPECT_EQ(curvePixels > 0, curve) << curvePixels << " curve pixels";
    }
}

TEST_F(TalbotEffectScreenTest, ShowsTheGratingInTheFarFieldAsOneCentralLineInTheLightsColour) {
    // Both rows bright everywhere: in the near field the grating band is lit across its width.
    auto bright = [] {
        auto row = std::make_unique<IntensityRow>();
        row->sampleCount = 512;
        row->wavelength = 550e-9;
        for (std::uint32_t k = 0; k < 512; ++k) row->samples[k] = 1.0;
        return row;
    };
    talbotSlot().put(bright());
    shadowSlot().put(bright());
    scene->setMode(TalbotEffect);
    // The colour of 550 nm at full brightness, as the fully lit samples of both rows should draw
    // it.
    const test::OffscreenContext::Pixel light{145, 255, 0};
    auto isLight = [&](int x, int y) {
        const auto p = gl.at(x, y);
        return std::abs(p.r - light.r) <= 1 && std::abs(p.g - light.g) <= 1 && std::abs(p.b - light.b) <= 1;
    };
    // The grating band spans 444 to 636 up; 600 is above the axis mark between the two bands.
    for (bool farField : {false, true}) {
        // The rows stay the same in both passes, so this flag alone decides whether the grating
        // appears as a band or as a line.
        screen().shadowIsFarField = farField;
        scene->drawFrame();
        int lit = 0;
        for (int x = 512; x < 1024; ++x) lit += isLight(x, 600) ? 1 : 0;
        if (farField) {
            EXPECT_GE(lit, 1) << "the central line";
            // The axis x = 768 is the boundary between columns 767 and 768, so the line may light
            // either or both. For the same reason the near-field band may miss a column at its
            // ends, and 510 of 512 are enough.
            EXPECT_LE(lit, 2) << "only the central line";
            EXPECT_TRUE(isLight(767, 600) || isLight(768, 600)) << "the line lies on the axis";
        } else {
            EXPECT_GE(lit, 510) << "the near-field grating band";
        }
        EXPECT_TRUE(isLight(600, 300)) << "the observation band is drawn either way";
    }
}

// A row of 512 samples of one brightness at 550 nm: the diffraction pattern or the shadow.
std::unique_ptr<IntensityRow> evenRow(double brightness, RowKind kind) {
    auto row = std::make_unique<IntensityRow>();
    // These rows go through deliver, which files them by kind, so the kind must be set; rows put
    // straight into a slot do not need it.
    row->kind = kind;
    row->sampleCount = 512;
    row->wavelength = 550e-9;
    row->slitCount = 8;
    for (std::uint32_t k = 0; k < 512; ++k) row->samples[k] = brightness;
    return row;
}

// Holds a frame in the middle of its drawing and hands over new rows meanwhile. The frame must
// finish with the rows it took, and the hand-over must not wait for it. Bright old rows and dark
// new ones make a mix visible in the pixels.
TEST_F(TalbotEffectScreenTest, TheWorkerHandsItsRowsOverWhileAFrameIsDrawingTheRowsBefore) {
    enter();
    ASSERT_TRUE(calculation.deliver(evenRow(1.0, RowKind::Diffraction)));
    scene->drawFrame(); // starts the shadow
    ASSERT_TRUE(calculation.deliver(evenRow(1.0, RowKind::GeometricShadow)));
    test::HandOverWhileDrawing handover([&] {
        calculation.deliver(evenRow(0.0, RowKind::Diffraction));
        calculation.deliver(evenRow(0.0, RowKind::GeometricShadow));
    });
    scene->drawFrame();
    // The pixels are read before the hand-over is finished and the next frame is drawn, so they
    // are those of the held frame.
    const test::PixelFrame held;
    handover.finish();
    // If drawing was never held, the checks below would say nothing about a hand-over during a
    // frame, so the test ends here.
    ASSERT_TRUE(handover.drawingHeld()) << "the frame drew no row";
    EXPECT_TRUE(handover.handedOverWhileDrawing()) << "the worker's rows waited for the frame's drawing";
    // The frame drew the rows it took, whole: both bands lit; the next frame draws the new, dark ones.
    const test::Pixel light{145, 255, 0}, dark{0, 0, 0};
    EXPECT_EQ(held.at(600, 300), light) << "the observation band as the frame began";
    EXPECT_EQ(held.at(600, 500), light) << "the grating band as the frame began";
    scene->drawFrame();
    const test::PixelFrame next;
    EXPECT_EQ(next.at(600, 300), dark) << "the new diffraction row";
    EXPECT_EQ(next.at(600, 500), dark) << "the new shadow";
}

class TalbotEffectScreenLayout : public test::SceneInBothEditions {};

TEST_P(TalbotEffectScreenLayout, TextsSlidersButtonAndCheckBoxStayOnScreenClearOfEachOtherAndOfTheBands) {
    const ScreenView<TalbotEffectScreen> screen = view<TalbotEffectScreen>();
    report(controlName::TalbotEffectOn);
    for (bool farField : {false, true}) {
        SCOPED_TRACE(farField ? "far field" : "near field");
        if (farField) {
            // The longest caption, and the distance and multiple of 100 Talbot distances at the smallest z_T.
            screen.talbotWavelength->setValue(7e-7);
            report(controlName::TalbotWavelength);
            // Pressed after the wavelength change, so the far distance is 100 Talbot distances at
            // 700 nm, about 1829 m shown. The other way round the distance would stay at 100 of
            // the old ones and the multiple would read 127.27.
            report(controlName::GratingDiffraction);
        }
        talbotSlot().put(test::deliveredRow(1));
        // The bounds below are read after a frame, since drawing is what places the controls and
        // texts.
        scene->drawFrame();
        test::ShownAreas shown = {{"title", screen.talbotTitleLabel->bounds()},
                                  {"grating", screen.gratingLabel->bounds()},
                                  {"observation screen", screen.observationScreenLabel->bounds()},
                                  {"slit count", screen.slitCountLabel->bounds()},
                                  {"progress bar", screen.talbotProgressBar->bounds()},
                                  {"GratingDiffraction", screen.gratingDiffractionButton->bounds()},
                                  {"DistributionCheckbox", test::drawnCheckBox(*screen.distributionCheckbox)},
                                  {"MenuOn", scene->menuOnButton().bounds()},
                                  {"grating band", Rect{512, 444, 512, 192}},
                                  {"observation band", Rect{512, 242, 512, 192}}};
        test::addSliderParts(shown, "distance", *screen.talbotScreenDistance);
        test::addSliderParts(shown, "wavelength", *screen.talbotWavelength);
        test::addSliderParts(shown, "period", *screen.talbotGratingPeriod);
        // Checks the whole collection in one go, so a new control on this screen is covered only
        // once its area has been added to the list above.
        test::expectInsideTheWindowAndApart(shown);
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, TalbotEffectScreenLayout,
                         ::testing::Values(TextTable::English, TextTable::Russian),
                         test::SceneInBothEditions::editionName);

} // namespace
} // namespace wd
