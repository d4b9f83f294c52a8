// Time from a slider event to the delivery of its row, with the real worker, for the slowest row of each
// demonstration screen: the single slit (1024 sources, 257 computed samples) and the Talbot grating of the
// smallest period (16 slits of 512 sources), near and far field, and the Talbot screen's shadow after it.
#include "optics/ParameterLimits.h"
#include "optics/WorkerThread.h"
#include "platform/WindowSystem.h"
#include "scene/BlackScreen.h"
#include "scene/ControlNames.h"
#include "scene/SingleSlitScreen.h"
#include "scene/TalbotEffectScreen.h"
#include "tests/support/FakeWindowSystem.h"
#include "tests/support/OffscreenContext.h"
#include "tests/support/RecordingCalculator.h"
#include "tests/support/ScreenViews.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <thread>

namespace wd {
namespace {

// The calls the scene makes of its worker, which computes as in the program.
test::CalculationRecord calculation;

// One initialised scene for the whole run, in the run folder, which it only reads.
BlackScreen& sharedScene() {
    static test::FakeWindowSystem system;
    static test::OffscreenContext gl;
    static BlackScreen* scene = [] {
        installWindowSystem(&system);
        std::filesystem::current_path(WAVEDEMO_RUN_DIR);
        auto* made = new BlackScreen(std::make_unique<test::RecordingCalculator>(
            calculation, std::make_unique<WorkerThread>(wakeInstalledMainLoop)));
        made->initialize();
        return made;
    }();
    return *scene;
}

// Spins until the slot holds a row, calling the frame's follow-ups between looks as the main loop does.
void waitForRow(const RowSlot& slot, Screen* followUps = nullptr) {
    for (;;) {
        if (slot.get()) return;
        if (followUps) followUps->startFollowUps();
        std::this_thread::yield();
    }
}

void enter(BlackScreen& scene, const wchar_t* button) {
    scene.switchTo(ScreenMode::Menu);
    for (Control* control : scene.mouseRoute(ScreenMode::Menu))
        if (control->name == button) scene.controlChanged(*control);
}

// Each iteration is one click's worth: the wavelength moves between two values and the slider reports.
void singleSlitRow(benchmark::State& state) {
    BlackScreen& scene = sharedScene();
    enter(scene, controlName::FresnelOn);
    const ScreenView<SingleSlitScreen> screen = test::viewOf<SingleSlitScreen>(scene);
    EnhancedScrollbar& wavelength = *screen.fresnelWavelength;
    bool up = false;
    for (auto _ : state) {
        wavelength.setValue((up = !up) ? 5.53e-7 : 5.5e-7);
        scene.controlChanged(wavelength);
        waitForRow(screen.row);
    }
    scene.switchTo(ScreenMode::Menu);
}

// near: the diffraction row at one Talbot distance; far: at 100; withShadow: until the frame's shadow
// follow-up has delivered the grating's shadow as well, as the screen shows both bands.
void talbotRow(benchmark::State& state, bool farField, bool withShadow) {
    BlackScreen& scene = sharedScene();
    enter(scene, controlName::TalbotEffectOn);
    const ScreenView<TalbotEffectScreen> screen = test::viewOf<TalbotEffectScreen>(scene);
    Screen& followUps = *scene.screenOf(ScreenMode::TalbotEffect);
    screen.talbotGratingPeriod->setValue(ParameterLimits::instance().minimum(Quantity::GratingPeriod));
    scene.controlChanged(*screen.talbotGratingPeriod);
    if (farField) scene.controlChanged(*screen.gratingDiffractionButton);
    EnhancedScrollbar& wavelength = *screen.talbotWavelength;
    bool up = false;
    for (auto _ : state) {
        wavelength.setValue((up = !up) ? 5.53e-7 : 5.5e-7);
        scene.controlChanged(wavelength);
        waitForRow(screen.diffractionRow);
        if (withShadow) waitForRow(screen.shadowRow, &followUps);
    }
    state.counters["slits"] = calculation.lastJob().slitCount;
    scene.switchTo(ScreenMode::Menu);
}

BENCHMARK(singleSlitRow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(talbotRow, nearField, false, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(talbotRow, farField, true, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(talbotRow, nearFieldWithShadow, false, true)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace wd

BENCHMARK_MAIN();
