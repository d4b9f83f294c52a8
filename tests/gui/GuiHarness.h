// Runs the real programs in a private X server and drives them as a lecturer would. Built with WAVEDEMO_UNDER_WINE,
// the programs are the Windows edition's, each run under Wine in a prefix of its own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace wd::gui {

// Polls the condition until it holds or the timeout has passed; true when it held.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(30),
               std::chrono::milliseconds every = std::chrono::milliseconds(50));

// The two outputs of a desktop that spans a laptop's panel and a projector beside it: "DUMMY0" at the desktop's
// origin and "DUMMY1" to its right, each at the size given and each offering every mode that is named.
struct TwoOutputs {
    std::string left = "1920x1080";
    std::string right = "1920x1080";
    std::vector<std::string> rightModes = {"1920x1080", "1024x768"};
};

// A private X server started for one test and stopped with it, on a display number that no other server holds.
// By default Xvfb of 1024 x 768 pixels, or of the size given, which offers its screen's size as the only display
// mode. With TwoOutputs, Xorg with its dummy video driver, whose outputs xrandr arranges and switches as a real
// graphics card's; only root can start it here, and where it or a tool it needs is missing, unavailable() says
// so (a test then skips, naming it).
class XServer {
public:
    XServer();
    XServer(int width, int height);
    explicit XServer(const TwoOutputs& outputs);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool running() const { return pid > 0 && !display.empty(); }
    const std::string& name() const { return display; } // ":N"
    // Why a server of this kind cannot run on this machine; empty where it can (it may still have failed to start,
    // and why() then tells what happened).
    const std::string& unavailable() const { return missing; }
    const std::string& why() const { return failure; }

    // Runs a command with DISPLAY naming this server, cut off after 30 s; true when it ended with status 0.
    bool command(const std::string& line);
    // What xrandr says of the desktop: the screen's size, and each connected output's mode and place, its current
    // mode's line included.
    std::string layout();

private:
    void start(const std::string& program, const std::vector<std::string>& arguments);

    pid_t pid = -1;
    std::string display;
    std::filesystem::path folder; // the configuration and log of Xorg
    std::string missing;
    std::string failure;
};

// The desktops a test can start on a private X server.
enum class Desktop {
    Xfce,    // xfwm4 with xfce4-panel and its panel along the top, on a session bus of their own (dbus-launch)
    Openbox, // openbox alone
};

// A window manager, with its panel where the desktop has one, started on the server for one test and stopped with
// it. Its settings live in a home folder of its own, so that runs in parallel and the user's desktop do not meet.
class WindowManager {
public:
    WindowManager(XServer& server, Desktop desktop);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Waits until the window manager has taken the display (it names its check window on the root window) and,
    // where the desktop has a panel, the panel keeps its strip of the display and is drawn there. False when
    // that has not happened in time, and why() says what was missing.
    bool waitUntilReady(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    const std::string& why() const { return missing; }
    // The height of the strip along the top of the display that the panel keeps; 0 without a panel.
    int panelHeight() const { return topStrip; }

private:
    XServer& server;
    Desktop desktop;
    std::filesystem::path home;
    pid_t pid = -1;
    int keepAlive = -1; // the session's standard input: closing it ends the session bus
    int topStrip = 0;
    std::string missing;
};

// A screenshot of the whole display.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // top row first

    struct Pixel {
        int r, g, b;
    };
    // (x, y) in the program's drawing space: origin at the lower left, y upwards.
    Pixel at(int x, int y) const;
    // The pixels of a rectangle of the display, from its top left corner (y downwards), as a screenshot of their own.
    Screenshot part(int left, int top, int partWidth, int partHeight) const;
    // Pixels in the rectangle whose colour is within tolerance of (r, g, b).
    int count(int x0, int y0, int x1, int y1, Pixel colour, int tolerance = 8) const;
    // Pixels in the rectangle whose colour differs from the given background by more than the tolerance.
    int countDifferent(int x0, int y0, int x1, int y1, Pixel background, int tolerance = 24) const;
    bool savePng(const std::filesystem::path& path) const;
};

// Captures the whole of the display (":N") as it is now; an empty screenshot where that fails.
Screenshot screenshotOf(const std::string& display);

// The main menu is drawn: its blue-grey background between the buttons and the year at its foot.
bool showsMenu(const Screenshot& shot);

struct RunOptions {
    // A program of the run folder; under Wine, a name with a drive (C:\...) is run as it is, not from the folder.
    std::string program = "wavedemo_en";
    bool asOrdinaryUser = false; // drop root to "nobody" for the run
    bool writeProtected = false; // the working folder cannot be written
    // Files to remove from or replace in the fresh copy of the run folder before the start.
    std::vector<std::string> remove;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> replace;
    // Run again in the folder of an earlier run instead of a fresh copy.
    std::filesystem::path reuseFolder;
    // Start against this display instead of the server's (for example one that does not exist).
    std::string display;
    // Variables set in the program's environment, as name and value.
    std::vector<std::pair<std::string, std::string>> environment;
    // Variables removed from the program's environment (DISPLAY among them, which is set otherwise).
    std::vector<std::string> unset;
    // The program's arguments.
    std::vector<std::string> arguments;
};

// One start of a program in a fresh copy of the run folder.
class ProgramRun {
public:
    ProgramRun(XServer& server, RunOptions options = {});
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    const std::filesystem::path& folder() const { return workFolder; }

    // Waits until a window with exactly this title is mapped; returns its X id.
    std::optional<std::string> waitForWindow(const std::string& title,
                                             std::chrono::milliseconds timeout = std::chrono::seconds(30));
    bool waitForMainWindow() { return waitForWindow("Physics demonstration").has_value(); }
    // Waits for the main window and then until the menu is drawn, so that a click reaches a scene that
    // has loaded its fonts, pictures and carpets.
    bool waitForMenu(std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // A left click at a point of the drawing space (origin lower left) of a 1024 x 768 display. It is queued
    // for the program like a real one; wait for what it changes, not for a time.
    void click(int x, int y);
    // A left click at a pixel of the display, counted from its top left with y downwards, as on any display.
    void clickScreen(int x, int y);
    // Key names as xdotool knows them: "1", "period", "Return", "BackSpace", "Left", ...
    void keys(const std::vector<std::string>& names);
    // The same keys in one burst, without a pause between them, as a fast typist strikes them.
    void keysAtOnce(const std::vector<std::string>& names);
    // Sends the window system's close gesture to the main window.
    void closeWindow();
    // Asks the window manager to minimise the main window (as a task bar does), and to show it again.
    void minimiseWindow();
    void restoreWindow();
    // Whether the window manager names the main window as the one that has the focus (_NET_ACTIVE_WINDOW).
    bool active();
    // Destroys the main window from another connection, as a misbehaving program may: the program's next requests
    // on it meet X protocol errors.
    void destroyWindow();

    struct BoxOutcome {
        bool dismissed = false;
        std::string why; // when not dismissed: which box was awaited and what happened instead
    };
    // Finds a message box by its title and presses its OK button.
    BoxOutcome dismissMessageBox(const std::string& title,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(30));
    std::string windowGeometry(const std::string& title);
    // What xprop says of the named properties of the window with this title; empty where there is no such window.
    std::string windowProperties(const std::string& title, const std::string& properties);
    // What the program wrote to its standard output and error so far.
    std::string programOutput();

    // Captures the display as it is now.
    Screenshot screenshot();
    // Captures the display until it shows what the test waits for, or the timeout has passed;
    // returns the last capture either way, so the test's checks report what was seen.
    Screenshot waitForScreen(const std::function<bool(const Screenshot&)>& shows,
                             std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // The exit status, or nothing if the program is still running after the timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    bool running();
    void terminate(int signal);
    // From now until it ends, the program runs in at most this share of the time, in runs of a few milliseconds, as
    // on a machine that many times slower: the test stops it (SIGSTOP) and lets it go on (SIGCONT). A carpet then
    // grows slower than the test's clicks and screenshots come, however fast the machine. A signal sent meanwhile
    // acts as on a running program (SIGKILL at once, others once it goes on); waitForExit lets it run at full speed
    // again.
    void throttle(double share);
    // The largest resident size the running program has reached so far (VmHWM), in KiB; nothing once it
    // has ended.
    std::optional<long> peakResidentKiB();
    // The process id of the program while it runs (−1 before its start).
    pid_t processId() const { return pid; }

private:
    std::string run(const std::string& command);
    // Ends the throttle, if any, leaving the program running.
    void endThrottle();

    XServer& server;
    std::filesystem::path workFolder;
    std::filesystem::path output;
    pid_t pid = -1;
    std::optional<int> status;
    bool keepFolder = false;          // the folder belongs to an earlier run
    std::filesystem::path winePrefix; // under Wine: the run's own prefix, beside its folder
    // Held while the throttle signals the program and while the program is reaped, so that no signal reaches a
    // process that took its id over.
    std::mutex signalling;
    std::condition_variable throttleChanged;
    bool throttling = false;
    std::thread throttler;
};

#ifdef WAVEDEMO_UNDER_WINE
// A Wine prefix of its own for a run, made beside its folder of links to the build's template prefix (its registry
// copied); false when it could not be made. Ending it ends its wineserver and everything still running there.
bool makeWinePrefix(const std::filesystem::path& prefix);
void endWinePrefix(const std::filesystem::path& prefix);
// Runs a Windows command under Wine in the prefix without a display, to its end or for at most a minute; its exit
// status as Wine hands it on, -1 when it did not end by itself. Its output and errors go to `output` when given.
int runUnderWine(const std::filesystem::path& prefix, const std::vector<std::string>& command,
                 std::string* output = nullptr);
#endif

// The folder the build fills with the programs and their files.
std::filesystem::path runFolder();
// The name of the folder each run's copy of it gets: "run"; for the Windows edition under Wine a name in Cyrillic, as
// a user's folder under C:\Users\Иван has.
const char* workFolderName();

} // namespace wd::gui
