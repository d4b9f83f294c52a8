#include "scene/TalbotEffectScreen.h"

#include "optics/ParameterLimits.h"
#include "scene/BlackScreen.h"
#include "scene/ControlNames.h"
#include "scene/ControlSetup.h"
#include "scene/Drawing.h"

#include <GL/gl.h>

#include <algorithm>

namespace wd {

TalbotEffectScreen::TalbotEffectScreen(BlackScreen& scene) : scene(scene) {
    const double W = scene.designWidth();
    const double H = scene.designHeight();
    using A = Anchor;
    const unsigned slider = Drawn | MouseRoute | KeyRoute;
    talbotTitleLabel = add(place<Label>(W / 2, H - 20, A::Centre, A::Top), Drawn);
    talbotScreenDistance = add(place<EnhancedScrollbar>(20, 600, A::Left, A::Bottom), slider);
    talbotWavelength = add(place<EnhancedScrollbar>(20, 450, A::Left, A::Bottom), slider);
    talbotGratingPeriod = add(place<EnhancedScrollbar>(20, 300, A::Left, A::Bottom), slider);
    talbotProgressBar = add(place<ProgressBar>(512, 182, A::Left, A::Bottom), Drawn);
    gratingLabel = add(place<Label>(3 * W / 4, 3 * H / 4 + 70, A::Centre, A::Bottom), Drawn);
    observationScreenLabel = add(place<Label>(3 * W / 4, H / 4 + 50, A::Centre, A::Top), Drawn);
    gratingDiffractionButton = add(place<Button>(20, 20, A::Left, A::Bottom), Drawn | MouseRoute);
    distributionCheckbox = add(place<CheckBox>(450, 150, A::Left, A::Bottom), Drawn | MouseRoute);
    // Drawn once a row exists, with its slit count.
    slitCountLabel = place<Label>(20, 200, A::Left, A::Bottom);
}

void TalbotEffectScreen::initialize() {
    const ParameterLimits& limits = ParameterLimits::instance();
    const TextTable& texts = TextTable::instance();
    slitCountCaption = texts.getText(TextId::SlitCount) + L": ";
    toFraunhoferCaption = texts.getText(TextId::ToFraunhoferZone);
    toFresnelCaption = texts.getText(TextId::ToFresnelZone);

    setLabel(*talbotTitleLabel, scene.largeFont(), TextId::TalbotEffectTitle, white);
    setLabel(*gratingLabel, scene.mainFont(), TextId::GratingCaption, white);
    setLabel(*observationScreenLabel, scene.mainFont(), TextId::ObservationScreenCaption, white);
    setLabel(*slitCountLabel, scene.mainFont(), TextId::SlitCount, white);
    slitCountLabel->text = slitCountCaption;
    setUpCheckBox(*distributionCheckbox, scene.mainFont(), TextId::IntensityDistribution,
                  controlName::DistributionCheckbox, scene);
    setUpButton(*gratingDiffractionButton, scene.mainFont(), TextId::ToFraunhoferZone, controlName::GratingDiffraction,
                scene);

    const double zMin = limits.talbotDistanceMinimum();
    setUpSlider(*talbotScreenDistance, scene.mainFont(),
                {controlName::TalbotScreenDistance, TextId::ScreenDistance, zMin, limits.talbotDistanceMaximum(),
                 distanceDisplayScale, 1, 1.0f / 11.0f, zMin},
                scene);
    setUpSlider(*talbotWavelength, scene.mainFont(),
                {controlName::TalbotWavelength, TextId::Wavelength, limits.minimum(Quantity::Wavelength),
                 limits.maximum(Quantity::Wavelength), 1.0, 0, 0.01f, limits.wavelengthMidpoint()},
                scene);
    const double dMax = limits.maximum(Quantity::GratingPeriod);
    setUpSlider(*talbotGratingPeriod, scene.mainFont(),
                {controlName::TalbotGratingPeriod, TextId::GratingPeriod, limits.minimum(Quantity::GratingPeriod), dMax,
                 widthDisplayScale, 2, 0.0125f, dMax},
                scene);
    // From here on the distance is also shown, and can be typed, in Talbot distances; it starts at one.
    talbotScreenDistance->attachTalbotDistance(talbotGratingPeriod.get(), talbotWavelength.get(), &scene.mainFont(),
                                               &scene.smallFont());
    setUpProgressBar(*talbotProgressBar);
}

void TalbotEffectScreen::setUpJob() {
    const double z = talbotScreenDistance->value;
    const double lambda = talbotWavelength->value;
    const double d = talbotGratingPeriod->value;
    if (farField)
        setUpGratingDiffractionJob(job, z, lambda, d);
    else
        setUpTalbotJob(job, z, lambda, d);
}

void TalbotEffectScreen::reportTheCheckBox() { distributionCheckbox->setSelected(false); }

void TalbotEffectScreen::startAfresh() {
    // Stopped before the rows are emptied: a row the old worker delivers while it is being stopped is
    // dropped, and one it filed before is emptied after the join.
    scene.calculator().stop();
    startWithNoOldRows();
}

void TalbotEffectScreen::startWithNoOldRows() {
    scene.emptyRows();
    // The diffraction row this calculation delivers is the first the emptied slot holds, and only its shadow follows.
    shadowWanted = true;
    scene.calculator().start(job, this);
    observedRow.expect();
}

void TalbotEffectScreen::awaitRows() {
    observedRow.awaitExpected(rowWait);
    // The shadow follows at once, so the frame shows the grating too.
    startFollowUps();
    gratingShadowRow.awaitExpected(rowWait);
}

void TalbotEffectScreen::enter() {
    const ParameterLimits& limits = ParameterLimits::instance();
    talbotWavelength->setValue(limits.wavelengthMidpoint());
    talbotGratingPeriod->setValue(limits.maximum(Quantity::GratingPeriod));
    talbotScreenDistance->setFarField(false);
    farField = false;
    shadowIsFarField = false;
    talbotScreenDistance->setTalbotMultiple(1.0);
    gratingDiffractionButton->setText(toFraunhoferCaption);
    setUpJob();
    reportTheCheckBox();
    // The screen left has stopped and joined its worker.
    startWithNoOldRows();
}

void TalbotEffectScreen::leave() {
    // No shadow is started once the screen is left.
    shadowWanted = false;
    scene.calculator().stop();
}

void TalbotEffectScreen::controlChanged(const std::wstring& name) {
    setUpJob();
    if (name == controlName::DistributionCheckbox) showDistribution = distributionCheckbox->selected;
    // The button acts on the caption it showed when clicked: after a distance typed in the far field has
    // been committed by this click, "to Fresnel" finds the screen there already and changes nothing.
    if (name == controlName::GratingDiffraction &&
        (gratingDiffractionButton->shownText() == toFresnelCaption) == farField) {
        reportTheCheckBox();
        if (farField) {
            // Back to the near field at exactly one Talbot distance.
            talbotScreenDistance->setFarField(false);
            farField = false;
            talbotScreenDistance->setTalbotMultiple(1.0);
            shadowIsFarField = false;
            gratingDiffractionButton->setText(toFraunhoferCaption);
        } else {
            farField = true;
            talbotScreenDistance->setFarField(true);
            gratingDiffractionButton->setText(toFresnelCaption);
        }
        setUpJob();
        startAfresh();
    }
    if (name == controlName::TalbotScreenDistance) {
        // The slider has left its far-field mode by itself; the screen follows it to the near field.
        reportTheCheckBox();
        if (farField) gratingDiffractionButton->setText(toFraunhoferCaption);
        talbotScreenDistance->setFarField(false);
        farField = false;
        shadowIsFarField = false;
        setUpJob();
        startAfresh();
    }
    if (name == controlName::TalbotWavelength || name == controlName::TalbotGratingPeriod) {
        reportTheCheckBox();
        startAfresh();
    }
}

void TalbotEffectScreen::startFollowUps() {
    // The shadow follows the diffraction row once that row has been delivered: its calculation has ended then.
    if (!shadowWanted || !observedRow.get()) return;
    shadowWanted = false;
    scene.calculator().wait();
    CalculationJob shadow = job;
    shadow.geometric = 1;
    scene.calculator().start(shadow, this);
    gratingShadowRow.expect();
    if (farField) shadowIsFarField = true;
}

namespace {

void drawVerticalLine(double x, double y0, double y1) {
    glBegin(GL_LINES);
    glVertex2f(static_cast<float>(x), static_cast<float>(y0));
    glVertex2f(static_cast<float>(x), static_cast<float>(y1));
    glEnd();
}

} // namespace

void TalbotEffectScreen::rowComputed(std::unique_ptr<IntensityRow> row, int) {
    RowSlot& slot = row->kind == RowKind::GeometricShadow ? gratingShadowRow : observedRow;
    slot.put(std::move(row));
}

void TalbotEffectScreen::progressChanged(double fraction) { talbotProgressBar->value = std::clamp(fraction, 0.0, 1.0); }

void TalbotEffectScreen::emptyRows() {
    observedRow.clear();
    gratingShadowRow.clear();
}

void TalbotEffectScreen::draw() {
    // Drawn with no lock held: the rows are values nobody changes, and the worker may put the next ones meanwhile.
    // Both taken before either is drawn, so that the frame shows one moment of the two.
    const RowSlot::Row talbotRow = observedRow.get();
    const RowSlot::Row shadowRow = gratingShadowRow.get();
    if (!talbotRow) return;
    const Box lower{512, 242, 512, 192};
    drawRowBands(*talbotRow, lower);
    if (shadowRow) {
        const Box upper{512, 444, 512, 192};
        const Colour light = wavelengthToColour(talbotRow->wavelength);
        if (shadowIsFarField) {
            // Far away the grating is seen as one bright line on the axis.
            glColor4f(static_cast<float>(light.r), static_cast<float>(light.g), static_cast<float>(light.b), 1.0f);
            drawVerticalLine(upper.x + upper.width * 0.5, upper.y, upper.y + upper.height);
        } else {
            // The grating image is sampled like the observation row and drawn in its light.
            drawBands(shadowRow->samples.data(), talbotRow->sampleCount, light, upper);
        }
        if (showDistribution) drawRowCurve(*talbotRow, lower);
        if (!shadowIsFarField) {
            // The axis between the two pictures.
            const Box axis{512, 252, 512, 384};
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            drawVerticalLine(axis.x + axis.width * 0.5, axis.y + axis.height * 0.4, axis.y + axis.height * 0.6);
        }
    }
    slitCountLabel->text = slitCountCaption + std::to_wstring(talbotRow->slitCount);
    slitCountLabel->draw();
}

Colour TalbotEffectScreen::background() const { return black; }

} // namespace wd
