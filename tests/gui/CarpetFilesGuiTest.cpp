#include "tests/gui/GuiHarness.h"
#include "tests/gui/PreparedFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace wd::gui {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Enters the Talbot carpet screen, lets rows be computed and delivered, returns to the menu and
// closes the program; its exit status.
std::optional<int> computeCarpetRowsAndClose(ProgramRun& run) {
    run.click(400, 236); // "Talbot carpet"
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    run.click(1000, 18); // "Main menu"
    run.click(512, 100); // "Close"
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
    ASSERT_TRUE(run.waitForMainWindow()) << "no menu within 20 s\n" << run.programOutput();
    EXPECT_EQ(computeCarpetRowsAndClose(run), std::optional<int>(0)) << run.programOutput();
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
    const std::string before = bytesOf(talbot);

    XServer x;
    ProgramRun run(x, {.asOrdinaryUser = true, .reuseFolder = folder.run()});
    ASSERT_TRUE(run.waitForMainWindow()) << run.programOutput();
    EXPECT_EQ(computeCarpetRowsAndClose(run), std::optional<int>(0)) << run.programOutput();
    EXPECT_TRUE(bytesOf(talbot) == before) << "the protected file was replaced: " << bytesOf(talbot).size()
                                           << " bytes now, " << before.size() << " before";
    for (const auto& entry : fs::directory_iterator(folder.run()))
        EXPECT_EQ(entry.path().filename().string().find(".talbot_carpet"), std::string::npos)
            << "a temporary was left: " << entry.path();
}

} // namespace
} // namespace wd::gui
