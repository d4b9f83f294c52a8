// Carpet files as a user meets them spoilt, and the Talbot carpet killed while it grows: what the running
// program shows, how much memory it takes and what it leaves in its files.
#include "optics/CarpetFile.h"
#include "tests/gui/CarpetGuiSupport.h"
#include "tests/gui/PreparedFolder.h"
#include "tests/support/FaultyCarpets.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <set>
#include <sstream>

namespace wd::gui {
namespace {

namespace fs = std::filesystem;
using test::kFaultRow;
using test::kMemoryLimitKiB;

void put(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string listed(const std::vector<std::uint32_t>& rows) {
    std::ostringstream s;
    for (std::size_t i = 0; i < rows.size() && i < 12; ++i) s << rows[i] << " ";
    if (rows.size() > 12) s << "… (" << rows.size() << " rows)";
    return s.str();
}

// The screen shows the rows that loaded and none of the rest: rows [0, loaded) drawn, those from the fault
// on in full light; no row above them in full light, and, where nothing is computed, nothing at all there.
void expectShowsTheRowsThatLoaded(const Screenshot& shot, const CarpetBox& box, std::uint32_t loaded, bool computing,
                                  const std::string& when) {
    std::vector<std::uint32_t> missing, wrongLight, shownBeyond;
    for (std::uint32_t i = 0; i < kCarpetCapacity; ++i) {
        if (i < loaded) {
            if (i >= box.firstDrawnRow && !drawn(shot, box, i)) missing.push_back(i);
            if (inFullLight(shot, box, i) != (i >= kFaultRow)) wrongLight.push_back(i);
        } else if (inFullLight(shot, box, i) || (!computing && carpetPixels(shot, box, i) > 0)) {
            shownBeyond.push_back(i);
        }
    }
    EXPECT_TRUE(missing.empty()) << box.name << " carpet " << when << ": of the " << loaded
                                 << " rows that loaded, these are not drawn: " << listed(missing);
    EXPECT_TRUE(wrongLight.empty()) << box.name << " carpet " << when
                                    << ": rows in full light where they should not be, or not where they should: "
                                    << listed(wrongLight);
    EXPECT_TRUE(shownBeyond.empty()) << box.name << " carpet " << when << ": rows shown beyond the " << loaded
                                     << " that loaded: " << listed(shownBeyond);
}

// The file is a whole, valid Talbot carpet of the program's own rows; its count.
std::uint32_t expectWholeTalbotCarpet(const fs::path& file, const std::string& when) {
    const Bytes bytes = readBytes(file);
    const std::uint32_t n = countOf(bytes);
    EXPECT_EQ(bytes.size(), carpetFileBytes(n)) << when << ": a file of " << n << " rows";
    std::uint32_t count = 0;
    auto table = std::make_unique<CarpetTable>();
    const CarpetLoad load = loadCarpet(file.string(), CarpetKind::Talbot, count, *table);
    EXPECT_TRUE(load.complete()) << when << ": " << carpetLoadText(load);
    return count;
}

bool sameRows(const Bytes& a, const Bytes& b, std::uint32_t rows) {
    if (rows == 0) return true;
    const std::size_t end = carpetFileBytes(rows);
    return a.size() >= end && b.size() >= end && std::equal(a.begin() + 4, a.begin() + end, b.begin() + 4);
}

bool noOrdinaryUser() { return ::geteuid() == 0 && ::getpwnam("nobody") == nullptr; }

enum class InTheirPlace { SpoiltFiles, Folders, UnreadableFiles };

struct FaultyFiles {
    std::string name;
    InTheirPlace what;
    test::CarpetFault fault; // for spoilt files
    friend void PrintTo(const FaultyFiles& f, std::ostream* os) { *os << f.name; }
};

std::vector<FaultyFiles> faultyFiles() {
    std::vector<FaultyFiles> all;
    for (const test::CarpetFault& fault : test::carpetFaults())
        all.push_back({fault.name, InTheirPlace::SpoiltFiles, fault});
    test::CarpetFault nothingLoads{"", nullptr, 0, "", 0, "", false};
    all.push_back({"FoldersInTheirPlaces", InTheirPlace::Folders, nothingLoads});
    all.push_back({"UnreadableFiles", InTheirPlace::UnreadableFiles, nothingLoads});
    return all;
}

class FaultyCarpetFiles : public ::testing::TestWithParam<FaultyFiles> {};

// Both carpet screens with the same fault in both files: each shows what it could read, the Talbot carpet
// goes on from there, and the Talbot file ends as it was or as a whole carpet that keeps those rows.
TEST_P(FaultyCarpetFiles, BothCarpetScreensShowWhatLoadedInBoundedMemoryAndTheTalbotFileStaysACarpet) {
    const FaultyFiles& files = GetParam();
    const test::CarpetFault& fault = files.fault;
    ASSERT_EQ(countOf(fullTalbotCarpet()), 600u);
    if (files.what == InTheirPlace::UnreadableFiles && noOrdinaryUser()) GTEST_SKIP() << "no ordinary user to run as";
    PreparedFolder folder;
    ASSERT_TRUE(folder.made());
    const fs::path talbot = folder.run() / "talbot_carpet.dat";
    const fs::path diffraction = folder.run() / "diffraction_carpet.dat";
    const Bytes staged = readBytes(diffraction);
    ASSERT_EQ(countOf(staged), 600u);

    Bytes talbotPut, diffractionPut;
    switch (files.what) {
    case InTheirPlace::SpoiltFiles:
        talbotPut = fault.make(fullTalbotCarpet());
        diffractionPut = fault.make(staged);
        put(talbot, talbotPut);
        put(diffraction, diffractionPut);
        break;
    case InTheirPlace::Folders:
        fs::remove(diffraction);
        fs::create_directory(talbot);
        fs::create_directory(diffraction);
        break;
    case InTheirPlace::UnreadableFiles:
        // Whole carpets the program could show, if it could read them; the Talbot one it may write.
        talbotPut = firstRows(fullTalbotCarpet(), kFaultRow);
        diffractionPut = staged;
        put(talbot, talbotPut);
        fs::permissions(talbot, fs::perms::owner_write);
        fs::permissions(diffraction, fs::perms::none);
        break;
    }

    XServer x;
    ProgramRun run(x, {.asOrdinaryUser = files.what == InTheirPlace::UnreadableFiles, .reuseFolder = folder.run()});
    ASSERT_TRUE(run.waitForMenu()) << run.programOutput();

    ASSERT_TRUE(enterFromMenu(run, menuButton(ScreenMode::TalbotCarpet))) << run.programOutput();
    expectShowsTheRowsThatLoaded(run.screenshot(), talbotBox, fault.talbotRows, true, "on entering");
    // The calculation goes on from the rows that loaded: it saves over a carpet file (one cut short only in
    // its last record), and keeps its rows in memory where the file holds anything else.
    const std::uint32_t grown = fault.talbotRowsGrown();
    if (fault.talbotReplaced) {
        EXPECT_TRUE(waitUntil([&] {
            std::uint32_t count = 0;
            auto table = std::make_unique<CarpetTable>();
            return loadCarpet(talbot.string(), CarpetKind::Talbot, count, *table).complete() && count >= grown;
        })) << "the file never held a whole carpet of "
            << grown << " rows";
    }
    const Screenshot later = run.waitForScreen([&](const Screenshot& s) { return drawn(s, talbotBox, grown - 1); });
    expectShowsTheRowsThatLoaded(later, talbotBox, fault.talbotRows, true, "after rows were computed");
    EXPECT_TRUE(drawn(later, talbotBox, grown - 1)) << "the carpet did not grow to " << grown << " rows on screen";
    later.savePng(folder.run().parent_path() / (files.name + "-talbot-carpet.png"));
    ASSERT_TRUE(backToMenu(run));

    ASSERT_TRUE(enterFromMenu(run, menuButton(ScreenMode::DiffractionCarpet)));
    const Screenshot shot = run.screenshot();
    shot.savePng(folder.run().parent_path() / (files.name + "-diffraction-carpet.png"));
    expectShowsTheRowsThatLoaded(shot, diffractionBox, fault.diffractionRows, false, "on entering");

    const std::optional<long> peak = run.peakResidentKiB();
    ASSERT_TRUE(peak.has_value()) << "the program is not running";
    EXPECT_LT(*peak, kMemoryLimitKiB) << "the program held " << *peak / 1024 << " MiB";
    std::printf("peak resident size of the program: %ld KiB\n", *peak);
    ASSERT_TRUE(backToMenu(run));
    clickOn(run, closeButton);
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();

    if (files.what == InTheirPlace::Folders) {
        EXPECT_TRUE(fs::is_directory(talbot) && fs::is_directory(diffraction)) << "a folder was replaced";
        return;
    }
    // Root, or the owner, reads the files back whatever their modes.
    fs::permissions(talbot, fs::perms::owner_read, fs::perm_options::add);
    fs::permissions(diffraction, fs::perms::owner_read, fs::perm_options::add);
    EXPECT_TRUE(readBytes(diffraction) == diffractionPut) << "the diffraction carpet file changed";
    const Bytes after = readBytes(talbot);
    if (!fault.talbotReplaced) {
        EXPECT_TRUE(after == talbotPut) << "the Talbot file was replaced: " << after.size() << " bytes now, "
                                        << talbotPut.size() << " before";
        return;
    }
    const std::uint32_t count = expectWholeTalbotCarpet(talbot, "the Talbot file written back");
    EXPECT_GE(count, grown);
    EXPECT_TRUE(sameRows(after, talbotPut, fault.talbotRows))
        << "the " << fault.talbotRows << " rows that loaded are kept as they were";
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultyCarpetFiles, ::testing::ValuesIn(faultyFiles()),
                         [](const auto& info) { return info.param.name; });

// The names a save may leave beside the Talbot carpet file. The Windows edition's hidden lock file stays once made, as
// it should there (platform/FileReplacementWin32.cpp), and is none of them.
std::set<std::string> temporaryNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
#ifdef WAVEDEMO_UNDER_WINE
        if (name == ".talbot_carpet.dat.wavedemo-lock") continue;
#endif
        if (name != "talbot_carpet.dat" && name.find("talbot_carpet") != std::string::npos) names.insert(name);
    }
    return names;
}

// Every row of the carpet [first drawn, rows) is drawn.
void expectRowsDrawn(const Screenshot& shot, std::uint32_t rows, const std::string& when) {
    std::vector<std::uint32_t> missing;
    for (std::uint32_t i = talbotBox.firstDrawnRow; i < rows; ++i)
        if (!drawn(shot, talbotBox, i)) missing.push_back(i);
    EXPECT_TRUE(missing.empty()) << when << ": of the " << rows
                                 << " rows saved, these are not drawn: " << listed(missing);
}

// Killed at random moments while the carpet grows, the program always leaves a whole carpet that keeps
// every row saved before, and the next start shows those rows at once and goes on from them. The carpet is
// saved about once a second while it grows, so the kills come up to a little past the first save. Each start runs in a
// twentieth of the time (kGrowingCarpetShare), so that the carpet grows by a few dozen rows a start on any machine.
TEST(TalbotCarpetFile, KilledAtRandomMomentsWhileTheCarpetGrowsStaysWholeAndEachStartResumesIt) {
    ASSERT_EQ(countOf(fullTalbotCarpet()), 600u);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Many rows, so that each save writes a large file; the kills stop well before the carpet is complete, which it
    // must not become before a kill.
    const std::uint32_t kStartingRows = 100;
    const std::uint32_t kEnoughRows = 350;
    PreparedFolder folder;
    ASSERT_TRUE(folder.made());
    const fs::path talbot = folder.run() / "talbot_carpet.dat";
    put(talbot, firstRows(fullTalbotCarpet(), kStartingRows));

    XServer x;
    Bytes saved = readBytes(talbot);
    std::ostringstream figures;
    const int kills = 8;
    for (int kill = 0; kill < kills && countOf(saved) < kEnoughRows; ++kill) {
        const std::uint32_t before = countOf(saved);
        ProgramRun run(x, {.reuseFolder = folder.run()});
        ASSERT_TRUE(run.waitForMenu()) << run.programOutput();
        run.throttle(kGrowingCarpetShare);
        ASSERT_TRUE(enterFromMenu(run, menuButton(ScreenMode::TalbotCarpet)));
        expectRowsDrawn(run.screenshot(), before, "start " + std::to_string(kill + 1));
        const auto pause = std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1300)(random));
        std::this_thread::sleep_for(pause);
        run.terminate(SIGKILL);
        ASSERT_EQ(run.waitForExit(), std::optional<int>(128 + SIGKILL));

        const std::string when =
            "after kill " + std::to_string(kill + 1) + ", " + std::to_string(pause.count()) + " ms into the screen";
        const Bytes now = readBytes(talbot);
        const std::uint32_t count = expectWholeTalbotCarpet(talbot, when);
        EXPECT_GE(count, before) << when << ": rows were lost";
        EXPECT_TRUE(sameRows(now, saved, before)) << when << ": the " << before << " rows saved before changed";
        EXPECT_LT(count, 600u) << when << ": the carpet was complete, so the kill did not come while it grew";
        EXPECT_LE(temporaryNames(folder.run()).size(), 2u)
            << when << ": more than one temporary name (and the lock file) was left";
        figures << pause.count() << " ms: " << before << " -> " << count << " rows; ";
        saved = now;
    }
    std::printf("kills: %s\n", figures.str().c_str());
    EXPECT_GT(countOf(saved), kStartingRows) << "no kill came after a row was saved: " << figures.str();

    // The last start shows every row saved, goes on from them and ends normally.
    const std::uint32_t resumed = countOf(saved);
    ProgramRun run(x, {.reuseFolder = folder.run()});
    ASSERT_TRUE(run.waitForMenu()) << run.programOutput();
    run.throttle(kGrowingCarpetShare);
    ASSERT_TRUE(enterFromMenu(run, menuButton(ScreenMode::TalbotCarpet)));
    expectRowsDrawn(run.screenshot(), resumed, "the last start");
    EXPECT_TRUE(waitUntil([&] { return countOf(readBytes(talbot)) >= resumed + 2; }))
        << "the carpet did not go on from " << resumed << " rows";
    ASSERT_TRUE(backToMenu(run));
    clickOn(run, closeButton);
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();
    EXPECT_GE(expectWholeTalbotCarpet(talbot, "after the last start"), resumed + 2);
    EXPECT_TRUE(sameRows(readBytes(talbot), saved, resumed)) << "the rows saved before changed";
    EXPECT_TRUE(temporaryNames(folder.run()).empty()) << "a save left its temporary name behind";
}

} // namespace
} // namespace wd::gui
