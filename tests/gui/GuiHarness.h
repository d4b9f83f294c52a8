// Runs the real programs in a private X server and drives them as a lecturer would.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wd::gui {

// A private Xvfb of 1024 x 768 pixels, started for one test and stopped with it.
class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool running() const { return pid > 0 && !display.empty(); }
    const std::string& name() const { return display; } // ":N"

private:
    pid_t pid = -1;
    std::string display;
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
    // Pixels in the rectangle whose colour is within tolerance of (r, g, b).
    int count(int x0, int y0, int x1, int y1, Pixel colour, int tolerance = 8) const;
    // Pixels in the rectangle whose colour differs from the given background by more than the tolerance.
    int countDifferent(int x0, int y0, int x1, int y1, Pixel background, int tolerance = 24) const;
    bool savePng(const std::filesystem::path& path) const;
};

struct RunOptions {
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
                                             std::chrono::milliseconds timeout = std::chrono::seconds(20));
    bool waitForMainWindow() { return waitForWindow("Physics demonstration").has_value(); }

    // A left click at a point of the drawing space (origin lower left).
    void click(int x, int y);
    // Key names as xdotool knows them: "1", "period", "Return", "BackSpace", "Left", ...
    void keys(const std::vector<std::string>& names);
    // Sends the window system's close gesture to the main window.
    void closeWindow();
    // Finds a message box by its title and presses its OK button.
    bool dismissMessageBox(const std::string& title, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    std::string windowGeometry(const std::string& title);
    // What the program wrote to its standard output and error so far.
    std::string programOutput();

    // Waits a little for the next frames to be drawn, then captures the display.
    Screenshot screenshot(std::chrono::milliseconds settle = std::chrono::milliseconds(400));

    // The exit status, or nothing if the program is still running after the timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(15));
    bool running();
    void terminate(int signal);

private:
    std::string run(const std::string& command);

    XServer& server;
    std::filesystem::path workFolder;
    std::filesystem::path output;
    pid_t pid = -1;
    std::optional<int> status;
    bool keepFolder = false; // the folder belongs to an earlier run
};

// The folder the build fills with the programs and their files.
std::filesystem::path runFolder();

} // namespace wd::gui
