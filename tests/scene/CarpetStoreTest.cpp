#include "scene/CarpetStore.h"

#include "tests/support/CarpetRows.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

namespace wd {
namespace {

using namespace std::chrono_literals;

// Carpet row n as the worker delivers it: the saves keep only the program's own rows in the file.
std::unique_ptr<IntensityRow> carpetRow(std::uint32_t n) {
    return std::make_unique<IntensityRow>(test::ownTalbotRow(n));
}

// The row count at the head of a carpet file; 0 where there is none.
std::uint32_t rowsInFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char b[4] = {0, 0, 0, 0};
    if (!in.read(reinterpret_cast<char*>(b), 4)) return 0;
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

class CarpetStoreSaves : public ::testing::Test {
protected:
    test::TemporaryFolder folder;
    std::string file = (folder.path() / "carpet.dat").string();
    CarpetStore::Clock::time_point now{};
    CarpetStore store{file, CarpetKind::Talbot, [this] { return now; }};

    void SetUp() override {
        ASSERT_TRUE(folder.made());
        store.load();
    }
};

TEST_F(CarpetStoreSaves, AboutOnceASecondWhileTheCarpetGrowsNeverAtEachRow) {
    struct Step {
        std::chrono::milliseconds after; // since the row before, or since the store was loaded
        std::uint32_t rowsInFile;        // once the saves asked for are made
    };
    const Step steps[] = {{250ms, 0}, {250ms, 0}, {250ms, 0}, {250ms, 4}, {400ms, 4},
                          {400ms, 4}, {300ms, 7}, {100ms, 7}, {0ms, 7},   {3s, 10}};
    std::uint32_t row = 0;
    for (const Step& step : steps) {
        now += step.after;
        EXPECT_TRUE(store.append(carpetRow(row), row));
        ++row;
        store.waitForSaves();
        EXPECT_EQ(rowsInFile(file), step.rowsInFile)
            << "after row " << row << ", "
            << std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count()
            << " ms after loading";
    }
    store.saveSoon();
    store.waitForSaves();
    EXPECT_EQ(rowsInFile(file), row) << "asked for, every row present is saved";
}

TEST_F(CarpetStoreSaves, AtOnceWhenTheLastRowCompletesTheCarpet) {
    store.write([](CarpetTable& rows, std::uint32_t& count) {
        for (std::uint32_t i = 0; i < 598; ++i) rows[i] = carpetRow(i);
        count = 598;
    });
    EXPECT_TRUE(store.append(carpetRow(598), 598));
    store.waitForSaves();
    EXPECT_EQ(rowsInFile(file), 0u) << "row 599 of 600 within the second";
    EXPECT_FALSE(store.append(carpetRow(599), 599));
    store.waitForSaves();
    EXPECT_EQ(rowsInFile(file), 600u);
    EXPECT_FALSE(store.append(carpetRow(600), 600)) << "a full carpet takes no row";
    EXPECT_EQ(store.count(), 600u);
}

// Rows taken over from the file may have filled the places of rows the worker still delivers.
TEST_F(CarpetStoreSaves, FilesARowOnlyInThePlaceAfterThoseAlreadyPresent) {
    struct Delivery {
        std::uint32_t index;
        std::uint32_t countAfter;
    };
    store.write([](CarpetTable& rows, std::uint32_t& count) {
        for (std::uint32_t i = 0; i < 5; ++i) rows[i] = carpetRow(i);
        count = 5;
    });
    for (const Delivery d : {Delivery{3, 5}, Delivery{4, 5}, Delivery{7, 5}, Delivery{5, 6}, Delivery{6, 7}}) {
        store.append(carpetRow(d.index), d.index);
        EXPECT_EQ(store.count(), d.countAfter) << "after row " << d.index;
    }
    store.readPresent([](const CarpetTable& rows, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i)
            EXPECT_TRUE(rows[i] && isOwnTalbotRow(i, *rows[i])) << "row " << i << " holds another row";
    });
}

} // namespace
} // namespace wd
