#include "tests/gui/GuiHarness.h"

#include "platform/Utf8Path.h"
#include "tests/support/OrdinaryUser.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <thread>

namespace wd::gui {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path runFolder() { return fs::path(WAVEDEMO_RUN_DIR); }

namespace {

#ifdef WAVEDEMO_UNDER_WINE
// The Windows edition under Wine: each run in a Wine prefix of its own beside its folder, made of links to the files
// of the build's template prefix (its registry copied), so that runs on X servers of their own never share a
// wineserver, nor a desktop whose displays are another server's.
constexpr const char* kWorkFolder = "Лекция";
constexpr const char* kProgramSuffix = ".exe";
#else
constexpr const char* kWorkFolder = "run";
constexpr const char* kProgramSuffix = "";
#endif

// Every outside command is cut off after this long, so a hung X request fails the test in time.
const std::string commandLimit = "timeout -k 5 30 ";

std::string capture(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    ::pclose(pipe);
    return out;
}

// The id of the top-level window with exactly this title, read from the window tree (xdotool's name
// search misses the UTF-8 titles of message boxes), the whole of it: a window manager puts the windows it
// manages into frames of its own.
std::string findWindow(const std::string& display, const std::string& title) {
    std::string tree = capture(commandLimit + "xwininfo -display " + display + " -root -tree 2>/dev/null");
    std::string needle = " \"" + title + "\":";
    size_t at = tree.find(needle);
    if (at == std::string::npos) return {};
    size_t lineStart = tree.rfind('\n', at);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    size_t idStart = tree.find("0x", lineStart);
    if (idStart == std::string::npos || idStart > at) return {};
    return tree.substr(idStart, at - idStart);
}

std::vector<std::string> linesStartingWith(const fs::path& file, const std::string& prefix) {
    std::ifstream in(file);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

// What the window system writes after a message when it could not show the box.
const std::string noBoxNote = "no message box could be shown";

// The program's lines for the boxes of this title it opened, and for those it could not show.
struct BoxLines {
    std::vector<std::string> opened;
    std::vector<std::string> notShown;
};
BoxLines boxLines(const fs::path& output, const std::string& title) {
    BoxLines lines;
    for (const std::string& line : linesStartingWith(output, title + ": "))
        (line.find(noBoxNote) == std::string::npos ? lines.opened : lines.notShown).push_back(line);
    return lines;
}

} // namespace

#ifdef WAVEDEMO_UNDER_WINE
namespace {
// Whether a file to be made at `path` would lie on the file system that holds `existing`.
bool sameFileSystem(const fs::path& existing, const fs::path& path) {
    struct stat a {
    }, b{};
    return ::stat(existing.c_str(), &a) == 0 && ::stat(path.parent_path().c_str(), &b) == 0 && a.st_dev == b.st_dev;
}
} // namespace

bool makeWinePrefix(const fs::path& prefix) {
    // Wine names the files of Unix in the character set of the locale: without a UTF-8 one (a root made fresh, a
    // service's empty environment) no Windows program could make or open a folder named in Cyrillic. Every run of
    // Wine here, the programs' and the tests' own commands, comes after this and inherits it.
    ::setenv("LC_ALL", "C.UTF-8", 1);
    if (fs::exists(prefix / "system.reg")) return true;
    const fs::path from = fs::path(WAVEDEMO_WINE_TEMPLATE);
    // Links can only be made on the template's file system; where the run's folder lies on another (/tmp a RAM file
    // system of its own), the prefix is made beside the template, in wine-runs/, and the run's folder names it by a
    // symbolic link (a copy of the template's 700 MB for every run would not do). Such a prefix goes once its link
    // has gone with its folder: each new one sweeps those whose link is gone.
    fs::path made = prefix;
    std::error_code error;
    if (!sameFileSystem(from, prefix)) {
        const fs::path runs = from.parent_path() / "wine-runs";
        fs::create_directories(runs, error);
        for (const auto& entry : fs::directory_iterator(runs, error)) {
            if (entry.path().extension() != ".link") continue;
            std::ifstream said(entry.path());
            std::string link;
            std::getline(said, link);
            fs::path kept = entry.path();
            kept.replace_extension();
            std::error_code unread;
            if (!link.empty() && fs::read_symlink(link, unread) == kept) continue;
            fs::remove_all(kept, error);
            fs::remove(entry.path(), error);
        }
        const fs::path folder = prefix.parent_path();
        made = runs / (folder.filename().string() + "-" + std::to_string(std::hash<std::string>{}(folder.string())));
        fs::remove_all(made, error);
        fs::create_directory_symlink(made, prefix, error);
        if (error) return false;
        std::ofstream(made.string() + ".link") << prefix.string() << "\n";
    }
    const std::string to = made.string(), source = from.string();
    return std::system(
               ("cp -al '" + source + "' '" + to + "' && cp --remove-destination '" + source + "'/*.reg '" + to + "'/")
                   .c_str()) == 0;
}

int runUnderWine(const fs::path& prefix, const std::vector<std::string>& command, std::string* output) {
    const fs::path said = prefix.parent_path() / ("wine-" + std::to_string(::getpid()) + ".out");
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::setenv("WINEPREFIX", prefix.c_str(), 1);
        ::setenv("WINEARCH", "win64", 1);
        ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
        if (!std::getenv("WINEDEBUG")) ::setenv("WINEDEBUG", "-all", 1);
        ::unsetenv("DISPLAY");
        std::vector<char*> argv{const_cast<char*>("wine")};
        for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        ::alarm(60);
        ::execvp("wine", argv.data());
        ::_exit(127);
    }
    int raw = 0;
    const bool ended = child > 0 && ::waitpid(child, &raw, 0) == child && WIFEXITED(raw);
    if (output) {
        std::ifstream in(said, std::ios::binary);
        *output = std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove(said);
    return ended ? WEXITSTATUS(raw) : -1;
}

void endWinePrefix(const fs::path& prefix) {
    if (!fs::exists(prefix)) return;
    const std::string server = "WINEPREFIX='" + prefix.string() + "' wineserver";
    [[maybe_unused]] const int ended = std::system((server + " -k 2>/dev/null; " + server + " -w 2>/dev/null").c_str());
}
#endif

bool showsMenu(const Screenshot& shot) {
    const Screenshot::Pixel background{128, 128, 179}; // (0.5, 0.5, 0.7)
    const Screenshot::Pixel ink{0, 0, 0};
    return shot.count(300, 420, 340, 440, background, 2) > 700 && shot.count(440, 4, 584, 30, ink, 40) > 40;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds every) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(every);
    }
}

XServer::XServer() : XServer(1024, 768) {}

XServer::XServer(int width, int height) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    start("Xvfb", {"-screen", "0", screen, "-nolisten", "tcp", "-ac", "-noreset"});
}

namespace {

bool onPath(const std::string& program) {
    return std::system(("command -v '" + program + "' >/dev/null 2>&1").c_str()) == 0;
}

// The dummy driver's one device, with memory for a desktop of two 1920 x 1080 outputs side by side; no input
// device is looked for (xdotool's come through XTEST).
constexpr const char* dummyConfiguration = R"(Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoAddGPU" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 3840 1080
    EndSubSection
EndSection
)";
const fs::path dummyDriver = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

// The lines of Xorg's log that report errors, "(EE) ...".
std::string errorsOfLog(const fs::path& log) {
    std::string errors;
    for (const std::string& line : linesStartingWith(log, "(EE)")) errors += line + "\n";
    return errors;
}

} // namespace

XServer::XServer(const TwoOutputs& outputs) {
    if (::geteuid() != 0)
        missing = "Xorg with the dummy video driver is started as root only, and the tests do not run as root";
    else if (!onPath("Xorg"))
        missing = "no Xorg (package xserver-xorg-core)";
    else if (!fs::exists(dummyDriver))
        missing = "no dummy video driver for Xorg (package xserver-xorg-video-dummy)";
    else if (!onPath("xrandr"))
        missing = "no xrandr (package x11-xserver-utils)";
    if (!missing.empty()) return;
    static int serial = 0;
    folder =
        fs::temp_directory_path() / ("wavedemo-xorg-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "xorg.conf") << dummyConfiguration;
    start("Xorg", {"-config", (folder / "xorg.conf").string(), "-logfile", (folder / "xorg.log").string(),
                   "-novtswitch", "-keeptty", "-noreset", "-nolisten", "tcp", "-ac"});
    if (!running()) {
        const std::string errors = errorsOfLog(folder / "xorg.log");
        // A machine without virtual terminals (a container) cannot run it either; any other failure is the test's.
        for (const char* noTerminal : {"Cannot open /dev/tty0", "Cannot find a free VT", "Cannot open virtual console"})
            if (errors.find(noTerminal) != std::string::npos) missing = "Xorg found no virtual terminal: " + errors;
        failure = "Xorg did not start: " + errors;
        return;
    }
    // Only the first output starts connected; the second is given its modes and put to the right of the first.
    std::vector<std::string> arrangement = {"--output DUMMY0 --mode " + outputs.left};
    for (const std::string& mode : outputs.rightModes) arrangement.push_back("--addmode DUMMY1 " + mode);
    arrangement.push_back("--output DUMMY1 --mode " + outputs.right + " --right-of DUMMY0");
    for (const std::string& step : arrangement) {
        if (command("xrandr " + step)) continue;
        failure = "xrandr " + step + " failed; the outputs: " + layout();
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
        return;
    }
    // The dummy driver reports the second output connected only to a query that probes the outputs, as xrandr's
    // does, from the probe after it got its mode on; SDL's query does not probe.
    layout();
}

void XServer::start(const std::string& program, const std::vector<std::string>& arguments) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // The server picks a display number that no other server holds and writes it here once it listens.
        std::vector<std::string> words = {program, "-displayfd", std::to_string(fds[1])};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        ::execvp(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // A server that never says its number is given up on.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{fds[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
        char c;
        if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) display = ":" + number;
}

XServer::~XServer() {
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    std::error_code ignored;
    if (!folder.empty() && !std::getenv("WAVEDEMO_KEEP_GUI_FOLDERS")) fs::remove_all(folder, ignored);
}

bool XServer::command(const std::string& line) {
    return std::system(("DISPLAY=" + display + " " + commandLimit + line + " >/dev/null 2>&1").c_str()) == 0;
}

std::string XServer::layout() {
    std::istringstream said(capture("DISPLAY=" + display + " " + commandLimit + "xrandr 2>&1"));
    std::string kept;
    bool ofConnected = false;
    for (std::string line; std::getline(said, line);) {
        const bool modeLine = !line.empty() && line[0] == ' ';
        if (!modeLine) ofConnected = line.find(" connected") != std::string::npos;
        if (line.rfind("Screen ", 0) == 0 || (!modeLine && ofConnected) ||
            (modeLine && ofConnected && line.find('*') != std::string::npos))
            kept += line + "\n";
    }
    return kept;
}

namespace {

// The window that a window's _NET_SUPPORTING_WM_CHECK names, as xprop writes it ("0x800122"); empty without one.
std::string checkWindowNamedBy(const std::string& display, const std::string& window) {
    const std::string said =
        capture("DISPLAY=" + display + " " + commandLimit + "xprop " +
                (window.empty() ? std::string("-root") : "-id " + window) + " _NET_SUPPORTING_WM_CHECK 2>/dev/null");
    const std::string mark = "window id # ";
    const size_t at = said.find(mark);
    if (at == std::string::npos) return {};
    const size_t end = said.find_first_of(" \n,", at + mark.size());
    return said.substr(at + mark.size(), end == std::string::npos ? std::string::npos : end - at - mark.size());
}

// Whether openbox has loaded its theme, which it names on the root window (_OB_THEME) before it manages any window:
// loading it opens the theme's fonts, and where the fonts' cache is not made yet (a root made fresh) the first
// openbox scans every font first, taking many seconds under load while the windows it is to manage wait unmapped.
bool openboxThemeLoaded(const std::string& display) {
    return capture("DISPLAY=" + display + " " + commandLimit + "xprop -root -notype _OB_THEME 2>/dev/null")
               .rfind("_OB_THEME = ", 0) == 0;
}

// The first of _NET_WORKAREA's rectangles: "x, y, width, height"; nothing where the root has none.
std::optional<std::array<int, 4>> workArea(const std::string& display) {
    const std::string said =
        capture("DISPLAY=" + display + " " + commandLimit + "xprop -root -notype _NET_WORKAREA 2>/dev/null");
    std::array<int, 4> area{};
    if (std::sscanf(said.c_str(), "_NET_WORKAREA = %d, %d, %d, %d", &area[0], &area[1], &area[2], &area[3]) != 4)
        return std::nullopt;
    return area;
}

} // namespace

WindowManager::WindowManager(XServer& server, Desktop desktop) : server(server), desktop(desktop) {
    static int serial = 0;
    home =
        fs::temp_directory_path() / ("wavedemo-desktop-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::error_code ignored;
    fs::remove_all(home, ignored);
    for (const char* sub : {"config", "cache", "data", "runtime"}) fs::create_directories(home / sub);
    fs::permissions(home / "runtime", fs::perms::owner_all);
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid = ::fork();
    if (pid == 0) {
        ::close(fds[1]);
        ::dup2(fds[0], 0);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::setpgid(0, 0);
        ::setenv("DISPLAY", server.name().c_str(), 1);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
        ::setenv("NO_AT_BRIDGE", "1", 1); // no accessibility bus to start
        ::unsetenv("SESSION_MANAGER");
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (desktop == Desktop::Xfce) {
            // Without compositing, which a software X server would only slow down.
            ::execlp("dbus-launch", "dbus-launch", "--exit-with-session", "sh", "-c",
                     "xfwm4 --compositor=off --sm-client-disable & exec xfce4-panel --sm-client-disable",
                     static_cast<char*>(nullptr));
        } else {
            ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        }
        ::_exit(127);
    }
    // The group is made on both sides of the fork, so that it exists before the destructor signals it.
    if (pid > 0) ::setpgid(pid, pid);
    ::close(fds[0]);
    keepAlive = fds[1];
}

WindowManager::~WindowManager() {
    if (pid > 0) {
        ::kill(-pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    // The bus's watcher ends the bus once its standard input closes (and at the latest with the X server).
    if (keepAlive >= 0) ::close(keepAlive);
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

bool WindowManager::waitUntilReady(std::chrono::milliseconds timeout) {
    const std::string display = server.name();
    const bool hasPanel = desktop == Desktop::Xfce;
    missing.clear();
    const bool ready = waitUntil(
        [&] {
            const std::string check = checkWindowNamedBy(display, "");
            if (check.empty() || checkWindowNamedBy(display, check) != check) {
                missing = "the window manager never named its check window on the root window";
                return false;
            }
            if (desktop == Desktop::Openbox && !openboxThemeLoaded(display)) {
                missing = "openbox never named the theme it loaded on the root window (_OB_THEME)";
                return false;
            }
            if (!hasPanel) return true;
            const auto area = workArea(display);
            if (!area || (*area)[1] <= 0) {
                missing = "the panel never kept a strip along the top of the display (_NET_WORKAREA)";
                return false;
            }
            topStrip = (*area)[1];
            // Drawn: most of its strip is no longer the black of the empty root window.
            const Screenshot shot = screenshotOf(display);
            if (shot.width <= 0) {
                missing = "no screenshot of the display";
                return false;
            }
            const int lit =
                shot.countDifferent(0, shot.height - topStrip + 1, shot.width - 1, shot.height, {0, 0, 0}, 0);
            const int w = shot.width;
            if (2 * lit < w * topStrip) {
                missing = "the panel's strip was not drawn";
                return false;
            }
            return true;
        },
        timeout, 100ms);
    return ready;
}

Screenshot::Pixel Screenshot::at(int x, int y) const {
    int row = height - y; // drawing-space y to the screenshot's top-down rows
    if (x < 0 || x >= width || row < 0 || row >= height) return {-1, -1, -1};
    size_t i = (static_cast<size_t>(row) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

Screenshot Screenshot::part(int left, int top, int partWidth, int partHeight) const {
    Screenshot piece;
    if (left < 0 || top < 0 || partWidth <= 0 || partHeight <= 0 || left + partWidth > width ||
        top + partHeight > height)
        return piece;
    piece.width = partWidth;
    piece.height = partHeight;
    for (int row = top; row < top + partHeight; ++row) {
        const auto from = rgb.begin() + (static_cast<std::ptrdiff_t>(row) * width + left) * 3;
        piece.rgb.insert(piece.rgb.end(), from, from + static_cast<std::ptrdiff_t>(partWidth) * 3);
    }
    return piece;
}

int Screenshot::count(int x0, int y0, int x1, int y1, Pixel colour, int tolerance) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            Pixel p = at(x, y);
            if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
                std::abs(p.b - colour.b) <= tolerance)
                ++n;
        }
    return n;
}

int Screenshot::countDifferent(int x0, int y0, int x1, int y1, Pixel background, int tolerance) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            Pixel p = at(x, y);
            if (std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) > tolerance)
                ++n;
        }
    return n;
}

bool Screenshot::savePng(const fs::path& path) const {
    fs::path ppm = path;
    ppm.replace_extension(".ppm");
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    }
    int rc = std::system((commandLimit + "convert '" + ppm.string() + "' '" + path.string() + "'").c_str());
    fs::remove(ppm);
    return rc == 0;
}

ProgramRun::ProgramRun(XServer& server, RunOptions options) : server(server) {
    static int serial = 0;
    fs::path base;
    if (!options.reuseFolder.empty()) {
        workFolder = options.reuseFolder;
        base = workFolder.parent_path();
        keepFolder = true;
    } else {
        base =
            fs::temp_directory_path() / ("wavedemo-gui-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::remove_all(base);
        fs::create_directories(base);
        fs::permissions(base, fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
        workFolder = base / pathFromUtf8(kWorkFolder);
        fs::copy(runFolder(), workFolder, fs::copy_options::recursive);
        fs::remove(workFolder / "main.log");
    }
    for (const auto& name : options.remove) fs::remove(workFolder / name);
    for (const auto& [name, bytes] : options.replace) {
        std::ofstream out(workFolder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string display = options.display.empty() ? server.name() : options.display;

    uid_t uid = 0;
    gid_t gid = 0;
    bool dropRoot = options.asOrdinaryUser && ::geteuid() == 0;
    if (dropRoot) {
        if (passwd* nobody = ::getpwnam("nobody")) {
            uid = nobody->pw_uid;
            gid = nobody->pw_gid;
        }
        for (const auto& entry : fs::recursive_directory_iterator(workFolder))
            if (::chown(entry.path().c_str(), uid, gid) != 0) break;
        if (::chown(workFolder.c_str(), uid, gid) != 0) dropRoot = false;
    }
    // The sanitizers' suppression files lie in the build, which that user may not reach (a checkout under a
    // root-only /root): the run names copies beside its folder instead.
    const std::vector<std::pair<std::string, std::string>> sanitizerOptions =
        dropRoot ? test::detail::copySuppressions(base) : std::vector<std::pair<std::string, std::string>>{};
    if (options.writeProtected) {
        fs::permissions(workFolder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    }

    fs::path program = workFolder / (options.program + kProgramSuffix);
#ifdef WAVEDEMO_UNDER_WINE
    if (options.program.find(':') != std::string::npos) program = options.program;
#endif
    output = base / (options.program + "-" + std::to_string(++serial) + ".out");
#ifdef WAVEDEMO_UNDER_WINE
    winePrefix = base / "wine";
    if (!makeWinePrefix(winePrefix)) return;
#endif
    pid = ::fork();
    if (pid == 0) {
        int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::setpgid(0, 0);
        if (dropRoot) {
            ::setgroups(0, nullptr);
            if (::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(126);
        }
        if (::chdir(workFolder.c_str()) != 0) ::_exit(126);
        ::setenv("DISPLAY", display.c_str(), 1);
        for (const auto& [name, value] : sanitizerOptions) ::setenv(name.c_str(), value.c_str(), 1);
        for (const auto& [name, value] : options.environment) ::setenv(name.c_str(), value.c_str(), 1);
        for (const std::string& name : options.unset) ::unsetenv(name.c_str());
#ifdef WAVEDEMO_UNDER_WINE
        // A fresh prefix would offer to download Mono and Gecko.
        ::setenv("WINEPREFIX", winePrefix.c_str(), 1);
        ::setenv("WINEARCH", "win64", 1);
        ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
        if (!std::getenv("WINEDEBUG")) ::setenv("WINEDEBUG", "-all", 1);
        std::vector<char*> argv{const_cast<char*>("wine"), const_cast<char*>(program.c_str())};
#else
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
#endif
        for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
}

ProgramRun::~ProgramRun() {
    endThrottle();
    if (running()) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    std::error_code ignored;
    fs::path base = workFolder.parent_path();
#ifdef WAVEDEMO_UNDER_WINE
    endWinePrefix(winePrefix);
#endif
    if (!keepFolder) fs::permissions(workFolder, fs::perms::owner_all, fs::perm_options::add, ignored);
    if (!keepFolder && !std::getenv("WAVEDEMO_KEEP_GUI_FOLDERS")) fs::remove_all(base, ignored);
}

std::string ProgramRun::run(const std::string& command) {
    return capture("DISPLAY=" + server.name() + " " + commandLimit + command + " 2>/dev/null");
}

std::optional<std::string> ProgramRun::waitForWindow(const std::string& title, std::chrono::milliseconds timeout) {
    std::optional<std::string> shown;
    waitUntil(
        [&] {
            // Windows are created hidden; only a shown one takes clicks.
            std::string id = findWindow(server.name(), title);
            if (!id.empty() && run("xwininfo -id " + id).find("Map State: IsViewable") != std::string::npos) shown = id;
            return shown.has_value() || !running();
        },
        timeout, 100ms);
    return shown;
}

void ProgramRun::click(int x, int y) {
    // No --sync: it waits for a motion that never comes when the pointer is already there. The
    // X server keeps the order of the events, so the next click or key cannot overtake this one.
    run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(768 - y) + " click 1");
}

void ProgramRun::clickScreen(int x, int y) {
    run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

void ProgramRun::keys(const std::vector<std::string>& names) {
    for (const auto& name : names) run("xdotool key --delay 30 " + name);
}

void ProgramRun::keysAtOnce(const std::vector<std::string>& names) {
    std::string command = "xdotool key --delay 0";
    for (const auto& name : names) command += " " + name;
    run(command);
}

void ProgramRun::closeWindow() {
    std::string id = findWindow(server.name(), "Physics demonstration");
    if (id.empty()) return;
    // What a window manager sends when the user closes a window: WM_DELETE_WINDOW.
    Display* display = XOpenDisplay(server.name().c_str());
    if (!display) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(std::stoul(id, nullptr, 16));
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

void ProgramRun::minimiseWindow() {
    const std::string id = findWindow(server.name(), "Physics demonstration");
    if (!id.empty()) run("xdotool windowminimize " + id);
}

void ProgramRun::restoreWindow() {
    // Mapping an iconified window asks the window manager to show it again.
    const std::string id = findWindow(server.name(), "Physics demonstration");
    if (!id.empty()) run("xdotool windowmap " + id + " windowraise " + id);
}

bool ProgramRun::active() {
    const std::string id = findWindow(server.name(), "Physics demonstration");
    return !id.empty() && run("xprop -root _NET_ACTIVE_WINDOW").find("window id # " + id + "\n") != std::string::npos;
}

void ProgramRun::destroyWindow() {
    const std::string id = findWindow(server.name(), "Physics demonstration");
    if (id.empty()) return;
    Display* display = XOpenDisplay(server.name().c_str());
    if (!display) return;
    XDestroyWindow(display, static_cast<Window>(std::stoul(id, nullptr, 16)));
    XSync(display, False);
    XCloseDisplay(display);
}

ProgramRun::BoxOutcome ProgramRun::dismissMessageBox(const std::string& title, std::chrono::milliseconds timeout) {
    const std::string box = "the \"" + title + "\" message box";
    // Every message also goes to standard error, with a second line where no box could be shown.
    std::optional<std::string> id;
    BoxLines lines;
    waitUntil(
        [&] {
            lines = boxLines(output, title);
            if (!lines.notShown.empty() || !running()) return true;
            std::string found = findWindow(server.name(), title);
            if (!found.empty() && run("xwininfo -id " + found).find("Map State: IsViewable") != std::string::npos)
                id = found;
            return id.has_value();
        },
        timeout, 100ms);
    if (!id) {
        lines = boxLines(output, title);
        if (!lines.notShown.empty())
            return {false, "waited for " + box + ", but none could be shown: the program wrote \"" +
                               lines.notShown.front() +
                               "\" (SDL's X11 message boxes need the X core fonts, package xfonts-base)"};
        const std::string said =
            lines.opened.empty() ? std::string("nothing about it") : "\"" + lines.opened.front() + "\"";
        if (!running())
            return {false, "waited for " + box + ", but the program ended with status " +
                               std::to_string(status.value_or(-1)) + " showing none; it wrote " + said};
        return {false, "waited " + std::to_string(timeout.count()) + " ms for " + box +
                           ", but none was shown; the program wrote " + said};
    }
    // A new line for this title means the box was answered and the next one has opened.
    const std::size_t opened = lines.opened.size();
    bool dismissed = false;
    waitUntil(
        [&] {
            // There is no window manager: give the box the focus ourselves, then press its default
            // button; again while it stays, since a box under load may not take keys at once.
            run("xdotool windowfocus " + *id + " key Return");
            dismissed = waitUntil(
                [&] {
                    return findWindow(server.name(), title) != *id || boxLines(output, title).opened.size() > opened;
                },
                2s);
            return dismissed || !running();
        },
        timeout, 0ms);
    if (dismissed) return {true, {}};
    return {false, box + " was shown but did not close on its OK button"};
}

std::string ProgramRun::programOutput() {
    std::ifstream in(output);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
#ifdef WAVEDEMO_UNDER_WINE
    // A Windows program's text ends its lines with CR LF.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
#endif
    return text;
}

std::string ProgramRun::windowGeometry(const std::string& title) {
    std::string id = findWindow(server.name(), title);
    if (id.empty()) return {};
    return run("xwininfo -id " + id);
}

std::string ProgramRun::windowProperties(const std::string& title, const std::string& properties) {
    std::string id = findWindow(server.name(), title);
    if (id.empty()) return {};
    return run("xprop -id " + id + " " + properties);
}

Screenshot ProgramRun::waitForScreen(const std::function<bool(const Screenshot&)>& shows,
                                     std::chrono::milliseconds timeout) {
    Screenshot shot;
    waitUntil(
        [&] {
            shot = screenshot();
            return shot.width > 0 && shows(shot);
        },
        timeout, 100ms);
    return shot;
}

Screenshot ProgramRun::screenshot() { return screenshotOf(server.name()); }

Screenshot screenshotOf(const std::string& display) {
    Screenshot shot;
    std::string data = capture(commandLimit + "xwd -root -silent -display " + display + " | " + commandLimit +
                               "convert xwd:- ppm:- 2>/dev/null");
    // P6 header: magic, width, height, maximum value, each followed by white space.
    size_t pos = 0;
    auto token = [&]() {
        for (;;) {
            while (pos < data.size() && std::isspace(static_cast<unsigned char>(data[pos]))) ++pos;
            if (pos >= data.size() || data[pos] != '#') break;
            while (pos < data.size() && data[pos] != '\n') ++pos; // a comment
        }
        size_t start = pos;
        while (pos < data.size() && !std::isspace(static_cast<unsigned char>(data[pos]))) ++pos;
        return data.substr(start, pos - start);
    };
    if (token() != "P6") return shot;
    int w = std::atoi(token().c_str());
    int h = std::atoi(token().c_str());
    token();
    ++pos;
    size_t bytes = static_cast<size_t>(w) * h * 3;
    if (w <= 0 || h <= 0 || data.size() < pos + bytes) return shot;
    shot.width = w;
    shot.height = h;
    shot.rgb.assign(data.begin() + static_cast<std::ptrdiff_t>(pos),
                    data.begin() + static_cast<std::ptrdiff_t>(pos + bytes));
    return shot;
}

bool ProgramRun::running() {
    std::lock_guard<std::mutex> guard(signalling);
    if (status || pid <= 0) return false;
    int raw = 0;
    pid_t r = ::waitpid(pid, &raw, WNOHANG);
    if (r == 0) return true;
    if (r == pid) status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return false;
}

std::optional<int> ProgramRun::waitForExit(std::chrono::milliseconds timeout) {
    endThrottle();
    waitUntil([&] { return !running(); }, timeout);
    return status;
}

void ProgramRun::throttle(double share) {
    endThrottle();
    {
        std::lock_guard<std::mutex> guard(signalling);
        if (status || pid <= 0) return;
        throttling = true;
    }
    throttler = std::thread([this, share] {
        // Runs of a few milliseconds; each rest is as long as the run before it took in fact, not as planned, so a
        // late wake of this thread on a busy machine lengthens the rest after it instead of the program's share.
        const auto run = 5ms;
        const double restPerRun = (1.0 - share) / share;
        std::unique_lock<std::mutex> guard(signalling);
        const auto ended = [&] { return !throttling || status.has_value(); };
        for (;;) {
            const auto started = std::chrono::steady_clock::now();
            if (throttleChanged.wait_for(guard, run, ended)) break;
            ::kill(pid, SIGSTOP);
            const auto ran = std::chrono::steady_clock::now() - started;
            if (throttleChanged.wait_for(guard, ran * restPerRun, ended)) break;
            ::kill(pid, SIGCONT);
        }
        if (!status) ::kill(pid, SIGCONT);
    });
}

void ProgramRun::endThrottle() {
    {
        std::lock_guard<std::mutex> guard(signalling);
        throttling = false;
    }
    throttleChanged.notify_all();
    if (throttler.joinable()) throttler.join();
}

void ProgramRun::terminate(int signal) {
    if (running()) ::kill(pid, signal);
}

std::optional<long> ProgramRun::peakResidentKiB() {
    if (!running()) return std::nullopt;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return std::nullopt;
}

const char* workFolderName() { return kWorkFolder; }

bool ProgramRun::waitForMenu(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (!waitForWindow("Physics demonstration", timeout)) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return showsMenu(waitForScreen(showsMenu, std::max(left, std::chrono::milliseconds(0))));
}

} // namespace wd::gui
