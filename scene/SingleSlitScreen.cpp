#include "scene/SingleSlitScreen.h"

#include "optics/ParameterLimits.h"
#include "scene/BlackScreen.h"
#include "scene/ControlNames.h"
#include "scene/ControlSetup.h"
#include "scene/Drawing.h"
#include "widgets/NumberText.h"
#include "widgets/PixelScale.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace wd {

namespace {

// One click on an arrow moves a slider by 1 % of its range.
constexpr float arrowStep = 0.01f;

} // namespace

TextId regimeOf(double zoneNumber) {
    if (zoneNumber < static_cast<double>(0.3f)) return TextId::FraunhoferRegime;
    if (zoneNumber > 20.0) return TextId::GeometricalOpticsRegime;
    return TextId::FresnelRegime;
}

SingleSlitScreen::SingleSlitScreen(BlackScreen& scene) : scene(scene) {
    const double W = scene.designWidth();
    const double H = scene.designHeight();
    using A = Anchor;
    const unsigned slider = Drawn | MouseRoute | KeyRoute;
    fresnelTitleLabel = add(place<Label>(W / 2, H - 20, A::Centre, A::Top), Drawn);
    fresnelScreenDistance = add(place<EnhancedScrollbar>(20, 600, A::Left, A::Bottom), slider);
    fresnelWavelength = add(place<EnhancedScrollbar>(20, 450, A::Left, A::Bottom), slider);
    fresnelSlitWidth = add(place<EnhancedScrollbar>(20, 300, A::Left, A::Bottom), slider);
    plotSwitcher = add(place<CheckBox>(400, 100, A::Left, A::Bottom), Drawn | MouseRoute);
    slitSwitcher = add(place<CheckBox>(400, 50, A::Left, A::Bottom), Drawn | MouseRoute);
    fresnelProgressBar = add(place<ProgressBar>(512, 182, A::Left, A::Bottom), Drawn);
    // Written anew by every frame, which draws them.
    fresnelZonesLabel = place<Label>(20, 200, A::Left, A::Bottom);
    fresnelRegimeLabel = place<Label>(20, 150, A::Left, A::Bottom);
}

void SingleSlitScreen::initialize() {
    const ParameterLimits& limits = ParameterLimits::instance();
    setLabel(*fresnelTitleLabel, scene.largeFont(), TextId::SingleSlitTitle, white);
    setLabel(*fresnelZonesLabel, scene.mainFont(), TextId::FresnelZoneCount, white);
    fresnelZonesLabel->text += L":";
    // Until the first frame names the regime.
    setLabel(*fresnelRegimeLabel, scene.mainFont(), TextId::SingleSlitTitle, {1.0, 1.0, 0.0});

    const double zMin = limits.minimum(Quantity::SingleSlitDistance);
    const double wMin = limits.minimum(Quantity::SingleSlitWidth);
    setUpSlider(*fresnelScreenDistance, scene.mainFont(),
                {controlName::FresnelScreenDistance, TextId::ScreenDistance, zMin,
                 limits.maximum(Quantity::SingleSlitDistance), distanceDisplayScale, 1, arrowStep, zMin},
                scene);
    setUpSlider(*fresnelWavelength, scene.mainFont(),
                {controlName::FresnelWavelength, TextId::Wavelength, limits.minimum(Quantity::Wavelength),
                 limits.maximum(Quantity::Wavelength), 1.0, 0, arrowStep, limits.wavelengthMidpoint()},
                scene);
    setUpSlider(*fresnelSlitWidth, scene.mainFont(),
                {controlName::FresnelSlitWidth, TextId::SlitWidth, wMin, limits.maximum(Quantity::SingleSlitWidth),
                 widthDisplayScale, 1, arrowStep, wMin},
                scene);

    setUpCheckBox(*plotSwitcher, scene.mainFont(), TextId::IntensityDistribution, controlName::PlotSwitcher, scene);
    setUpCheckBox(*slitSwitcher, scene.mainFont(), TextId::ShowSlit, controlName::SlitSwitcher, scene);
    setUpProgressBar(*fresnelProgressBar);

    const TextTable& texts = TextTable::instance();
    zonesCaption = texts.getText(TextId::FresnelZoneCount) + L": ";
    for (TextId regime : {TextId::FraunhoferRegime, TextId::GeometricalOpticsRegime, TextId::FresnelRegime})
        regimeTexts[regime] = texts.getText(regime);
}

void SingleSlitScreen::setStartingValues() {
    const ParameterLimits& limits = ParameterLimits::instance();
    fresnelWavelength->setValue(limits.wavelengthMidpoint());
    fresnelScreenDistance->setValue(limits.minimum(Quantity::SingleSlitDistance));
    fresnelSlitWidth->setValue(limits.minimum(Quantity::SingleSlitWidth));
}

void SingleSlitScreen::setUpJob() {
    setUpSingleSlitJob(job, fresnelScreenDistance->value, fresnelWavelength->value, fresnelSlitWidth->value);
}

void SingleSlitScreen::startWithNoOldRows() {
    scene.emptyRows();
    scene.calculator().start(job, this);
    shownRow.expect();
}

void SingleSlitScreen::enter() {
    setStartingValues();
    setUpJob();
    // Reported as after a click, so the screen's own handling clears showPlot and showSlit.
    plotSwitcher->setSelected(false);
    slitSwitcher->setSelected(false);
    // The screen left has stopped its calculation, so nothing of an earlier one can be filed now.
    startWithNoOldRows();
}

void SingleSlitScreen::awaitRows() { shownRow.awaitExpected(rowWait); }

void SingleSlitScreen::leave() { scene.calculator().stop(); }

void SingleSlitScreen::controlChanged(const std::wstring& name) {
    // A slider reports after taking its new value, so the job carries it.
    setUpJob();
    if (name == controlName::FresnelScreenDistance || name == controlName::FresnelWavelength ||
        name == controlName::FresnelSlitWidth) {
        // Stopped before the rows are emptied: a row the old chain filed before its stop was asked for is emptied
        // after the join, and it delivers nothing once the stop was asked for.
        scene.calculator().stop();
        startWithNoOldRows();
    }
    if (name == controlName::PlotSwitcher) showPlot = plotSwitcher->selected;
    if (name == controlName::SlitSwitcher) showSlit = slitSwitcher->selected;
}

void SingleSlitScreen::rowComputed(std::unique_ptr<IntensityRow> row, int) { shownRow.put(std::move(row)); }

void SingleSlitScreen::progressChanged(double fraction) { fresnelProgressBar->value = std::clamp(fraction, 0.0, 1.0); }

void SingleSlitScreen::draw() {
    // Drawn with no lock held: the row is a value nobody changes, and the worker may put the next one meanwhile.
    if (const RowSlot::Row row = shownRow.get()) {
        const Box box{512, 192, 512, 384};
        // The exponent lifts the faint fringes; it is the single-precision value of 0.3.
        drawRowBands(*row, box, static_cast<double>(0.3f));
        if (showPlot) drawRowCurve(*row, box);
        if (showSlit) {
            // The geometric edges of the slit's shadow.
            const double h = 0.5 * (row->slitWidth / row->screenWidth);
            setLineWidth(3);
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            glBegin(GL_LINES);
            for (double u : {0.5 - h, 0.5 + h}) {
                glVertex2f(static_cast<float>(box.x + box.width * u), static_cast<float>(box.y));
                glVertex2f(static_cast<float>(box.x + box.width * u), static_cast<float>(box.y + box.height));
            }
            glEnd();
            setLineWidth(1);
        }
    }
    // From the sliders' set-up, with or without a row.
    const double zones = fresnelZoneNumber(job.distance, job.slitWidth, job.wavelength);
    fresnelZonesLabel->text = zonesCaption + formatFixed(zones, 2);
    fresnelZonesLabel->draw();
    fresnelRegimeLabel->text = regimeTexts[regimeOf(zones)];
    fresnelRegimeLabel->draw();
}

Colour SingleSlitScreen::background() const { return black; }

} // namespace wd
