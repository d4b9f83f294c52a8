#include "optics/CarpetFile.h"
#include "tests/gui/CarpetGuiSupport.h"
#include "tests/gui/PreparedFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace wd::gui {
namespace {

namespace fs = std::filesystem;

// Enters the Talbot carpet screen, waits until the carpet has grown to `rows` rows on screen, so that each
// of the rows computed was delivered and its save tried, returns to the menu and closes the program; its
// exit status, or nothing where the carpet never grew that far.
std::optional<int> computeCarpetRowsAndClose(ProgramRun& run, std::uint32_t rows) {
    if (!enterFromMenu(run, menuButton(ScreenMode::TalbotCarpet))) return std::nullopt;
    if (!waitUntil([&] { return drawn(run.screenshot(), talbotBox, rows - 1); })) {
        ADD_FAILURE() << "the carpet did not grow to " << rows << " rows on screen";
        return std::nullopt;
    }
    if (!backToMenu(run)) return std::nullopt;
    clickOn(run, closeButton);
    return run.waitForExit();
}

// A FIFO would block a reading open, a folder or device would give nonsense sizes: in a carpet
// file's place they are passed over, and left as they are when rows are saved.
TEST(CarpetFiles, AFifoAndAFolderInTheirPlacesNeitherStopTheProgramNorAreReplaced) {
    PreparedFolder folder;
    ASSERT_TRUE(folder.made());
    const fs::path talbot = folder.run() / "talbot_carpet.dat";
    const fs::path diffraction = folder.run() / "diffraction_carpet.dat";
    ASSERT_EQ(::mkfifo(talbot.c_str(), 0666), 0);
    fs::remove(diffraction);
    fs::create_directory(diffraction);

    XServer x;
    ProgramRun run(x, {.reuseFolder = folder.run()});
    ASSERT_TRUE(run.waitForMainWindow()) << run.programOutput();
    EXPECT_EQ(computeCarpetRowsAndClose(run, 12), std::optional<int>(0)) << run.programOutput();
    EXPECT_TRUE(fs::is_fifo(talbot)) << "the FIFO was replaced";
    EXPECT_TRUE(fs::is_directory(diffraction));
}

// The program runs as an ordinary user, since root writes any file whatever its mode.
TEST(CarpetFiles, AWriteProtectedTalbotCarpetKeepsItsRowsAndTheProgramGoesOn) {
    PreparedFolder folder;
    ASSERT_TRUE(folder.made());
    const fs::path talbot = folder.run() / "talbot_carpet.dat";
    const std::string prepare =
        (folder.run() / "wavecarpet").string() + " talbot " + talbot.string() + " --rows 2 --threads 2 >/dev/null 2>&1";
    ASSERT_EQ(std::system(prepare.c_str()), 0);
    fs::permissions(talbot, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const Bytes before = readBytes(talbot);

    XServer x;
    ProgramRun run(x, {.asOrdinaryUser = true, .reuseFolder = folder.run()});
    ASSERT_TRUE(run.waitForMainWindow()) << run.programOutput();
    EXPECT_EQ(computeCarpetRowsAndClose(run, 12), std::optional<int>(0)) << run.programOutput();
    EXPECT_TRUE(readBytes(talbot) == before) << "the protected file was replaced: " << readBytes(talbot).size()
                                             << " bytes now, " << before.size() << " before";
    for (const auto& entry : fs::directory_iterator(folder.run()))
        EXPECT_EQ(entry.path().filename().string().find(".talbot_carpet"), std::string::npos)
            << "a temporary was left: " << entry.path();
}

void put(const fs::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string textOf(const fs::path& file) {
    const Bytes bytes = readBytes(file);
    return std::string(bytes.begin(), bytes.end());
}

// The row count stored in the file, or 0 while there is none.
std::uint32_t countOnDisk(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char b[4] = {};
    if (!in.read(reinterpret_cast<char*>(b), 4)) return 0;
    return b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t{b[3]} << 24;
}

// Watches the count on disk until stopped; the most it ever went back.
class CountWatch {
public:
    explicit CountWatch(fs::path file)
        : watcher([this, file] {
              while (!stop) {
                  const std::uint32_t now = countOnDisk(file);
                  if (now < highest) lowered = std::max(lowered.load(), highest - now);
                  highest = std::max(highest, now);
              }
          }) {}
    std::uint32_t end() {
        stop = true;
        if (watcher.joinable()) watcher.join();
        return lowered;
    }
    ~CountWatch() { end(); }

private:
    std::atomic<bool> stop{false};
    std::uint32_t highest = 0;
    std::atomic<std::uint32_t> lowered{0};
    std::thread watcher;
};

bool wholeTalbotCarpetOf(const fs::path& file, std::uint32_t rows) {
    std::uint32_t count = 0;
    auto table = std::make_unique<CarpetTable>();
    return loadCarpet(file.string(), CarpetKind::Talbot, count, *table).complete() && count == rows &&
           fs::file_size(file) == carpetFileBytes(rows);
}

// Under AddressSanitizer the program and wavecarpet take several times as long (a whole carpet up to 100 s
// on two busy cores), so the concurrent saves are tried fewer times there.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kPreparingRounds = 1;
constexpr std::uint32_t kRowsOfTwoInstances = 60;
#else
constexpr int kPreparingRounds = 3;
constexpr std::uint32_t kRowsOfTwoInstances = 150;
#endif

// The lecturer opens the Talbot carpet and prepares the same file with wavecarpet meanwhile: the tool
// computes and keeps every row, and the program takes the rows over, so both end with the whole carpet.
TEST(CarpetFiles, TheProgramGrowingTheCarpetWhileWavecarpetPreparesItBothEndWithTheWholeCarpet) {
    for (int round = 0; round < kPreparingRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        PreparedFolder folder;
        ASSERT_TRUE(folder.made());
        const fs::path talbot = folder.run() / "talbot_carpet.dat";
        XServer x;
        ProgramRun run(x, {.reuseFolder = folder.run()});
        ASSERT_TRUE(run.waitForMenu()) << run.programOutput();
        ASSERT_TRUE(enterFromMenu(run, menuButton(ScreenMode::TalbotCarpet)));
        ASSERT_TRUE(waitUntil([&] { return countOnDisk(talbot) >= 5u + 10u * static_cast<std::uint32_t>(round); }))
            << "the program saved no rows";

        CountWatch watch(talbot);
        const std::string prepare = (folder.run() / "wavecarpet").string() + " talbot " + talbot.string() +
                                    " --threads 2 >" + (folder.run().parent_path() / "wavecarpet.txt").string() +
                                    " 2>&1";
        const int status = std::system(prepare.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "wavecarpet ended with " << status << ": " << textOf(folder.run().parent_path() / "wavecarpet.txt");
        EXPECT_TRUE(wholeTalbotCarpetOf(talbot, 600)) << countOnDisk(talbot) << " rows in the file after wavecarpet";
        const Screenshot whole = run.waitForScreen([](const Screenshot& s) { return drawn(s, talbotBox, 599); });
        EXPECT_TRUE(drawn(whole, talbotBox, 599)) << "the program did not take the prepared rows over";
        ASSERT_TRUE(backToMenu(run));
        clickOn(run, closeButton);
        EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();
        EXPECT_EQ(watch.end(), 0u) << "the count on disk went back";
        EXPECT_TRUE(wholeTalbotCarpetOf(talbot, 600)) << countOnDisk(talbot) << " rows in the file at the end";
    }
}

// A double click starts two instances in one folder; both grow the carpet, and its count on disk never
// goes back.
TEST(CarpetFiles, TwoInstancesInOneFolderNeverLowerTheCountOnDisk) {
    PreparedFolder folder;
    ASSERT_TRUE(folder.made());
    const fs::path talbot = folder.run() / "talbot_carpet.dat";
    XServer firstDisplay, secondDisplay;
    ProgramRun first(firstDisplay, {.reuseFolder = folder.run()});
    ProgramRun second(secondDisplay, {.reuseFolder = folder.run()});
    ASSERT_TRUE(first.waitForMenu()) << first.programOutput();
    ASSERT_TRUE(second.waitForMenu()) << second.programOutput();
    CountWatch watch(talbot);
    ASSERT_TRUE(enterFromMenu(first, menuButton(ScreenMode::TalbotCarpet)));
    ASSERT_TRUE(enterFromMenu(second, menuButton(ScreenMode::TalbotCarpet)));
    EXPECT_TRUE(waitUntil([&] { return countOnDisk(talbot) >= kRowsOfTwoInstances; }, std::chrono::seconds(120)))
        << "only " << countOnDisk(talbot) << " rows on disk";
    for (ProgramRun* run : {&first, &second}) {
        ASSERT_TRUE(backToMenu(*run));
        clickOn(*run, closeButton);
        EXPECT_EQ(run->waitForExit(), std::optional<int>(0)) << run->programOutput();
    }
    EXPECT_EQ(watch.end(), 0u) << "the count on disk went back";
    EXPECT_TRUE(wholeTalbotCarpetOf(talbot, countOnDisk(talbot))) << "the file is no whole carpet";
}

// What a user may have under the carpet's name that is not a carpet: the program grows the carpet in
// memory and leaves the file byte for byte.
struct NotACarpet {
    const char* what;
    std::function<void(const fs::path& folder)> make;
};

TEST(CarpetFiles, AFileThatIsNotACarpetIsLeftByteForByteWhileTheCarpetGrowsInMemory) {
    const auto text = [](const fs::path& file, const std::string& bytes) { std::ofstream(file) << bytes; };
    const NotACarpet cases[] = {
        {"a text file", [&](const fs::path& f) { text(f / "talbot_carpet.dat", std::string(450, 'x')); }},
        {"a link to the lecture plan",
         [&](const fs::path& f) {
             text(f.parent_path() / "plan.txt", "My lecture plan\n");
             fs::create_symlink(f.parent_path() / "plan.txt", f / "talbot_carpet.dat");
         }},
        {"a zero count before fifty rows",
         [&](const fs::path& f) {
             Bytes file = firstRows(fullTalbotCarpet(), 50);
             std::fill(file.begin(), file.begin() + 4, 0);
             put(f / "talbot_carpet.dat", file);
         }},
        {"three bytes", [&](const fs::path& f) { text(f / "talbot_carpet.dat", "abc"); }},
    };
    for (const NotACarpet& c : cases) {
        SCOPED_TRACE(c.what);
        PreparedFolder folder;
        ASSERT_TRUE(folder.made());
        const fs::path talbot = folder.run() / "talbot_carpet.dat";
        c.make(folder.run());
        const bool link = fs::is_symlink(talbot);
        const Bytes before = readBytes(talbot);
        XServer x;
        ProgramRun run(x, {.reuseFolder = folder.run()});
        ASSERT_TRUE(run.waitForMainWindow()) << run.programOutput();
        EXPECT_EQ(computeCarpetRowsAndClose(run, 12), std::optional<int>(0)) << run.programOutput();
        EXPECT_TRUE(readBytes(talbot) == before)
            << "the file was replaced: " << readBytes(talbot).size() << " bytes now";
        EXPECT_EQ(fs::is_symlink(talbot), link);
    }
}

} // namespace
} // namespace wd::gui
