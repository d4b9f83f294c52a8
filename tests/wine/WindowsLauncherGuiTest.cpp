// The Windows launcher under Wine, started in a copy of the installation as the Start menu starts it: the user's
// folder (%LOCALAPPDATA%\wavedemo) filled on first use and refreshed, the user's own files kept, a private copy where
// that folder cannot be used, and its command line. The rules are the Linux launcher's (tests/install/launcher-test).
#include "tests/gui/ClickTargets.h"
#include "tests/gui/GuiHarness.h"
#include "tests/gui/PreparedFolder.h"
#include "tests/gui/ScreenProbes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace wd::gui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::vector<std::string> kInstalledFiles = {
    "arial.ttf",     "arial_bold.ttf", "physics_1.bmp",         "physics_2.bmp",
    "physics_3.bmp", "physics_4.bmp",  "diffraction_carpet.dat"};

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A copy of the installation (the launcher, both editions and their files) with the run's own Wine prefix, whose
// user's folders the cases look into.
class WindowsLauncher : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(installation.made());
        ASSERT_TRUE(makeWinePrefix(prefix()));
        for (const auto& user : fs::directory_iterator(prefix() / "drive_c" / "users"))
            if (user.path().filename() != "Public") home = user.path();
        ASSERT_FALSE(home.empty()) << "no user's folder in the prefix";
    }
    fs::path prefix() const { return installation.run().parent_path() / "wine"; }
    fs::path userFolder() const { return home / "AppData" / "Local" / "wavedemo"; }
    // %TEMP%: Wine's is the user's folder's Temp, where Windows' is under AppData\Local.
    fs::path temporaries() const { return home / "Temp"; }
    std::set<std::string> privateCopies() const {
        std::set<std::string> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(temporaries(), error))
            if (entry.path().filename().string().rfind("wavedemo.", 0) == 0) found.insert(entry.path().string());
        return found;
    }
    // Starts the launcher with the arguments, waits for the edition's menu, then closes it with Close.
    void runToTheMenuAndClose(const std::vector<std::string>& arguments, const std::function<void()>& whileShown = {}) {
        XServer x;
        ProgramRun run(x, {.program = "wavedemo", .reuseFolder = installation.run(), .arguments = arguments});
        ASSERT_TRUE(run.waitForMenu()) << run.programOutput();
        if (whileShown) whileShown();
        clickOn(run, closeButton);
        EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();
        said = run.programOutput();
    }

    PreparedFolder installation;
    fs::path home;
    std::string said;
};

// On first use the folder is made and filled with the installed files; the edition runs there (its log is there),
// and the launcher ends with the edition's status.
TEST_F(WindowsLauncher, FillsTheUsersFolderOnFirstUseAndRunsEachEditionThere) {
    for (const char* edition : {"en", "ru"}) {
        SCOPED_TRACE(edition);
        fs::remove_all(userFolder());
        runToTheMenuAndClose({edition});
        for (const std::string& name : kInstalledFiles)
            EXPECT_EQ(bytesOf(userFolder() / name), bytesOf(installation.run() / name)) << name;
        EXPECT_EQ(bytesOf(userFolder() / "main.log").substr(0, 14), "Start logging.") << "the edition ran elsewhere";
        EXPECT_FALSE(fs::exists(installation.run() / "main.log")) << "the installation was written";
    }
}

// A copy older than the installed file is refreshed; a newer one, the user's Talbot carpet (even where one is
// installed), and a folder in a file's place are kept as they are, the folder named on standard error.
TEST_F(WindowsLauncher, RefreshesOlderCopiesAndKeepsTheUsersCarpetAndWhatIsNoRegularFile) {
    fs::create_directories(userFolder());
    const auto now = fs::file_time_type::clock::now();
    std::ofstream(userFolder() / "physics_1.bmp", std::ios::binary) << "an old picture";
    fs::last_write_time(userFolder() / "physics_1.bmp", now - std::chrono::hours(48));
    std::ofstream(userFolder() / "physics_2.bmp", std::ios::binary) << "the user's newer picture";
    fs::last_write_time(userFolder() / "physics_2.bmp", now + std::chrono::hours(48));
    fs::create_directory(userFolder() / "physics_3.bmp");
    std::ofstream(userFolder() / "talbot_carpet.dat", std::ios::binary) << "the user's carpet";
    fs::last_write_time(userFolder() / "talbot_carpet.dat", now - std::chrono::hours(48));
    std::ofstream(installation.run() / "talbot_carpet.dat", std::ios::binary) << "a prepared carpet";

    XServer x;
    ProgramRun run(x, {.program = "wavedemo", .reuseFolder = installation.run()});
    // The user's newer picture that is no picture and the one that is a folder are the edition's to say.
    for (int box = 0; box < 2; ++box) ASSERT_TRUE(run.dismissMessageBox("Error").dismissed) << run.programOutput();
    ASSERT_TRUE(showsMenu(run.waitForScreen(showsMenu))) << run.programOutput();
    clickOn(run, closeButton);
    EXPECT_EQ(run.waitForExit(), std::optional<int>(0)) << run.programOutput();

    EXPECT_EQ(bytesOf(userFolder() / "physics_1.bmp"), bytesOf(installation.run() / "physics_1.bmp"));
    EXPECT_EQ(bytesOf(userFolder() / "physics_2.bmp"), "the user's newer picture");
    EXPECT_TRUE(fs::is_directory(userFolder() / "physics_3.bmp"));
    EXPECT_EQ(bytesOf(userFolder() / "talbot_carpet.dat"), "the user's carpet");
    const std::string folderNamed = "physics_3.bmp is not a regular file; left as it is";
    EXPECT_NE(run.programOutput().find(folderNamed), std::string::npos) << run.programOutput();
}

// Where the user's folder cannot be made (a file stands in its place), the edition runs in a private copy of the
// installed files under %TEMP%, which goes when the edition ends; the installation is never written.
TEST_F(WindowsLauncher, AUserFolderThatCannotBeMadeFallsBackToAPrivateCopyThatGoesAtTheEnd) {
    fs::create_directories(userFolder().parent_path());
    std::ofstream(userFolder(), std::ios::binary) << "not a folder";
    const std::set<std::string> before = privateCopies();
    std::set<std::string> during;
    std::vector<std::string> copied; // the installed files in the new copy while the edition ran
    runToTheMenuAndClose({"ru"}, [&] {
        during = privateCopies();
        for (const std::string& copy : during)
            if (!before.count(copy))
                for (const std::string& name : kInstalledFiles)
                    if (bytesOf(fs::path(copy) / name) == bytesOf(installation.run() / name)) copied.push_back(name);
    });
    ASSERT_EQ(during.size(), before.size() + 1) << "no private copy while the edition ran";
    EXPECT_EQ(copied, kInstalledFiles) << "the copy holds every installed file";
    EXPECT_EQ(privateCopies(), before) << "the private copy stayed";
    EXPECT_NE(said.find("wavedemo: cannot write to "), std::string::npos) << said;
    EXPECT_NE(said.find("running in a temporary copy of"), std::string::npos) << said;
    EXPECT_EQ(bytesOf(userFolder()), "not a folder");
    EXPECT_FALSE(fs::exists(installation.run() / "main.log"));
}

// A missing edition is said in a box, since a launcher started from the Start menu has no console, and the launcher
// ends with status 1; an unknown argument ends it with 2 and the usage, starting nothing.
TEST_F(WindowsLauncher, AMissingEditionIsSaidInABoxAndAWrongArgumentEndsItWithItsUsage) {
    fs::remove(installation.run() / "wavedemo_ru.exe");
    XServer x;
    {
        ProgramRun run(x, {.program = "wavedemo", .reuseFolder = installation.run(), .arguments = {"ru"}});
        const auto box = run.dismissMessageBox("wavedemo");
        EXPECT_TRUE(box.dismissed) << box.why;
        EXPECT_EQ(run.waitForExit(), std::optional<int>(1)) << run.programOutput();
        EXPECT_NE(run.programOutput().find("the ru edition is not installed"), std::string::npos)
            << run.programOutput();
    }
    ProgramRun wrong(x, {.program = "wavedemo", .reuseFolder = installation.run(), .arguments = {"fr"}});
    EXPECT_EQ(wrong.waitForExit(), std::optional<int>(2)) << wrong.programOutput();
    EXPECT_NE(wrong.programOutput().find("wavedemo: unknown argument 'fr'\nUsage: wavedemo [OPTION] [en|ru]"),
              std::string::npos)
        << wrong.programOutput();
    EXPECT_FALSE(fs::exists(userFolder())) << "a wrong command line filled the user's folder";
}

} // namespace
} // namespace wd::gui
