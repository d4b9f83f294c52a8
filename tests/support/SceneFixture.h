// The scene initialised in a folder of its own with the worker replaced by a record of the calls, and the
// helpers the screens' tests share: controls by name, clicks, delivered rows, layout checks.
#pragma once

#include "optics/WorkerThread.h"
#include "platform/WindowSystem.h"
#include "scene/BlackScreen.h"
#include "scene/DiffractionCarpetScreen.h"
#include "scene/ScreenTable.h"
#include "scene/SingleSlitScreen.h"
#include "scene/TalbotCarpetScreen.h"
#include "scene/TalbotEffectScreen.h"
#include "tests/support/FakeWindowSystem.h"
#include "tests/support/OffscreenContext.h"
#include "tests/support/RecordingCalculator.h"
#include "tests/support/ScreenModeNames.h"
#include "tests/support/ScreenViews.h"
#include "tests/support/TemporaryFolder.h"
#include "widgets/CheckBox.h"
#include "widgets/EnhancedScrollbar.h"
#include "widgets/Image.h"
#include "widgets/TextTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace wd::test {

class SceneTest : public ::testing::Test {
protected:
    // What the recording calculator saw and how it behaves (see RecordingCalculator.h).
    CalculationRecord calculation;
    std::vector<std::string>& calculationCalls = calculation.calls;
    std::vector<ScreenMode>& modeAtCall = calculation.modeAtCall;
    std::function<void()>& whileStopping = calculation.whileStopping;
    bool& stopUnderWay = calculation.stopUnderWay;

    FakeWindowSystem system;
    OffscreenContext gl;
    TemporaryFolder folder;
    std::filesystem::path previous;
    std::unique_ptr<BlackScreen> scene;
    // The scene's worker thread, where it has one.
    WorkerThread* worker = nullptr;

    // Whether the scene calculates on a worker thread of its own, the calls still recorded, instead of only recording
    // them.
    virtual bool realWorker() const { return false; }
    // Files of the run folder the scene should not find.
    virtual std::vector<std::string> missing() const { return {}; }

    void SetUp() override {
        ASSERT_TRUE(gl.ready());
        ASSERT_TRUE(folder.made());
        installWindowSystem(&system);
        const std::vector<std::string> absent = missing();
        for (const char* name :
             {"arial.ttf", "arial_bold.ttf", "physics_1.bmp", "physics_2.bmp", "physics_3.bmp", "physics_4.bmp"}) {
            if (std::find(absent.begin(), absent.end(), name) == absent.end())
                std::filesystem::copy_file(std::filesystem::path(WAVEDEMO_RUN_DIR) / name, folder.path() / name);
        }
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        calculation.mode = [this] { return scene->mode(); };
        std::unique_ptr<WorkerThread> real;
        if (realWorker()) {
            real = std::make_unique<WorkerThread>(wakeInstalledMainLoop);
            worker = real.get();
        }
        scene = std::make_unique<BlackScreen>(std::make_unique<RecordingCalculator>(calculation, std::move(real)));
        scene->initialize();
    }

    void TearDown() override { std::filesystem::current_path(previous); }

    // The interactive control of that name, on whichever screen routes releases to it.
    Control& named(const std::wstring& name) {
        for (const ScreenLine& line : screenTable())
            for (Control* control : scene->mouseRoute(line.mode))
                if (control->name == name) return *control;
        throw std::runtime_error("no control of that name");
    }
    std::vector<std::wstring> routeNames(ScreenMode screen) {
        std::vector<std::wstring> names;
        for (Control* control : scene->mouseRoute(screen)) names.push_back(control->name);
        return names;
    }
    // Clicks the middle of a control as the window system reports it: y downwards from the top.
    void clickOn(Control& control) {
        Rect r = control.bounds();
        scene->mouseReleased(1, static_cast<std::uint32_t>(r.x + r.width / 2),
                             static_cast<std::uint32_t>(768 - (r.y + r.height / 2)));
    }
    // What a test sees inside the scene's screen of class S.
    template <typename S>
    ScreenView<S> view() {
        return viewOf<S>(*scene);
    }
    // What the screens keep of the calculation.
    RowSlot& singleSlitSlot() { return view<SingleSlitScreen>().row; }
    RowSlot& talbotSlot() { return view<TalbotEffectScreen>().diffractionRow; }
    RowSlot& shadowSlot() { return view<TalbotEffectScreen>().shadowRow; }
    CarpetStore& talbotCarpet() { return view<TalbotCarpetScreen>().carpet; }
    CarpetStore& diffractionCarpet() { return view<DiffractionCarpetScreen>().carpet; }
    // The first sample of the row a slot holds, or -1 where it holds none.
    static double firstSample(const RowSlot& slot) {
        const RowSlot::Row row = slot.get();
        return row ? row->samples[0] : -1.0;
    }
    // The sender reports as after a user's action, whatever the screen shown.
    void report(const std::wstring& name) { scene->controlChanged(named(name)); }
};

// A scene test run once per edition, the table's language set before the scene looks its texts up.
class SceneInBothEditions : public SceneTest, public ::testing::WithParamInterface<std::uint8_t> {
protected:
    void SetUp() override {
        TextTable::instance().language = GetParam();
        SceneTest::SetUp();
    }
    void TearDown() override {
        SceneTest::TearDown();
        TextTable::instance().language = TextTable::English;
    }

public:
    static std::string editionName(const ::testing::TestParamInfo<std::uint8_t>& info) {
        return info.param == TextTable::English ? "English" : "Russian";
    }
};

// A row as the worker delivers it: the given first sample, 800 samples of a 16-slit grating at 550 nm; the diffraction
// pattern, or the geometric shadow.
inline std::unique_ptr<IntensityRow> deliveredRow(double firstSample, RowKind kind = RowKind::Diffraction) {
    auto row = std::make_unique<IntensityRow>();
    row->kind = kind;
    row->samples[0] = firstSample;
    row->sampleCount = 800;
    row->screenWidth = 1.28e-4;
    row->wavelength = 5.5e-7;
    row->slitCount = 16;
    row->grating = describeSlitGrating(16, 512, 4e-6, 1e-6);
    return row;
}

// Every shown control lies inside the 1024 x 768 window and clear of every picture, which is loaded.
inline void expectInsideTheWindowAndClearOfThePictures(const std::vector<std::pair<const char*, Control*>>& shown,
                                                       const std::vector<Image*>& pictures) {
    for (const auto& [what, control] : shown) {
        const Rect r = control->bounds();
        SCOPED_TRACE(::testing::Message()
                     << what << " spans x " << r.x << ".." << r.x + r.width << ", y " << r.y << ".." << r.y + r.height);
        EXPECT_GE(r.x, 0) << what;
        EXPECT_LE(r.x + r.width, 1024) << what;
        EXPECT_GE(r.y, -1) << what; // glyphs may dip a fraction below a bottom-anchored baseline
        EXPECT_LE(r.y + r.height, 768) << what;
    }
    auto overlaps = [](Rect a, Rect b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    for (Image* picture : pictures) {
        EXPECT_GT(picture->imageWidth, 0);
        const Rect p = picture->bounds();
        for (const auto& [what, control] : shown)
            EXPECT_FALSE(overlaps(p, control->bounds()))
                << what << " touches the picture at (" << p.x << ", " << p.y << ") of " << p.width << " x " << p.height;
    }
}

// What a screen shows, by name, with the rectangle it covers.
using ShownAreas = std::vector<std::pair<std::string, Rect>>;

// The parts of a slider as drawn by the last frame.
inline void addSliderParts(ShownAreas& shown, const std::string& what, EnhancedScrollbar& slider) {
    shown.push_back({what + " caption", slider.caption.bounds()});
    shown.push_back({what + " value", slider.valueBox.bounds()});
    shown.push_back({what + " unit", slider.unitLabel.bounds()});
    shown.push_back({what + " minimum", slider.minimumLabel.bounds()});
    shown.push_back({what + " bar", slider.scrollbar.bounds()});
    shown.push_back({what + " maximum", slider.maximumLabel.bounds()});
    if (slider.talbotBox) shown.push_back({what + " multiple", slider.talbotBox->bounds()});
    if (slider.talbotLabel) shown.push_back({what + " z_T", slider.talbotLabel->bounds()});
    if (slider.equalsLabel) shown.push_back({what + " equals", slider.equalsLabel->bounds()});
}

// A check box as drawn: its caption stands 10 pixels right of where it is measured.
inline Rect drawnCheckBox(CheckBox& box) {
    Rect r = box.bounds();
    r.width += 10;
    return r;
}

// Every area lies inside the 1024 x 768 window and no two of them overlap.
inline void expectInsideTheWindowAndApart(const ShownAreas& shown) {
    for (const auto& [what, r] : shown) {
        EXPECT_GT(r.width, 0) << what << " shows nothing";
        EXPECT_TRUE(r.x >= 0 && r.x + r.width <= 1024 && r.y >= -1 && r.y + r.height <= 768)
            << what << " spans x " << r.x << ".." << r.x + r.width << ", y " << r.y << ".." << r.y + r.height
            << ", outside the window";
    }
    auto overlaps = [](Rect a, Rect b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const Rect a = shown[i].second, b = shown[j].second;
            EXPECT_FALSE(overlaps(a, b)) << shown[i].first << " (x " << a.x << ".." << a.x + a.width << ", y " << a.y
                                         << ".." << a.y + a.height << ") overlaps " << shown[j].first << " (x " << b.x
                                         << ".." << b.x + b.width << ", y " << b.y << ".." << b.y + b.height << ")";
        }
}

} // namespace wd::test
