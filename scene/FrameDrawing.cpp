/*
 * Draws one frame of the screen that mode selects: drawFrame clears the window, resets the
 * modelview matrix and hands over to one drawing method. The row pictures are drawn while rowsLock
 * is held, and buttons and progress bars after it is released. The two Talbot methods also drive
 * the calculation: when a due flag is up, they start the next run before they draw. Those starts
 * happen outside rowsLock.
 */
#include "scene/BlackScreen.h"
#include "scene/Drawing.h"

#include <GL/gl.h>

namespace wd {

void BlackScreen::drawFrame() {
    // Read once, so that the background and the choice of screen below agree within the frame even
    // if mode changes meanwhile.
    const std::int32_t screen = mode;
    if (screen == Menu || screen == Authors)
        glClearColor(0.5f, 0.5f, 0.7f, 0.0f);
    else
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Only the modelview matrix is reset; the projection stays as it was set before the frame.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    switch (screen) {
    case Menu:
        drawMenu();
        break;
    case SingleSlit:
        drawSingleSlit();
        break;
    case TalbotEffect:
        drawTalbotEffect();
        break;
    case TalbotCarpet:
        drawTalbotCarpet();
        break;
    case DiffractionCarpet:
        menuOnButton->draw();
        break;
    case Authors:
        drawAuthors();
        break;
    // A mode with no case leaves just the cleared black window.
    default:
        break;
    }
}

void BlackScreen::drawMenu() {
    leftLogoImage->draw();
    rightLogoImage->draw();
    titleLabel->draw();
    fresnelOnButton->draw();
    talbotEffectOnButton->draw();
    talbotCarpetOnButton->draw();
    diffractionCarpetOnButton->draw();
    authorsButton->draw();
    exitButton->draw();
    institutionLabel->draw();
    seriesLabel->draw();
    courseLabel->draw();
    leftFacultyLabel->draw();
    rightFacultyLabel->draw();
    yearLabel->draw();
}

void BlackScreen::drawAuthors() {
    leftLogoImage->draw();
    rightLogoImage->draw();
    authorsHeadingLabel->draw();
    menuOnButton->draw();
    institutionLabel->draw();
    seriesLabel->draw();
    courseLabel->draw();
    leftFacultyLabel->draw();
    rightFacultyLabel->draw();
    lecturersLabel->draw();
    authorsTitleLabel->draw();
    rightAuthorImage->draw();
    rightAuthorLabel->draw();
    leftAuthorImage->draw();
    leftAuthorLabel->draw();
}

void BlackScreen::drawSingleSlit() {
    {
        // Held while the row is drawn, because the pointer is used directly and not copied; the
        // inner braces release it before the button and the progress bar draw.
        std::lock_guard<std::mutex> lock(rowsLock);
        if (singleSlitRow) {
            const Box box{512, 192, 512, 384};
            // The exponent lifts the faint fringes; it is the single-precision value of 0.3.
            drawRowBands(*singleSlitRow, box, static_cast<double>(0.3f));
            if (showPlot) drawRowCurve(*singleSlitRow, box);
            if (showSlit) {
                // Half the slit's share of the screen width, in u. A slit a quarter as wide as the
                // screen gives h = 0.125, so its edges stand at u = 0.375 and 0.625, that is x =
                // 704 and 832.
                const double h = 0.5 * (singleSlitRow->slitWidth / singleSlitRow->screenWidth);
                glLineWidth(3.0f);
                glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
                glBegin(GL_LINES);
                for (double u : {0.5 - h, 0.5 + h}) {
                    glVertex2f(static_cast<float>(box.x + box.width * u), static_cast<float>(box.y));
                    glVertex2f(static_cast<float>(box.x + box.width * u), static_cast<float>(box.y + box.height));
                }
                glEnd();
                // Line width is lasting OpenGL state: without this, lines drawn later would be
                // three pixels wide too.
                glLineWidth(1.0f);
            }
        }
    }
    menuOnButton->draw();
    fresnelProgressBar->draw();
}

void BlackScreen::drawTalbotEffect() {
    // The shadow follows the diffraction row once that row has been delivered.
    if (shadowDue) {
        shadowPending = true;
        shadowDue = false;
        // The run that used job must be over before job is changed and started again. This waits
        // before rowsLock is taken below; waiting inside the lock could block for good against a
        // worker that needs it to deliver.
        calculation.wait(job);
        job.geometric = 1;
        calculation.start(job);
        if (farField) shadowIsFarField = true;
    }
    {
        std::lock_guard<std::mutex> lock(rowsLock);
        if (talbotRow) {
            // The diffraction row fills y from 242 to 434 and the shadow above it y from 444 to
            // 636, leaving a gap of 10 between them.
            const Box lower{512, 242, 512, 192};
            drawRowBands(*talbotRow, lower);
            if (shadowRow) {
                const Box upper{512, 444, 512, 192};
                // In the far field the shadow is drawn as a single vertical line at mid-width, x =
                // 768, in the light's colour, and its samples are not used.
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
                // Inside the test for shadowRow, so the curve appears only once the shadow is
                // there as well, even if showDistribution is already set.
                if (showDistribution) drawRowCurve(*talbotRow, lower);
                if (!shadowIsFarField) {
                    // This box only places a short white mark: from 0.4 to 0.6 of its height is y
                    // = 405.6 to 482.4, which bridges the gap and reaches into both pictures.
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
    menuOnButton->draw();
    talbotProgressBar->draw();
}

void BlackScreen::drawTalbotCarpet() {
    if (carpetRowDue) {
        std::uint32_t count;
        {
            std::lock_guard<std::mutex> lock(rowsLock);
            // Copied in a scope of its own, so that the job is set up and started with the lock
            // released.
            count = talbotCarpetCount;
        }
        setUpCarpetRowJob(job, count);
        // Lowered before the start, so that a request raised during the new run is not wiped out.
        // At most one carpet row is started per frame.
        carpetRowDue = false;
        calculation.start(job);
    }
    menuOnButton->draw();
    talbotCarpetProgressBar->draw();
}

} // namespace wd
