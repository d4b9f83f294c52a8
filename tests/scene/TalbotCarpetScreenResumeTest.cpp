// The Talbot carpet screen resumes the carpet of its file and goes on row by row, showing the
// progress of each row on its bar.
#include "optics/CarpetFile.h"
#include "optics/ParameterLimits.h"
#include "scene/BlackScreen.h"
#include "scene/ControlNames.h"
#include "scene/TalbotCarpetScreen.h"
#include "tests/support/CarpetRows.h"
#include "tests/support/FakeWindowSystem.h"
#include "tests/support/OffscreenContext.h"
#include "tests/support/RecordingCalculator.h"
#include "tests/support/ScreenViews.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <ostream>

namespace wd {
namespace {

namespace fs = std::filesystem;

// The scene initialised in a folder with a Talbot carpet file of a given number of rows; the worker
// is replaced by a record of the rows it was asked for.
class TalbotCarpetScreenResumeTest : public ::testing::Test {
protected:
    std::vector<double> startedRows; // the job's distance at each start, in carpet rows
    test::CalculationRecord calculation;

    test::FakeWindowSystem system;
    test::OffscreenContext gl;
    test::TemporaryFolder folder;
    fs::path previous;
    std::unique_ptr<BlackScreen> scene;

    // Row n of the carpet lies at n/300 of the Talbot distance of the smallest grating period.
    static double rowAt(double distance) {
        const ParameterLimits& limits = ParameterLimits::instance();
        const double d = limits.minimum(Quantity::GratingPeriod);
        return distance / (2.0 * d * d / limits.wavelengthMidpoint()) * 300.0;
    }

    // The row the worker delivers for carpet row `index`.
    static std::unique_ptr<IntensityRow> computedRow(std::uint32_t index) {
        return std::make_unique<IntensityRow>(test::ownTalbotRow(index));
    }

    void SetUp() override {
        ASSERT_TRUE(gl.ready());
        ASSERT_TRUE(folder.made());
        installWindowSystem(&system);
        for (const char* name :
             {"arial.ttf", "arial_bold.ttf", "physics_1.bmp", "physics_2.bmp", "physics_3.bmp", "physics_4.bmp"})
            fs::copy_file(fs::path(WAVEDEMO_RUN_DIR) / name, folder.path() / name);
        previous = fs::current_path();
        fs::current_path(folder.path());
    }

    void TearDown() override { fs::current_path(previous); }

    // Writes the file, then starts the scene on it.
    void startWithRowsInFile(std::uint32_t rows) {
        auto table = std::make_unique<CarpetTable>();
        for (std::uint32_t i = 0; i < rows; ++i) (*table)[i] = computedRow(i);
        ASSERT_TRUE(saveCarpet("talbot_carpet.dat", rows, *table).saved());
        calculation.started = [this](const std::vector<CalculationJob>& chain) {
            for (const CalculationJob& job : chain) startedRows.push_back(rowAt(job.distance));
        };
        scene = std::make_unique<BlackScreen>(std::make_unique<test::RecordingCalculator>(calculation));
        scene->initialize();
        ASSERT_EQ(carpet().count(), rows) << "rows loaded from the file";
    }

    void enterTheCarpetScreen() {
        Control* button = nullptr;
        for (Control* control : scene->mouseRoute(Menu))
            if (control->name == controlName::TalbotCarpetOn) button = control;
        ASSERT_NE(button, nullptr);
        Rect r = button->bounds();
        scene->mouseReleased(1, static_cast<std::uint32_t>(r.x + r.width / 2),
                             static_cast<std::uint32_t>(768 - (r.y + r.height / 2)));
        ASSERT_EQ(scene->mode(), TalbotCarpet);
    }

    CarpetStore& carpet() { return test::viewOf<TalbotCarpetScreen>(*scene).carpet; }

    void leaveTheCarpetScreen() {
        scene->controlChanged(scene->menuOnButton());
        ASSERT_EQ(scene->mode(), Menu);
    }
};

struct Resume {
    std::uint32_t rowsInFile;
    // The delivered row completes the carpet, which is then saved at once.
    bool completes;
    friend void PrintTo(const Resume& r, std::ostream* os) { *os << r.rowsInFile << " rows in the file"; }
};

class TalbotCarpetScreenResume : public TalbotCarpetScreenResumeTest, public ::testing::WithParamInterface<Resume> {};

TEST_P(TalbotCarpetScreenResume, StartsOneChainFromTheFirstMissingRowAndSavesTheNewRowWhenTheScreenIsLeft) {
    const std::uint32_t present = GetParam().rowsInFile;
    startWithRowsInFile(present);
    enterTheCarpetScreen();
    ASSERT_EQ(startedRows.size(), 600u - present) << ::testing::PrintToString(startedRows);
    for (std::size_t i = 0; i < startedRows.size(); ++i)
        ASSERT_NEAR(startedRows[i], present + i, 1e-9) << "job " << i << " of the chain";

    ASSERT_TRUE(calculation.deliver(computedRow(present), 0));
    carpet().waitForSaves();
    const std::uint32_t rowsAfterTheRow = GetParam().completes ? present + 1 : present;
    EXPECT_EQ(fs::file_size("talbot_carpet.dat"), carpetFileBytes(rowsAfterTheRow))
        << (GetParam().completes ? "the complete carpet is saved at once" : "a row is not saved at once");

    leaveTheCarpetScreen();
    carpet().waitForSaves();
    EXPECT_EQ(fs::file_size("talbot_carpet.dat"), carpetFileBytes(present + 1)) << "the new row is saved once left";
}

INSTANTIATE_TEST_SUITE_P(Table, TalbotCarpetScreenResume,
                         ::testing::Values(Resume{0, false}, Resume{250, false}, Resume{599, true}),
                         [](const auto& info) { return std::to_string(info.param.rowsInFile) + "RowsInTheFile"; });

TEST_F(TalbotCarpetScreenResumeTest, TheProgressOfARowFillsItsBarFromTheLeft) {
    startWithRowsInFile(0);
    enterTheCarpetScreen();
    struct Probe {
        double progress;
        int lastGreyColumn; // the bar spans 512 pixels at the foot of the screen
    };
    for (const Probe probe : {Probe{0.5, 255}, Probe{1.7, 511}, Probe{0.25, 127}}) {
        ASSERT_TRUE(calculation.progress(probe.progress));
        scene->drawFrame();
        for (const int x : {0, probe.lastGreyColumn - 1, probe.lastGreyColumn + 2, 600}) {
            const auto p = gl.at(x, 5);
            const bool grey = x <= probe.lastGreyColumn;
            EXPECT_EQ(p.r, grey ? 128 : 0)
                << "progress " << probe.progress << ", column " << x << ": " << p.r << "," << p.g << "," << p.b;
            EXPECT_EQ(p.b, grey ? 128 : 0) << "progress " << probe.progress << ", column " << x;
        }
    }
}

} // namespace
} // namespace wd
