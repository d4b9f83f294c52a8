// Rapid slider events on the single-slit and Talbot screens while the real worker delivers rows.
#include "optics/WorkerThread.h"
#include "scene/ControlNames.h"
#include "scene/SingleSlitScreen.h"
#include "scene/TalbotEffectScreen.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

namespace wd {
namespace {

using enum ScreenMode;

using namespace std::chrono_literals;

// What the latest event set up, which every row shown must have been computed for.
struct Setting {
    // latest() fills these five by position and they are all doubles, so swapping two of them here
    // would still compile and would compare the wrong lengths.
    double distance, wavelength, slitWidth, period, screenWidth;
};

// Tells a shadow from a diffraction row by the samples alone: one sample of 0.5 makes it a
// diffraction row. A row with no samples counts as geometric.
bool geometric(const IntensityRow& row) {
    for (std::uint32_t k = 0; k < row.sampleCount; ++k)
        if (row.samples[k] != 0.0 && row.samples[k] != 1.0) return false;
    return true;
}

class RowHandoverUnderLoad : public test::SceneTest {
protected:
    bool realWorker() const override { return true; }
    // The calculator stops before the base class tears down, while the scene can still be used.
    void TearDown() override {
        scene->calculator().stop();
        test::SceneTest::TearDown();
    }

    // The fixed seed repeats the same events and pauses on each run with the same standard
    // library; which rows have arrived by then still depends on timing.
    std::mt19937 random{20240611};
    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }
    int oneIn(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random) == 0; }

    // Sometimes waits until the running calculation has delivered, sometimes a moment, mostly not at all.
    void pause() {
        // A quarter of the calls wait for the worker, three eighths sleep up to 400 microseconds
        // and three eighths return at once. The 2 s deadline ends the wait without a failure, so a
        // long calculation cannot hang the loop.
        if (oneIn(4)) {
            const auto deadline = std::chrono::steady_clock::now() + 2s;
            while (worker->running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(100us);
        } else if (oneIn(2)) {
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 400)(random)));
        }
    }

    // The row as a frame would find it: computed for the latest setting, the shadow as a shadow.
    void expectOnlyTheLatestSetting(const IntensityRow* row, const Setting& s, bool shadow, int event) {
        // An empty slot is accepted, since the new row may not have arrived yet.
        if (!row) return;
        const bool rowIsShadow = geometric(*row);
        // The doubles are compared exactly: a row must carry the very numbers of its job, so even
        // a tiny slider move tells an old row from a new one.
        EXPECT_TRUE(row->distance == s.distance && row->wavelength == s.wavelength && row->slitWidth == s.slitWidth &&
                    row->grating.period == s.period && row->screenWidth == s.screenWidth && rowIsShadow == shadow)
            << "event " << event << ": the " << (shadow ? "shadow" : "diffraction") << " row field holds a "
            << (rowIsShadow ? "geometric" : "diffraction") << " row of z " << row->distance << ", lambda "
            << row->wavelength << ", w " << row->slitWidth << ", d " << row->grating.period << ", e "
            << row->screenWidth << "; the latest setting is z " << s.distance << ", lambda " << s.wavelength << ", w "
            << s.slitWidth << ", d " << s.period << ", e " << s.screenWidth;
    }

    // Reads the job and not the sliders, because the single slit's lengths are scaled on their way
    // into the job.
    Setting latest() const {
        const CalculationJob& j = calculation.lastJob();
        return {j.distance, j.wavelength, j.slitWidth, j.period, j.screenWidth};
    }

    // Both count looks that found a row, so one row found in three rounds counts three times.
    int rowsSeen = 0;
    int shadowsSeen = 0;
};

TEST_F(RowHandoverUnderLoad, NeverShowsARowOfAnOlderSettingThroughThousandsOfEventsOnSeveralScreens) {
    const ScreenView<SingleSlitScreen> slit = view<SingleSlitScreen>();
    const ScreenView<TalbotEffectScreen> talbot = view<TalbotEffectScreen>();
    Screen& talbotScreen = *scene->screenOf(TalbotEffect);
    int event = 0;
    for (int visit = 0; visit < 8; ++visit) {
        report(controlName::FresnelOn);
        // The event number runs on through both screens and all visits, from 0 to 2399, so a
        // failure message points at one event.
        for (int i = 0; i < 150; ++i, ++event) {
            switch (std::uniform_int_distribution<int>(0, 2)(random)) {
            case 0:
                slit.fresnelScreenDistance->setValue(uniform(1e-5, 5e-4));
                report(controlName::FresnelScreenDistance);
                break;
            case 1:
                slit.fresnelWavelength->setValue(uniform(4e-7, 7e-7));
                report(controlName::FresnelWavelength);
                break;
            default:
                slit.fresnelSlitWidth->setValue(uniform(1e-5, 4e-5));
                report(controlName::FresnelSlitWidth);
                break;
            }
            // Taken right after the report and before the pause: no other event comes before the
            // look at the slot, so a row found there must belong to this setting.
            const Setting s = latest();
            pause();
            if (oneIn(20)) scene->drawFrame();
            const RowSlot::Row row = slit.row.get();
            expectOnlyTheLatestSetting(row.get(), s, false, event);
            rowsSeen += row ? 1 : 0;
        }
        report(controlName::MenuOn);

        report(controlName::TalbotEffectOn);
        for (int i = 0; i < 150; ++i, ++event) {
            switch (std::uniform_int_distribution<int>(0, 4)(random)) {
            case 0:
                talbot.talbotScreenDistance->setValue(uniform(4e-5, 3.6e-4));
                report(controlName::TalbotScreenDistance);
                break;
            case 1:
                talbot.talbotWavelength->setValue(uniform(4e-7, 7e-7));
                report(controlName::TalbotWavelength);
                break;
            case 2:
                talbot.talbotGratingPeriod->setValue(uniform(4e-6, 8e-6));
                report(controlName::TalbotGratingPeriod);
                break;
            case 3:
                report(controlName::GratingDiffraction);
                break;
            default:
                report(controlName::DistributionCheckbox);
                break;
            }
            const Setting s = latest();
            // Frames start the shadow once its diffraction row is there.
            for (int frame = 0; frame < 3; ++frame) {
                pause();
                // Most rounds run the step that starts the shadow without drawing, which leaves
                // room for many more events than full frames would.
                if (oneIn(20))
                    scene->drawFrame();
                else
                    talbotScreen.startFollowUps();
                const RowSlot::Row row = talbot.diffractionRow.get();
                const RowSlot::Row shadowRow = talbot.shadowRow.get();
                expectOnlyTheLatestSetting(row.get(), s, false, event);
                expectOnlyTheLatestSetting(shadowRow.get(), s, true, event);
                rowsSeen += row ? 1 : 0;
                shadowsSeen += shadowRow ? 1 : 0;
            }
        }
        report(controlName::MenuOn);
        // A glance at the Talbot carpet, which computes while it is shown.
        report(controlName::TalbotCarpetOn);
        std::this_thread::sleep_for(5ms);
        scene->drawFrame();
        report(controlName::MenuOn);
    }
    // Empty slots pass every check above, so these totals prove that there was something to check:
    // more than 200 of 4800 looks must find a row and more than 50 of 3600 a shadow.
    EXPECT_GT(rowsSeen, 200) << "rows arrived between the events";
    EXPECT_GT(shadowsSeen, 50) << "shadows followed their rows";
}

} // namespace
} // namespace wd
