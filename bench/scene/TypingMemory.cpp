// Resident memory while distinct numbers are typed into a box of the real scene, in its window on $DISPLAY.
//
//   typing_memory [VALUES]
//
// Enters the single-slit screen and types VALUES (2,000 by default) distinct numbers into its distance box as a
// lecturer types them: a click into the box, one character a frame, Enter, and the frames until the row is
// computed. Every 100 values it prints the resident size (VmRSS) and the allocator's heap: its size, what of it is
// in use and what is free.
#include "bench/scene/WindowedScene.h"
#include "platform/KeyCodes.h"
#include "scene/ControlNames.h"
#include "widgets/EnhancedScrollbar.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int kReportEvery = 100;

// The resident size in KiB, as the kernel reports it; -1 when it cannot be read.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// The control of that name that a release reaches on the screen, or null.
wd::Control* controlNamed(wd::BlackScreen& scene, wd::ScreenMode screen, const wchar_t* name) {
    for (wd::Control* control : scene.mouseRoute(screen))
        if (control->name == name) return control;
    return nullptr;
}

// The i-th number: 1.0000 to 9.9999, all different for i below 90,000.
std::wstring nthNumber(int i) {
    const int n = 10000 + (i * 7919) % 90000;
    return std::to_wstring(n / 10000) + L"." + std::to_wstring(n % 10000 + 10000).substr(1);
}

} // namespace

int main(int argc, char** argv) {
    using namespace wd;
    const int values = argc > 1 ? std::atoi(argv[1]) : 2000;
    bench::WindowedScene windowed;
    if (!windowed.ready()) {
        std::fprintf(stderr, "typing_memory: no window: run it under an X display\n");
        return 1;
    }
    BlackScreen& scene = windowed.scene();
    windowed.runFrames(2);
    Control* entry = controlNamed(scene, ScreenMode::Menu, controlName::FresnelOn);
    if (entry != nullptr) windowed.click(*entry);
    windowed.settle();
    auto* distance = dynamic_cast<EnhancedScrollbar*>(
        controlNamed(scene, ScreenMode::SingleSlit, controlName::FresnelScreenDistance));
    if (scene.mode() != ScreenMode::SingleSlit || distance == nullptr) {
        std::fprintf(stderr, "typing_memory: the single-slit screen or its distance slider did not come up\n");
        return 1;
    }
    EnhancedScrollbar& slider = *distance;
    for (int i = 0; i <= values; ++i) {
        if (i % kReportEvery == 0) {
            const struct mallinfo2 heap = mallinfo2();
            std::printf("%5d values: resident %7ld KiB, heap %7zu KiB, in use %7zu KiB, free %7zu KiB\n", i,
                        residentKiB(), (heap.arena + heap.hblkhd) / 1024, (heap.uordblks + heap.hblkhd) / 1024,
                        heap.fordblks / 1024);
            std::fflush(stdout);
        }
        if (i == values) break;
        windowed.click(slider.valueBox);
        for (wchar_t c : nthNumber(i)) {
            scene.textTyped(std::wstring(1, c));
            windowed.runFrames(1);
        }
        scene.keyReleased(0, vk::Enter);
        windowed.runFrames(1);
        windowed.settle();
    }
    return 0;
}
