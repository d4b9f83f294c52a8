#include "scene/SingleSlitScreen.h"

#include "optics/ParameterLimits.h"
#include "scene/BlackScreen.h"
#include "scene/ControlSetup.h"
#include "scene/Drawing.h"

#include <GL/gl.h>

namespace wd {

SingleSlitScreen::SingleSlitScreen(BlackScreen& scene) : scene(scene) {
    fresnelProgressBar = place<ProgressBar>(512, 182, Anchor::Left, Anchor::Bottom);
}

void SingleSlitScreen::initialize() { setUpProgressBar(*fresnelProgressBar); }

void SingleSlitScreen::enter() {
    const ParameterLimits& limits = ParameterLimits::instance();
    setUpSingleSlitJob(scene.job, limits.minimum(Quantity::SingleSlitDistance), limits.wavelengthMidpoint(),
                       limits.minimum(Quantity::SingleSlitWidth));
    showPlot = false;
    showSlit = false;
    scene.emptyRows();
    scene.calculation.start(scene.job);
}

void SingleSlitScreen::leave() { scene.calculation.stop(scene.job); }

std::vector<Control*> SingleSlitScreen::mouseRoute() { return {scene.menuOnButton.get()}; }

void SingleSlitScreen::controlChanged(const std::wstring& name) {
    if (name == L"MenuOn") scene.switchTo(Menu);
}

void SingleSlitScreen::draw() {
    {
        std::lock_guard<std::mutex> lock(scene.rowsLock);
        if (const IntensityRow* row = scene.singleSlitRow.get()) {
            const Box box{512, 192, 512, 384};
            // The exponent lifts the faint fringes; it is the single-precision value of 0.3.
            drawRowBands(*row, box, static_cast<double>(0.3f));
            if (showPlot) drawRowCurve(*row, box);
            if (showSlit) {
                const double h = 0.5 * (row->slitWidth / row->screenWidth);
                glLineWidth(3.0f);
                glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
                glBegin(GL_LINES);
                for (double u : {0.5 - h, 0.5 + h}) {
                    glVertex2f(static_cast<float>(box.x + box.width * u), static_cast<float>(box.y));
                    glVertex2f(static_cast<float>(box.x + box.width * u), static_cast<float>(box.y + box.height));
                }
                glEnd();
                glLineWidth(1.0f);
            }
        }
    }
    scene.menuOnButton->draw();
    fresnelProgressBar->draw();
}

Colour SingleSlitScreen::background() const { return black; }

} // namespace wd
