#include "optics/ParameterLimits.h"
#include "scene/BlackScreen.h"

#include <algorithm>

namespace wd {

void BlackScreen::handleMenu(const std::wstring& name) {
    if (name == L"FresnelOn") enterSingleSlit();
    if (name == L"TalbotEffectOn") enterTalbotEffect();
    if (name == L"TalbotCarpetOn") enterTalbotCarpet();
    if (name == L"DiffractionCarpetOn") mode = DiffractionCarpet; // only shows what was loaded
    if (name == L"Authors") mode = Authors;
    if (name == L"Exit") windowSystem().sendCloseRequest();
}

void BlackScreen::enterSingleSlit() {
    const ParameterLimits& limits = ParameterLimits::instance();
    mode = SingleSlit;
    setUpSingleSlitJob(job, limits.minimum(Quantity::SingleSlitDistance), limits.wavelengthMidpoint(),
                       limits.minimum(Quantity::SingleSlitWidth));
    showPlot = false;
    showSlit = false;
    emptyRows();
    calculation.start(job);
}

void BlackScreen::enterTalbotEffect() {
    const ParameterLimits& limits = ParameterLimits::instance();
    mode = TalbotEffect;
    farField = false;
    shadowIsFarField = false;
    const double period = limits.maximum(Quantity::GratingPeriod);
    const double wavelength = limits.wavelengthMidpoint();
    // One Talbot distance, kept inside the distance slider's range.
    const double distance =
        std::clamp(2.0 * period * period / wavelength, limits.talbotDistanceMinimum(), limits.talbotDistanceMaximum());
    shadowWanted = true;
    setUpTalbotJob(job, distance, wavelength, period);
    emptyRows();
    calculation.start(job);
}

void BlackScreen::enterTalbotCarpet() {
    mode = TalbotCarpet;
    // The row started here is the one a delivery before leaving had marked as due.
    carpetRowDue = false;
    std::uint32_t count;
    {
        std::lock_guard<std::mutex> lock(rowsLock);
        count = talbotCarpetCount;
    }
    setUpCarpetRowJob(job, count);
    if (count != talbotCarpetRows->size()) calculation.start(job);
}

} // namespace wd
