// wavecarpet.exe under Wine as a shell runs it: the same carpet as the Linux tool, byte for byte; Ctrl-C saving what
// is done; file names in Cyrillic on its command line. Each case runs the tool in a Wine prefix of its own.
#include "optics/CarpetFile.h"
#include "tests/gui/GuiHarness.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace wd::gui {
namespace {

namespace fs = std::filesystem;

// The name Windows programs under Wine give the file: on its drive Z:, which is the Linux root, with backslashes.
std::string windowsPath(const fs::path& file) {
    std::string path = "Z:" + file.string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The Windows tool started under Wine in the case's prefix, its standard error read through a pipe; killed with the
// prefix's wineserver when the object goes.
class WindowsTool {
public:
    WindowsTool(const fs::path& prefix, const std::vector<std::string>& arguments) : prefix(prefix) {
        int errors[2];
        if (::pipe(errors) != 0) return;
        const std::string tool = (runFolder() / "wavecarpet.exe").string();
        std::vector<char*> argv{const_cast<char*>("wine"), const_cast<char*>(tool.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(errors[1], 2);
            ::close(errors[0]);
            ::setenv("WINEPREFIX", prefix.c_str(), 1);
            ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
            ::setenv("WINEDEBUG", "-all", 1);
            ::unsetenv("DISPLAY");
            ::execvp("wine", argv.data());
            ::_exit(127);
        }
        ::close(errors[1]);
        err = errors[0];
    }
    ~WindowsTool() {
        if (pid > 0 && !status) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (err >= 0) ::close(err);
        endWinePrefix(prefix);
    }
    WindowsTool(const WindowsTool&) = delete;
    WindowsTool& operator=(const WindowsTool&) = delete;

    // Reads standard error until it holds the text; false when it ended before.
    bool readUntil(const std::string& text) {
        char c;
        while (said.find(text) == std::string::npos) {
            if (::read(err, &c, 1) != 1) return false;
            said += c;
        }
        return true;
    }
    // The exit status as Wine hands it on (the low byte of the Windows exit code); -1 when killed.
    int waitForExit() {
        int raw = 0;
        if (!status && ::waitpid(pid, &raw, 0) == pid) status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        readUntil("\x01"); // the rest of what it said
        return status.value_or(-1);
    }
    void interrupt() { ::kill(pid, SIGINT); } // Wine hands a console program the Ctrl-C of its console
    const std::string& output() const { return said; }

private:
    fs::path prefix;
    pid_t pid = -1;
    int err = -1;
    std::optional<int> status;
    std::string said;
};

class WindowsToolRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.made());
        ASSERT_TRUE(makeWinePrefix(prefix)) << "no Wine prefix made from " << WAVEDEMO_WINE_TEMPLATE;
    }
    // Runs the Windows tool to its end; its status, its standard error in `said`.
    int runWindowsTool(const std::vector<std::string>& arguments, std::string* said = nullptr) {
        WindowsTool tool(prefix, arguments);
        const int status = tool.waitForExit();
        if (said) *said = tool.output();
        return status;
    }

    test::TemporaryFolder folder{"Иван"};
    fs::path prefix = folder.path().parent_path() / "wine";
};

// The Windows tool computes with the same kernel, cross-compiled for the same processor, so its Talbot carpet is the
// Linux tool's byte for byte, on however many threads each runs.
TEST_F(WindowsToolRun, WritesTheSameTalbotCarpetAsTheLinuxToolByteForByte) {
    const fs::path linux = folder.path() / "linux.dat";
    const fs::path windows = folder.path() / "windows.dat";
    ASSERT_EQ(std::system((std::string(WAVEDEMO_LINUX_TOOL) + " talbot '" + linux.string() + "' --quiet").c_str()), 0);
    std::string said;
    ASSERT_EQ(runWindowsTool({"talbot", windowsPath(windows), "--quiet"}, &said), 0) << said;
    const std::string a = bytesOf(linux), b = bytesOf(windows);
    ASSERT_EQ(a.size(), carpetFileBytes(600));
    ASSERT_EQ(b.size(), a.size());
    std::size_t differing = 0, first = a.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            ++differing;
            first = std::min(first, i);
        }
    EXPECT_EQ(differing, 0u) << "bytes differ from byte " << first << " (row " << (first - 4) / kRowRecordBytes << ")";
}

// Ctrl-C saves the rows done and ends the tool as Ctrl-C ends a console program (STATUS_CONTROL_C_EXIT, whose low
// byte Wine hands on: 0x3A); the next run goes on from them.
TEST_F(WindowsToolRun, CtrlCSavesTheRowsDoneAndTheNextRunResumes) {
    const fs::path file = folder.path() / "talbot_carpet.dat";
    std::uint32_t count = 0;
    {
        WindowsTool tool(prefix, {"talbot", windowsPath(file), "--rows", "100", "--threads", "1"});
        // The first progress line comes after a tenth of the rows; the Ctrl-C comes at once after it.
        ASSERT_TRUE(tool.readUntil("rows/s")) << tool.output();
        tool.interrupt();
        EXPECT_EQ(tool.waitForExit(), 0x3A) << tool.output();
        auto table = std::make_unique<CarpetTable>();
        const CarpetLoad load = loadCarpet(file.string(), CarpetKind::Talbot, count, *table);
        EXPECT_TRUE(load.complete()) << carpetLoadText(load);
        EXPECT_GE(count, 10u) << tool.output();
        EXPECT_LT(count, 100u) << "the Ctrl-C came too late to show anything";
        EXPECT_NE(tool.output().find("stopped by Ctrl-C; saved " + std::to_string(count) + " rows"), std::string::npos)
            << tool.output();
    }
    ASSERT_EQ(runWindowsTool({"talbot", windowsPath(file), "--rows", std::to_string(count + 5), "--threads", "2"}), 0);
    std::uint32_t resumed = 0;
    auto table = std::make_unique<CarpetTable>();
    EXPECT_TRUE(loadCarpet(file.string(), CarpetKind::Talbot, resumed, *table).complete());
    EXPECT_EQ(resumed, count + 5);
}

// Windows hands a program its command line in UTF-16; the tool takes its file names from it whatever the system's
// code page, and makes, reads and pictures the files under them.
TEST_F(WindowsToolRun, TakesFileNamesInCyrillicOnItsCommandLine) {
    const fs::path carpet = folder.path() / "ковёр Тальбо.dat";
    const fs::path picture = folder.path() / "картина.png";
    std::string said;
    ASSERT_EQ(runWindowsTool({"talbot", windowsPath(carpet), "--rows", "3"}, &said), 0) << said;
    EXPECT_EQ(fs::file_size(carpet), carpetFileBytes(3));
    ASSERT_EQ(runWindowsTool({"info", windowsPath(carpet)}, &said), 0) << said;
    ASSERT_EQ(runWindowsTool({"image", windowsPath(carpet), windowsPath(picture)}, &said), 0) << said;
    EXPECT_EQ(bytesOf(picture).substr(1, 3), "PNG");
    EXPECT_EQ(runWindowsTool({"image", windowsPath(carpet), windowsPath(carpet)}, &said), 1)
        << "the carpet drawn into itself";
    EXPECT_NE(said.find("the carpet file being drawn"), std::string::npos) << said;
    EXPECT_EQ(fs::file_size(carpet), carpetFileBytes(3));
}

} // namespace
} // namespace wd::gui
