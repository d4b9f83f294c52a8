#include "tests/gui/CarpetGuiSupport.h"
#include "tests/gui/PreparedFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace wd::gui {
namespace {

namespace fs = std::filesystem;

// Enters the Talbot carpet screen, waits until the carpet has grown to `rows` rows on screen, so that each
// of the rows computed was delivered and its save tried, returns to the menu and closes the program; its
// exit status, or nothing where the carpet never grew that far.
std::optional<int> computeCarpetRowsAndClose(ProgramRun& run, std::uint32_t rows) {
    if (!enterFromMenu(run, talbotCarpetButton)) return std::nullopt;
    if (!waitUntil([&] { return drawn(run.screenshot(), talbotBox, rows - 1); })) {
        ADD_FAILURE() << "the carpet did not grow to " << rows << " rows on screen";
        return std::nullopt;
    }
    if (!backToMenu(run)) return std::nullopt;
    run.click(closeButton[0], closeButton[1]);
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

} // namespace
} // namespace wd::gui
