#include "scene/TalbotEffectScreen.h"

#include "optics/ParameterLimits.h"
#include "scene/BlackScreen.h"
#include "scene/ControlSetup.h"
#include "scene/Drawing.h"

#include <GL/gl.h>

#include <algorithm>

namespace wd {

TalbotEffectScreen::TalbotEffectScreen(BlackScreen& scene) : scene(scene) {
    talbotProgressBar = place<ProgressBar>(512, 182, Anchor::Left, Anchor::Bottom);
}

void TalbotEffectScreen::initialize() { setUpProgressBar(*talbotProgressBar); }

void TalbotEffectScreen::enter() {
    const ParameterLimits& limits = ParameterLimits::instance();
    farField = false;
    shadowIsFarField = false;
    const double period = limits.maximum(Quantity::GratingPeriod);
    const double wavelength = limits.wavelengthMidpoint();
    // One Talbot distance, kept inside the distance slider's range.
    const double distance =
        std::clamp(2.0 * period * period / wavelength, limits.talbotDistanceMinimum(), limits.talbotDistanceMaximum());
    scene.shadowWanted = true;
    setUpTalbotJob(scene.job, distance, wavelength, period);
    scene.emptyRows();
    scene.calculation.start(scene.job);
}

void TalbotEffectScreen::leave() {
    // Cleared before the worker stops, so no shadow is started once the screen is left.
    scene.shadowWanted = false;
    scene.shadowPending = false;
    scene.shadowDue = false;
    scene.calculation.stop(scene.job);
}

std::vector<Control*> TalbotEffectScreen::mouseRoute() { return {scene.menuOnButton.get()}; }

void TalbotEffectScreen::controlChanged(const std::wstring& name) {
    if (name == L"MenuOn") scene.switchTo(Menu);
}

void TalbotEffectScreen::startFollowUps() {
    // The shadow follows the diffraction row once that row has been delivered.
    if (!scene.shadowDue) return;
    scene.shadowPending = true;
    scene.shadowDue = false;
    scene.calculation.wait(scene.job);
    scene.job.geometric = 1;
    scene.calculation.start(scene.job);
    if (farField) shadowIsFarField = true;
}

void TalbotEffectScreen::draw() {
    {
        std::lock_guard<std::mutex> lock(scene.rowsLock);
        if (const IntensityRow* talbotRow = scene.talbotRow.get()) {
            const Box lower{512, 242, 512, 192};
            drawRowBands(*talbotRow, lower);
            if (const IntensityRow* shadowRow = scene.shadowRow.get()) {
                const Box upper{512, 444, 512, 192};
                if (shadowIsFarField) {
                    const Colour light = wavelengthToColour(talbotRow->wavelength);
                    glColor4f(static_cast<float>(light.r), static_cast<float>(light.g), static_cast<float>(light.b),
                              1.0f);
                    glBegin(GL_LINES);
                    glVertex2f(static_cast<float>(upper.x + upper.width * 0.5), static_cast<float>(upper.y));
                    glVertex2f(static_cast<float>(upper.x + upper.width * 0.5),
                               static_cast<float>(upper.y + upper.height));
                    glEnd();
                } else {
                    // The grating image is sampled like the observation row and drawn in its light.
                    drawBands(shadowRow->samples.data(), talbotRow->sampleCount,
                              wavelengthToColour(talbotRow->wavelength), upper);
                }
                if (showDistribution) drawRowCurve(*talbotRow, lower);
                if (!shadowIsFarField) {
                    const Box axis{512, 252, 512, 384};
                    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
                    glBegin(GL_LINES);
                    glVertex2f(static_cast<float>(axis.x + axis.width * 0.5),
                               static_cast<float>(axis.y + axis.height * 0.4));
                    glVertex2f(static_cast<float>(axis.x + axis.width * 0.5),
                               static_cast<float>(axis.y + axis.height * 0.6));
                    glEnd();
                }
            }
        }
    }
    scene.menuOnButton->draw();
    talbotProgressBar->draw();
}

Colour TalbotEffectScreen::background() const { return black; }

} // namespace wd
