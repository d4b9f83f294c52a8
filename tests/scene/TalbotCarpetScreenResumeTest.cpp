// The Talbot carpet screen resumes the carpet of its file and goes on row by row, showing on its bar the share of the
// carpet's rows present while it grows.
#include "optics/CarpetFile.h"
#include "optics/DisplayScale.h"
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
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace wd {
namespace {

using enum ScreenMode;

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

    // Row n of the carpet lies at n/300 of the Talbot distance of the smallest grating period, as shown.
    static double rowAt(double distance) {
        const ParameterLimits& limits = ParameterLimits::instance();
        const double d = widthDisplayScale * limits.minimum(Quantity::GratingPeriod);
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
        startScene();
        ASSERT_EQ(carpet().count(), rows) << "rows loaded from the file";
    }

    // Starts the scene on what the folder holds.
    void startScene() {
        calculation.started = [this](const std::vector<CalculationJob>& chain) {
            for (const CalculationJob& job : chain) startedRows.push_back(rowAt(job.distance));
        };
        scene = std::make_unique<BlackScreen>(std::make_unique<test::RecordingCalculator>(calculation));
        scene->initialize();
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

std::vector<unsigned char> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The carpet of the program's earlier scale, left by an earlier version in the folder: no row of it loads, the
// carpet grows anew from its first row, and the first save sets the earlier one aside beside it, once.
TEST_F(TalbotCarpetScreenResumeTest, SetsTheEarlierScalesCarpetAsideOnceAndGrowsTheCarpetAnewFromItsFirstRow) {
    const std::vector<unsigned char> earlier = test::carpetFileOf(test::earlierScaleTalbotRows(5));
    std::ofstream("talbot_carpet.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(earlier.data()), static_cast<std::streamsize>(earlier.size()));
    ::testing::internal::CaptureStderr();
    startScene();
    ASSERT_EQ(carpet().count(), 0u) << "no row of the earlier scale loads";
    enterTheCarpetScreen();
    ASSERT_EQ(startedRows.size(), 600u);
    EXPECT_EQ(startedRows.front(), 0.0) << "the chain starts at the carpet's first row";
    ASSERT_TRUE(calculation.deliver(computedRow(0), 0));
    ASSERT_TRUE(calculation.deliver(computedRow(1), 1));
    leaveTheCarpetScreen();
    carpet().waitForSaves();
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(bytesOf("talbot_carpet.dat.earlier-scale") == earlier) << "the earlier carpet, set aside as it was";
    auto table = std::make_unique<CarpetTable>();
    std::uint32_t count = 0;
    EXPECT_TRUE(loadCarpet("talbot_carpet.dat", CarpetKind::Talbot, count, *table).complete());
    EXPECT_EQ(count, 2u) << "the new carpet in its place";
    EXPECT_NE(said.find("talbot_carpet.dat holds the Talbot carpet computed at the program's earlier scale, which no "
                        "longer loads; set aside as talbot_carpet.dat.earlier-scale, and the carpet is computed anew"),
              std::string::npos)
        << said;

    // The carpet goes on growing in its file; nothing more is set aside.
    startedRows.clear();
    enterTheCarpetScreen();
    ASSERT_TRUE(calculation.deliver(computedRow(2), 0));
    leaveTheCarpetScreen();
    carpet().waitForSaves();
    EXPECT_EQ(fs::file_size("talbot_carpet.dat"), carpetFileBytes(3));
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().string());
    EXPECT_EQ(names.count("talbot_carpet.dat.earlier-scale"), 1u);
    EXPECT_EQ(names.count("talbot_carpet.dat.earlier-scale-2"), 0u) << "set aside a second time";
}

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

// The grey columns of the progress bar at the foot of the screen (0, 0, 512 x 10): the last one, or -1 for none.
int lastGreyColumnOfTheBar(test::OffscreenContext& gl) {
    int last = -1;
    for (int x = 0; x < 600; ++x) {
        const auto p = gl.at(x, 5);
        if (p.r == 128 && p.g == 128 && p.b == 128) last = x;
    }
    return last;
}

struct Growth {
    std::uint32_t rowsInFile;
    int lastGreyColumn; // 512 x rows / 600, the bar's columns whose centres it covers
    friend void PrintTo(const Growth& g, std::ostream* os) { *os << g.rowsInFile << " rows in the file"; }
};

class TalbotCarpetScreenProgress : public TalbotCarpetScreenResumeTest, public ::testing::WithParamInterface<Growth> {};

TEST_P(TalbotCarpetScreenProgress, TheBarShowsTheShareOfTheRowsPresentWhileTheCarpetGrowsAndNothingOnceItIsComplete) {
    const Growth growth = GetParam();
    startWithRowsInFile(growth.rowsInFile);
    enterTheCarpetScreen();
    scene->drawFrame();
    EXPECT_EQ(lastGreyColumnOfTheBar(gl), growth.lastGreyColumn) << "the rows present out of 600";
    // The progress of the row under way is not heard and moves nothing: at one row in 6 ms the bar would flicker.
    for (double progress : {0.5, 1.0, 0.25}) {
        EXPECT_FALSE(calculation.progress(progress)) << "the carpet shows no row's progress";
        scene->drawFrame();
        EXPECT_EQ(lastGreyColumnOfTheBar(gl), growth.lastGreyColumn) << "after the row's progress " << progress;
    }
    // The rows up to the last: the bar grows with them and is gone once the carpet is complete.
    for (std::uint32_t row = growth.rowsInFile; row < 600; ++row)
        ASSERT_TRUE(calculation.deliver(computedRow(row), static_cast<int>(row - growth.rowsInFile)));
    scene->drawFrame();
    EXPECT_EQ(lastGreyColumnOfTheBar(gl), -1) << "a bar under the complete carpet";
    int ink = 0;
    for (int x = 0; x < 512; ++x)
        for (int y = 0; y < 10; ++y) {
            const auto p = gl.at(x, y);
            ink += p.r + p.g + p.b > 0 ? 1 : 0;
        }
    EXPECT_EQ(ink, 0) << "pixels where the bar was";
    carpet().waitForSaves();
}

INSTANTIATE_TEST_SUITE_P(Table, TalbotCarpetScreenProgress,
                         ::testing::Values(Growth{0, -1}, Growth{150, 127}, Growth{300, 255}, Growth{599, 510}),
                         [](const auto& info) { return std::to_string(info.param.rowsInFile) + "RowsInTheFile"; });

} // namespace
} // namespace wd
