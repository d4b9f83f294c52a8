// Frames per second of every screen, drawn by the real scene in a real window through the program's main loop,
// and the full carpets' rate from their images beside the straightforward form, one driver call per point. Needs
// an X display (scripts/frame-rate starts a private Xvfb).
#include "bench/scene/WindowedScene.h"
#include "scene/DiffractionCarpetScreen.h"
#include "scene/ScreenTable.h"
#include "scene/TalbotCarpetScreen.h"
#include "tests/support/ScreenViews.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wd::bench {
namespace {

WindowedScene* shared = nullptr;

// The screens whose carpet picture the benchmark draws in either form of its points.
bool drawsACarpet(ScreenMode screen) {
    return screen == ScreenMode::TalbotCarpet || screen == ScreenMode::DiffractionCarpet;
}

constexpr benchmark::IterationCount kFramesPerRun = 50;

// A full Talbot carpet as the worker delivers it; the samples vary across and up the carpet.
void fillTalbotCarpet(BlackScreen& scene) {
    test::viewOf<TalbotCarpetScreen>(scene).carpet.write([](CarpetTable& rows, std::uint32_t& count) {
        for (std::uint32_t i = 0; i < kCarpetCapacity; ++i) {
            auto row = std::make_unique<IntensityRow>();
            row->sampleCount = 800;
            row->wavelength = 5.5e-7;
            row->screenWidth = 1.28e-4;
            row->slitCount = 16;
            row->slitWidth = 1e-6;
            row->grating = describeSlitGrating(16, 512, 4e-6, 1e-6);
            for (std::uint32_t k = 0; k < 800; ++k) {
                const double c = std::cos(0.0785 * k * (1 + i % 7)) * std::cos(0.01 * i);
                row->samples[k] = c * c;
            }
            rows[i] = std::move(row);
        }
        count = kCarpetCapacity;
    });
}

// Back at the menu, then into the screen by its menu button, then until its calculations are done.
bool enter(WindowedScene& windowed, ScreenMode screen) {
    BlackScreen& scene = windowed.scene();
    if (scene.mode() != ScreenMode::Menu) windowed.click(scene.menuOnButton());
    const ScreenLine* line = screenLine(screen);
    if (line && line->button)
        for (Control* control : scene.mouseRoute(ScreenMode::Menu))
            if (control->name == line->button->controlName) {
                windowed.click(*control);
                break;
            }
    return scene.mode() == screen && windowed.settle();
}

void frames(benchmark::State& state, ScreenMode screen, PointSubmission submission) {
    if (!shared || !shared->ready()) {
        state.SkipWithError("no window: run under an X display");
        return;
    }
    BlackScreen& scene = shared->scene();
    test::viewOf<TalbotCarpetScreen>(scene).picture.submission = submission;
    test::viewOf<DiffractionCarpetScreen>(scene).picture.submission = submission;
    if (!enter(*shared, screen)) {
        state.SkipWithError("the screen did not come up or its calculation did not end");
        return;
    }
    shared->runFrames(5); // the first frames take in the carpets' rows
    // Many frames to a run of the main loop, as in the program: the end of a run lets go of what the screens keep
    // for their next frames (the carpets' textures and kept pixels), which one frame per run would make anew every
    // frame.
    while (state.KeepRunningBatch(kFramesPerRun)) shared->runFrames(kFramesPerRun);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (drawsACarpet(screen)) {
        state.counters["rows"] = screen == ScreenMode::TalbotCarpet
                                     ? test::viewOf<TalbotCarpetScreen>(scene).carpet.count()
                                     : static_cast<double>(test::viewOf<DiffractionCarpetScreen>(scene).carpet.count());
    }
}

// The full Talbot carpet alone, without the rest of the frame and the presentation: what the driver spends on its
// 480,000 points in either form.
void talbotCarpetAlone(benchmark::State& state, PointSubmission submission) {
    if (!shared || !shared->ready() || !enter(*shared, ScreenMode::TalbotCarpet)) {
        state.SkipWithError("no Talbot carpet screen");
        return;
    }
    BlackScreen& scene = shared->scene();
    shared->runFrames(2);
    const ScreenView<TalbotCarpetScreen> carpetScreen = test::viewOf<TalbotCarpetScreen>(scene);
    CarpetPicture& picture = carpetScreen.picture;
    picture.submission = submission;
    carpetScreen.carpet.readPresent([&](const CarpetTable& rows, std::uint32_t) {
        for (auto _ : state) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            picture.draw(rows, 0, picture.rowsHeld());
            glFinish();
        }
    });
    state.counters["points"] = 800.0 * picture.rowsHeld();
}

void registerAll() {
    constexpr auto image = PointSubmission::Image;
    constexpr auto oneByOne = PointSubmission::OneByOne;
    struct Case {
        std::string name;
        ScreenMode screen;
        PointSubmission submission;
    };
    // Every screen of the table; the carpets in both forms of their points.
    std::vector<Case> cases;
    for (const ScreenLine& line : screenTable()) {
        if (!drawsACarpet(line.mode)) {
            cases.push_back({line.name, line.mode, image});
            continue;
        }
        cases.push_back({std::string(line.name) + "/image", line.mode, image});
        cases.push_back({std::string(line.name) + "/oneCallPerPoint", line.mode, oneByOne});
    }
    for (const Case& c : cases)
        benchmark::RegisterBenchmark(("Frame/" + c.name).c_str(),
                                     [c](benchmark::State& state) { frames(state, c.screen, c.submission); })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
    for (auto [name, submission] :
         {std::pair{"TalbotCarpetAlone/image", image}, std::pair{"TalbotCarpetAlone/oneCallPerPoint", oneByOne}})
        benchmark::RegisterBenchmark(name,
                                     [submission](benchmark::State& state) { talbotCarpetAlone(state, submission); })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
}

} // namespace
} // namespace wd::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    wd::bench::WindowedScene windowed;
    wd::bench::shared = &windowed;
    if (windowed.ready()) {
        benchmark::AddCustomContext("renderer", windowed.renderer());
        // The window covers a display without a 1024 x 768 mode and shows the design space scaled.
        const wd::DesignView& view = windowed.scene().view();
        benchmark::AddCustomContext("window", std::to_string(view.windowWidth) + " x " +
                                                  std::to_string(view.windowHeight) + ", pixel scale " +
                                                  std::to_string(view.scale));
        wd::bench::fillTalbotCarpet(windowed.scene());
    } else {
        std::fprintf(stderr, "frame_rate_bench: no window could be opened; is DISPLAY set?\n");
    }
    wd::bench::registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return windowed.ready() ? 0 : 1;
}
