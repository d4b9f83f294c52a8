// The Windows edition's outputs as a user and an administrator meet them under Wine: the ZIP folder runs where it is
// unpacked; the installer, run silently in a fresh prefix, installs into Program Files with a Start-menu entry for
// each edition and an uninstall entry, the entries start the editions through the launcher, and the silent uninstaller
// takes away what the installer put there.
#include "tests/gui/ClickTargets.h"
#include "tests/gui/GuiHarness.h"
#include "tests/gui/ScreenProbes.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace wd::gui {
namespace {

namespace fs = std::filesystem;

// What the ZIP folder and the installation hold besides the licences.
const std::set<std::string> kShipped = {"wavedemo.exe",  "wavedemo_en.exe", "wavedemo_ru.exe",        "wavecarpet.exe",
                                        "arial.ttf",     "arial_bold.ttf",  "physics_1.bmp",          "physics_2.bmp",
                                        "physics_3.bmp", "physics_4.bmp",   "diffraction_carpet.dat", "LICENSE.txt",
                                        "README.txt",    "licences"};
// The licences of every library the programs carry, of the fonts and of the compiler's runtime.
const std::set<std::string> kLicences = {"SDL2.txt",
                                         "FreeType.txt",
                                         "FTGL.txt",
                                         "libpng.txt",
                                         "zlib.txt",
                                         "Highway.txt",
                                         "Liberation-fonts.txt",
                                         "GCC-runtime.txt",
                                         "MinGW-w64-runtime.txt",
                                         "Apache-2.0.txt",
                                         "GPL-2.txt",
                                         "GPL-3.txt",
                                         "LGPL-2.1.txt"};
constexpr const char* kEnglishEntry = "Wave Optics Demonstration.lnk";
constexpr const char* kRussianEntry = "Демонстрация по волновой оптике.lnk";
constexpr const char* kUninstallKey = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\wavedemo";

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) names.insert(entry.path().filename().string());
    return names;
}

// The one user's folder of a prefix.
fs::path userOf(const fs::path& prefix) {
    for (const auto& user : fs::directory_iterator(prefix / "drive_c" / "users"))
        if (user.path().filename() != "Public") return user.path();
    return {};
}

// A Start-menu entry: the program it starts and the arguments it gives it.
struct Shortcut {
    std::string target;
    std::string arguments;
};

// Reads a shell link (.lnk) as its format lays it out: a header of 76 bytes whose flags say what follows, the item
// list, the link information with the target's local path, then the counted strings (UTF-16 where the flags say so):
// name, relative path, working folder, arguments, icon.
std::optional<Shortcut> readShortcut(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string d(std::istreambuf_iterator<char>(in), {});
    const auto u16 = [&](std::size_t at) {
        return at + 2 <= d.size() ? std::uint8_t(d[at]) | std::uint8_t(d[at + 1]) << 8 : 0;
    };
    const auto u32 = [&](std::size_t at) { return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16; };
    if (d.size() < 76 || u32(0) != 76) return std::nullopt;
    const std::uint32_t flags = u32(20);
    std::size_t at = 76;
    if (flags & 0x1) at += 2 + u16(at);
    Shortcut link;
    if (flags & 0x2) {
        const std::size_t path = at + u32(at + 16);
        const std::size_t end = d.find('\0', path);
        if (end == std::string::npos) return std::nullopt;
        link.target = d.substr(path, end - path);
        at += u32(at);
    }
    const bool unicode = flags & 0x80;
    for (std::uint32_t field : {0x4u, 0x8u, 0x10u, 0x20u}) {
        if (!(flags & field)) continue;
        const std::size_t count = u16(at);
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned c = unicode ? u16(at + 2 + 2 * i) : std::uint8_t(d[at + 2 + i]);
            text += c < 0x80 ? char(c) : '?'; // the paths and arguments here are ASCII
        }
        at += 2 + count * (unicode ? 2 : 1);
        // Wine counts the string's terminating NUL too, which the format leaves out.
        while (!text.empty() && text.back() == '\0') text.pop_back();
        if (field == 0x20) link.arguments = text;
    }
    return link;
}

// Starts a program or a Start-menu entry under Wine in the prefix beside the folder, waits for the menu and closes
// it with Close; the status.
std::optional<int> showTheMenuAndClose(const fs::path& folder, const std::string& program,
                                       const std::vector<std::string>& arguments = {}) {
    XServer x;
    ProgramRun run(x, {.program = program, .reuseFolder = folder, .arguments = arguments});
    if (!run.waitForMenu()) {
        ADD_FAILURE() << program << ": no menu; " << run.programOutput();
        return std::nullopt;
    }
    clickOn(run, closeButton);
    return run.waitForExit();
}

TEST(WindowsPackages, TheZipFolderHoldsTheProgramsTheirFilesAndEveryLicenceAndRunsWhereItIsUnpacked) {
    test::TemporaryFolder unpacked;
    ASSERT_TRUE(unpacked.made());
    const std::string extract = "cd '" + unpacked.path().string() + "' && cmake -E tar xf '" WAVEDEMO_WINDOWS_ZIP "'";
    ASSERT_EQ(std::system(extract.c_str()), 0);
    const fs::path folder = unpacked.path() / fs::path(WAVEDEMO_WINDOWS_ZIP).stem();
    EXPECT_EQ(namesIn(folder), kShipped);
    EXPECT_EQ(namesIn(folder / "licences"), kLicences);
    // Started there as from Explorer, the launcher fills the user's folder and the edition runs there.
    const fs::path prefix = unpacked.path() / "wine";
    ASSERT_TRUE(makeWinePrefix(prefix));
    EXPECT_EQ(showTheMenuAndClose(folder, "wavedemo"), std::optional<int>(0));
    EXPECT_TRUE(fs::exists(userOf(prefix) / "AppData" / "Local" / "wavedemo" / "main.log"));
    EXPECT_EQ(namesIn(folder), kShipped) << "the unpacked folder was written";
}

TEST(WindowsPackages, TheSilentInstallerInstallsBothEditionsAndTheSilentUninstallerTakesThemAway) {
    test::TemporaryFolder scratch;
    ASSERT_TRUE(scratch.made());
    // A fresh prefix: a copy of the build's prefix as wineboot made it, which nothing has run in.
    const fs::path prefix = scratch.path() / "wine";
    ASSERT_TRUE(makeWinePrefix(prefix));
    std::string said;
    ASSERT_EQ(runUnderWine(prefix, {WAVEDEMO_WINDOWS_SETUP, "/S"}, &said), 0) << said;

    const fs::path installed = prefix / "drive_c" / "Program Files" / "wavedemo";
    std::set<std::string> expected = kShipped;
    expected.insert("uninstall.exe");
    EXPECT_EQ(namesIn(installed), expected);
    EXPECT_EQ(namesIn(installed / "licences"), kLicences);
    const fs::path menu = prefix / "drive_c" / "ProgramData" / "Microsoft" / "Windows" / "Start Menu" / "Programs";
    EXPECT_TRUE(fs::exists(menu / kEnglishEntry)) << "in " << menu << ": " << ::testing::PrintToString(namesIn(menu));
    EXPECT_TRUE(fs::exists(menu / kRussianEntry)) << "in " << menu << ": " << ::testing::PrintToString(namesIn(menu));
    ASSERT_EQ(runUnderWine(prefix, {"reg", "query", kUninstallKey, "/v", "UninstallString"}, &said), 0) << said;
    EXPECT_NE(said.find("uninstall.exe"), std::string::npos) << said;

    // The runs above had no display, and Wine's desktop of their wineserver has none: it ends before those that do.
    endWinePrefix(prefix);
    // Each entry's target, as the Start menu starts it: the launcher, with the edition's argument.
    fs::create_directory(scratch.path() / "run"); // where the runs' output goes, beside the prefix
    const std::pair<const char*, const char*> entries[] = {{kEnglishEntry, ""}, {kRussianEntry, "ru"}};
    for (const auto& [entry, edition] : entries) {
        const std::optional<Shortcut> link = readShortcut(menu / entry);
        ASSERT_TRUE(link.has_value()) << entry << " is no shell link";
        EXPECT_EQ(link->target, "C:\\Program Files\\wavedemo\\wavedemo.exe") << entry;
        EXPECT_EQ(link->arguments, edition) << entry;
        const std::vector<std::string> arguments =
            link->arguments.empty() ? std::vector<std::string>{} : std::vector<std::string>{link->arguments};
        EXPECT_EQ(showTheMenuAndClose(scratch.path() / "run", link->target, arguments), std::optional<int>(0)) << entry;
    }
    const fs::path users = userOf(prefix) / "AppData" / "Local" / "wavedemo";
    EXPECT_TRUE(fs::exists(users / "diffraction_carpet.dat") && fs::exists(users / "main.log"))
        << "the user's folder: " << ::testing::PrintToString(namesIn(users));

    // Run in place (_?=, unquoted and last, as NSIS reads it: a command file hands the line on as it stands), the
    // uninstaller is waited for, and removes everything but its own running file, which the deployment's script
    // removes after it, with the folder.
    const fs::path script = scratch.path() / "uninstall.bat";
    std::ofstream(script, std::ios::binary)
        << "\"C:\\Program Files\\wavedemo\\uninstall.exe\" /S _?=C:\\Program Files\\wavedemo\r\n";
    ASSERT_EQ(runUnderWine(prefix, {"cmd", "/c", "Z:" + script.string()}, &said), 0) << said;
    EXPECT_EQ(namesIn(installed), std::set<std::string>{"uninstall.exe"});
    std::ofstream(script, std::ios::binary) << "del \"C:\\Program Files\\wavedemo\\uninstall.exe\"\r\n"
                                               "rmdir \"C:\\Program Files\\wavedemo\"\r\n";
    ASSERT_EQ(runUnderWine(prefix, {"cmd", "/c", "Z:" + script.string()}, &said), 0) << said;
    EXPECT_FALSE(fs::exists(installed)) << "left in Program Files: " << ::testing::PrintToString(namesIn(installed));
    EXPECT_FALSE(fs::exists(menu / kEnglishEntry));
    EXPECT_FALSE(fs::exists(menu / kRussianEntry));
    EXPECT_NE(runUnderWine(prefix, {"reg", "query", kUninstallKey}, &said), 0)
        << "the uninstall entry stayed: " << said;
    EXPECT_TRUE(fs::exists(users / "main.log")) << "the user's folder belongs to the user and stays";
    endWinePrefix(prefix);
}

} // namespace
} // namespace wd::gui
