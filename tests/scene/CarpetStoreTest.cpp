#include "scene/CarpetStore.h"

#include "tests/support/CarpetRows.h"
#include "tests/support/HeldLock.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace wd {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = CarpetStore::Clock;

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

// The store's clock and its wait for a retry: the time moves only when the test advances it, and each wait is a
// short poll after which the store looks at the clock again.
class FakeTime {
public:
    Clock::time_point now() const {
        std::lock_guard<std::mutex> guard(lock);
        return time;
    }
    void advance(Clock::duration by) {
        std::lock_guard<std::mutex> guard(lock);
        time += by;
    }
    void wait(std::condition_variable& changed, std::unique_lock<std::mutex>& held, Clock::time_point until) {
        {
            std::lock_guard<std::mutex> guard(lock);
            waitingFor = until;
        }
        changed.wait_for(held, 1ms);
    }
    // Whether the store comes to wait for a retry at that time within a few seconds: it has made the save before.
    bool storeWaitsFor(Clock::time_point retry) const {
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < giveUp) {
            {
                std::lock_guard<std::mutex> guard(lock);
                if (waitingFor == retry) return true;
            }
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    CarpetStore::Wait storeWait() {
        return [this](std::condition_variable& changed, std::unique_lock<std::mutex>& held, Clock::time_point until) {
            wait(changed, held, until);
        };
    }
    std::string at() const {
        return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count()) +
               " ms";
    }

private:
    mutable std::mutex lock;
    Clock::time_point time{};
    Clock::time_point waitingFor{};
};

class CarpetStoreSaves : public ::testing::Test {
protected:
    test::TemporaryFolder folder;
    std::string file = (folder.path() / "carpet.dat").string();
    FakeTime time;
    CarpetStore store{file, CarpetKind::Talbot, [this] { return time.now(); }, time.storeWait()};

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
        time.advance(step.after);
        EXPECT_TRUE(store.append(carpetRow(row), row));
        ++row;
        store.waitForSaves();
        EXPECT_EQ(rowsInFile(file), step.rowsInFile) << "after row " << row << ", " << time.at() << " after loading";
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

// The carpet on disk holds 590 rows (wavecarpet made them); on the screen it grows to 600 while another program holds
// the carpet's lock, as `flock -x .talbot_carpet.dat.wavedemo-lock -c 'sleep 12'` does.
class CarpetStoreRetries : public CarpetStoreSaves {
protected:
    static constexpr std::uint32_t kOnDisk = 590;
    const std::string lockFile = (folder.path() / ".carpet.dat.wavedemo-lock").string();

    void SetUp() override {
        ASSERT_TRUE(folder.made());
        CarpetTable prepared;
        for (std::uint32_t i = 0; i < kOnDisk; ++i) prepared[i] = carpetRow(i);
        ASSERT_TRUE(saveCarpet(file, kOnDisk, prepared).saved());
        store.load();
        ASSERT_EQ(store.count(), kOnDisk);
    }
    // The rows after those on disk, the last of which completes the carpet and asks for its save.
    void growToTheFullCarpet() {
        for (std::uint32_t row = kOnDisk; row < store.capacity(); ++row) store.append(carpetRow(row), row);
        store.waitForSaves();
    }
    // What the saves left beside the carpet: a lock file or a temporary.
    std::vector<std::string> leftBeside() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (entry.path().filename() != "carpet.dat") names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(CarpetStoreRetries, ASaveRefusedForAnotherSaversLockIsMadeAgainWhenTheScreenIsLeftOnceTheLockIsFree) {
    ::testing::internal::CaptureStderr();
    {
        test::HeldLock other(lockFile);
        ASSERT_TRUE(other.locked);
        growToTheFullCarpet();
        EXPECT_EQ(rowsInFile(file), kOnDisk) << "saved while another program held the lock";
        // Main menu, the lock still held.
        store.saveSoon();
        store.waitForSaves();
        EXPECT_EQ(rowsInFile(file), kOnDisk);
    }
    // The lock released: the carpet screen entered (the carpet is complete, nothing starts) and left again.
    store.saveSoon();
    store.waitForSaves();
    EXPECT_EQ(rowsInFile(file), 600u) << "leaving the screen made the refused save again";
    // Close.
    store.close();
    store.waitForSaves();
    EXPECT_EQ(rowsInFile(file), 600u);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(leftBeside(), std::vector<std::string>{}) << "left beside the carpet";
}

// The program's end (close and the last wait, as main makes them) while another program holds the lock: the last save
// is made again within a few seconds, and what it still could not save is named on standard error.
TEST_F(CarpetStoreRetries, AtTheEndWaitsAFewSecondsAtMostForAnotherSaversLock) {
    for (const bool released : {true, false}) {
        SCOPED_TRACE(released ? "the lock released a second after the end" : "the lock held past the wait");
        CarpetStore again{file, CarpetKind::Talbot, [this] { return time.now(); }, time.storeWait()};
        again.load();
        auto other = std::make_unique<test::HeldLock>(lockFile);
        ASSERT_TRUE(other->locked);
        for (std::uint32_t row = kOnDisk; row < again.capacity(); ++row) again.append(carpetRow(row), row);
        again.waitForSaves();
        ASSERT_EQ(rowsInFile(file), kOnDisk);

        ::testing::internal::CaptureStderr();
        const Clock::time_point closed = time.now();
        again.close();
        std::atomic<bool> ended{false};
        std::thread end([&] {
            again.waitForSaves();
            ended = true;
        });
        EXPECT_TRUE(time.storeWaitsFor(closed + CarpetStore::kLastSaveRetry)) << "the last save is to be made again";
        if (released) {
            time.advance(1s);
            EXPECT_TRUE(time.storeWaitsFor(closed + 1s + CarpetStore::kLastSaveRetry))
                << "the last save is made again a second after the end";
            other.reset();
            time.advance(CarpetStore::kLastSaveRetry);
        } else {
            time.advance(CarpetStore::kLastSaveWait);
        }
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!ended && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
        EXPECT_TRUE(ended.load()) << "the last wait had not ended 20 s after the clock passed "
                                  << std::chrono::duration_cast<std::chrono::milliseconds>(time.now() - closed).count()
                                  << " ms after the end";
        other.reset(); // so that a wait with no end ends
        end.join();
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (released) {
            EXPECT_EQ(rowsInFile(file), 600u);
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(rowsInFile(file), kOnDisk);
            EXPECT_EQ(said, "wavedemo: 10 rows of the carpet could not be saved in " + file +
                                ": another save holds the lock file " + lockFile + "\n");
        }
        // The next start finds the 590 rows again.
        CarpetTable prepared;
        for (std::uint32_t i = 0; i < kOnDisk; ++i) prepared[i] = carpetRow(i);
        fs::remove(file);
        ASSERT_TRUE(saveCarpet(file, kOnDisk, prepared).saved());
    }
}

TEST_F(CarpetStoreRetries, AsksForNoSaveOnceClosed) {
    store.close();
    store.waitForSaves();
    for (std::uint32_t row = kOnDisk; row < kOnDisk + 5; ++row) {
        time.advance(2s);
        store.append(carpetRow(row), row);
        store.saveSoon();
        store.waitForSaves();
    }
    EXPECT_EQ(store.count(), kOnDisk + 5);
    EXPECT_EQ(rowsInFile(file), kOnDisk) << "rows delivered after the end were saved";
    EXPECT_EQ(leftBeside(), std::vector<std::string>{}) << "left beside the carpet";
}

// What stands in the way of a save; while the program runs and nothing asks for a save, a save that may pass is made
// again about once a second, one that the file refuses as it stands only when a new row asks for a save, as before.
struct Obstacle {
    const char* what;
    // Puts the obstacle in the way of the carpet's save; what it returns holds it there until it is let go.
    std::function<std::shared_ptr<void>(const fs::path& carpet)> put;
    // Takes it out of the way, once let go.
    std::function<void(const fs::path& carpet)> gone;
    bool madeAgain;
};

void PrintTo(const Obstacle& obstacle, std::ostream* out) { *out << obstacle.what; }

class CarpetStoreRetry : public ::testing::TestWithParam<Obstacle> {};

TEST_P(CarpetStoreRetry, MakesAgainAboutOnceASecondOnlyASaveThatMayPass) {
    const Obstacle& obstacle = GetParam();
    test::TemporaryFolder folder;
    ASSERT_TRUE(folder.made());
    fs::create_directory(folder.path() / "run");
    const fs::path carpet = folder.path() / "run" / "carpet.dat";
    FakeTime time;
    CarpetStore store{carpet.string(), CarpetKind::Talbot, [&] { return time.now(); }, time.storeWait()};
    store.load();
    std::shared_ptr<void> held = obstacle.put(carpet);
    for (std::uint32_t row = 0; row < 10; ++row) store.append(carpetRow(row), row);
    store.saveSoon();
    store.waitForSaves();
    held.reset();
    obstacle.gone(carpet);
    ASSERT_EQ(rowsInFile(carpet.string()), 0u) << "saved in spite of the obstacle";

    time.advance(999ms);
    store.waitForSaves();
    EXPECT_EQ(rowsInFile(carpet.string()), 0u) << "made again within the second";
    time.advance(1ms);
    store.waitForSaves();
    const std::uint32_t madeAgain = obstacle.madeAgain ? 10u : 0u;
    EXPECT_EQ(rowsInFile(carpet.string()), madeAgain) << "a second after the save";
    // The screen left.
    store.saveSoon();
    store.waitForSaves();
    EXPECT_EQ(rowsInFile(carpet.string()), madeAgain) << "after leaving the screen";
    // A new row, a second after the last save asked for, asks for a save in every case.
    store.append(carpetRow(10), 10);
    store.waitForSaves();
    EXPECT_EQ(rowsInFile(carpet.string()), 11u) << "the next row";
}

const Obstacle obstacles[] = {
    {"AnotherSaverHoldingTheLock",
     [](const fs::path& carpet) {
         return std::make_shared<test::HeldLock>((carpet.parent_path() / ".carpet.dat.wavedemo-lock").string());
     },
     [](const fs::path&) {}, true},
    // Creating the lock file fails with ENOENT, as a write fails on a full disk: both pass once the cause has gone.
    {"AFailedWriteTheFolderGone",
     [](const fs::path& carpet) {
         fs::remove(carpet.parent_path());
         return std::shared_ptr<void>();
     },
     [](const fs::path& carpet) { fs::create_directory(carpet.parent_path()); }, true},
    {"AFileThatIsNotACarpet",
     [](const fs::path& carpet) {
         std::ofstream(carpet) << "lecture notes\n";
         return std::shared_ptr<void>();
     },
     [](const fs::path& carpet) { fs::remove(carpet); }, false},
    {"AFolderUnderItsName",
     [](const fs::path& carpet) {
         fs::create_directory(carpet);
         return std::shared_ptr<void>();
     },
     [](const fs::path& carpet) { fs::remove(carpet); }, false},
};

INSTANTIATE_TEST_SUITE_P(Obstacles, CarpetStoreRetry, ::testing::ValuesIn(obstacles),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace wd
