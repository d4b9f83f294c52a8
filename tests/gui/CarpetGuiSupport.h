// What the carpet screens' GUI tests share: carpet files read byte by byte, the stored Talbot carpet, where a
// diffraction carpet is marked, the screenshot in OpenGL's pixel rows, read-outs drawn offscreen to compare
// with it, and waiting by polling.
#pragma once

#include "optics/CarpetFile.h"
#include "optics/CarpetRecord.h"
#include "scene/ControlSetup.h"
#include "tests/gui/GuiHarness.h"
#include "tests/gui/ScreenProbes.h"
#include "tests/support/ControlInk.h"
#include "tests/support/OffscreenContext.h"
#include "tests/support/TestFonts.h"
#include "widgets/MeasuredValue.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace wd::gui {

inline constexpr std::size_t recordBytes = kRowRecordBytes;
// Offsets of a record's fields.
inline constexpr std::size_t wavelengthAt = record::kWavelength;
inline constexpr std::size_t distanceAt = record::kDistance;
inline constexpr std::size_t sampleCountAt = record::kSampleCount;
inline constexpr std::size_t slitWidthAt = record::kSlitWidth;
inline constexpr std::size_t periodAt = record::kGratingPeriod;

using Bytes = std::vector<std::uint8_t>;

inline Bytes readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The carpet file once no save is under way: it has stayed the same for half a second and no save holds its lock
// (kLockMarker beside it), so that a save asked for a moment ago, slowed with the program, has been made.
inline Bytes settledCarpet(const std::filesystem::path& file) {
    std::string lockName = ".";
    lockName += file.filename().string();
    lockName += kLockMarker;
    const std::filesystem::path lock = file.parent_path() / lockName;
    Bytes last = readBytes(file);
    int unchanged = 0;
    waitUntil(
        [&] {
            Bytes now = readBytes(file);
            unchanged = now == last && !std::filesystem::exists(lock) ? unchanged + 1 : 0;
            last = std::move(now);
            return unchanged >= 10;
        },
        std::chrono::seconds(10), std::chrono::milliseconds(50));
    return last;
}

// The share of the time the carpet tests let the program run while the Talbot carpet grows (ProgramRun::throttle),
// as on a machine twenty times slower: at full speed a fast machine computes a row in 2.5 ms, and the rest of the
// carpet before a test has taken the few screenshots it looks at the carpet with.
inline constexpr double kGrowingCarpetShare = 0.05;

inline std::uint32_t countOf(const Bytes& file) {
    if (file.size() < 4) return 0;
    return file[0] | file[1] << 8 | file[2] << 16 | static_cast<std::uint32_t>(file[3]) << 24;
}

// A real field of record i.
inline double fieldOf(const Bytes& file, std::uint32_t record, std::size_t offset) {
    std::uint64_t bits = 0;
    for (int b = 7; b >= 0; --b) bits = bits << 8 | file[carpetFileBytes(record) + offset + b];
    return std::bit_cast<double>(bits);
}

// The first rows of a carpet file: its count becomes rows, the records after them are cut off.
inline Bytes firstRows(const Bytes& file, std::uint32_t rows) {
    Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(carpetFileBytes(rows)));
    for (int b = 0; b < 4; ++b) cut[b] = static_cast<std::uint8_t>(rows >> (8 * b));
    return cut;
}

// The program's full Talbot carpet, computed by the companion tool when the tests are built.
inline const Bytes& fullTalbotCarpet() {
    static const Bytes carpet = readBytes(WAVEDEMO_FULL_TALBOT_CARPET);
    return carpet;
}

// Screenshot pixels by OpenGL's pixel rows: row 0 at the bottom, as the program draws them.
struct GlPixels {
    const Screenshot& shot;
    Screenshot::Pixel at(int x, int y) const { return shot.at(x, y + 1); }
};

// Pixels of the rectangle (inclusive, OpenGL rows) that match.
template <class Matches>
int countWhere(const Screenshot& shot, int x0, int y0, int x1, int y1, Matches matches) {
    const GlPixels gl{shot};
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += matches(gl.at(x, y)) ? 1 : 0;
    return n;
}

inline bool lit(const Screenshot::Pixel& p) { return p.r > 20 || p.g > 20 || p.b > 20; }

// Runs of pixels along an OpenGL pixel row that match.
template <class Matches>
int runsAlong(const Screenshot& shot, int y, int x0, int x1, Matches matches) {
    const GlPixels gl{shot};
    int runs = 0;
    bool inside = false;
    for (int x = x0; x <= x1; ++x) {
        const bool on = matches(gl.at(x, y));
        runs += on && !inside ? 1 : 0;
        inside = on;
    }
    return runs;
}

// Where the staged carpet is marked, worked out from its own rows: for m = 1, 2, 3 the first row over which
// the slit spans at most m Fresnel zones, F = 2 (sqrt(z^2 + w^2/4) - z) / lambda, and the first with at most
// 0.3 (in single precision), where Fraunhofer diffraction begins.
struct StagedMarks {
    std::array<int, 3> zoneRow{-1, -1, -1};
    int fraunhoferRow = -1;
};
inline StagedMarks marksOf(const Bytes& file) {
    StagedMarks marks;
    for (std::uint32_t i = 0; i < countOf(file); ++i) {
        const double z = fieldOf(file, i, distanceAt), w = fieldOf(file, i, slitWidthAt);
        const double f = 2 * (std::sqrt(z * z + w * w / 4) - z) / fieldOf(file, i, wavelengthAt);
        for (int m = 1; m <= 3; ++m)
            if (marks.zoneRow[m - 1] < 0 && f <= m) marks.zoneRow[m - 1] = static_cast<int>(i);
        if (marks.fraunhoferRow < 0 && f <= static_cast<double>(0.3f)) marks.fraunhoferRow = static_cast<int>(i);
    }
    return marks;
}

// Half of the zone red (0.8, 0.1, 0.1) over the carpet, whose light of 550 nm has no blue.
inline bool zoneLine(const Screenshot::Pixel& p) { return p.b >= 10 && p.b <= 15 && p.r >= 95; }

// Pixels along the progress bar in its grey: clear of the texts above it, all 512 of them when it is full.
inline int barFill(const Screenshot& shot) {
    return countWhere(shot, 0, 5, 511, 5, [](const Screenshot::Pixel& p) {
        return std::abs(p.r - 128) <= 2 && std::abs(p.g - 128) <= 2 && std::abs(p.b - 128) <= 2;
    });
}

// Pixels of the progress bar's rectangle (0, 0, 512 x 10) that are neither its grey nor the black beside it:
// ink of a text drawn over the bar.
inline int inkOnTheBar(const Screenshot& shot) {
    return countWhere(shot, 0, 0, 511, 9, [](const Screenshot::Pixel& p) {
        const bool black = p.r <= 8 && p.g <= 8 && p.b <= 8;
        const bool grey = std::abs(p.r - 128) <= 8 && std::abs(p.g - 128) <= 8 && std::abs(p.b - 128) <= 8;
        return !black && !grey;
    });
}

// Read-outs drawn as the carpet screens draw them, offscreen in the program's font, for comparing with a
// screenshot: the texts the audience should read there.
class ReadOutDrawer {
public:
    ReadOutDrawer() : font(test::testFont(24)) {}
    bool ready() { return gl.ready() && font != nullptr; }

    // Pixels where the screenshot's number and unit differ from those of a read-out at (x, y) with the
    // caption, anchor and decimals given, holding value.
    int mismatches(const Screenshot& shot, double x, double y, Anchor anchor, const std::wstring& caption,
                   std::uint32_t precision, double value) {
        glViewport(0, 0, 1024, 768);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 1024, 0, 768, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        MeasuredValue readOut(x, y, anchor, Anchor::Bottom);
        setUpReadOut(readOut, *font, caption, precision, white);
        return test::readOutMismatches(GlPixels{shot}, readOut, value);
    }

private:
    test::OffscreenContext gl;
    FontCell* font;
};

// Where a carpet is drawn: 800 pixels from x0, carpet row i on OpenGL pixel row 80 + i.
struct CarpetBox {
    const char* name;
    int x0;
    // Rows from here on are checked for being drawn: the Talbot grating's white lies over the first two.
    std::uint32_t firstDrawnRow;
};
inline const CarpetBox talbotBox{"Talbot", 0, 2};
inline const CarpetBox diffractionBox{"diffraction", 100, 0};

// Pixels of a carpet row in the carpet's light of 550 nm (it has no blue; the overlay's greys, reds and
// whites all have some), and those in its full light, as a row with every sample at 1 is drawn.
inline int carpetPixels(const Screenshot& shot, const CarpetBox& box, std::uint32_t row) {
    const int y = 80 + static_cast<int>(row);
    return countWhere(shot, box.x0, y, box.x0 + 799, y,
                      [](const Screenshot::Pixel& p) { return p.g > 20 && p.b < 10 && p.r < p.g; });
}
inline bool inFullLight(const Screenshot& shot, const CarpetBox& box, std::uint32_t row) {
    const int y = 80 + static_cast<int>(row);
    return countWhere(shot, box.x0, y, box.x0 + 799, y, test::ColourNear{145, 255, 0, 8}) > 700;
}
inline bool drawn(const Screenshot& shot, const CarpetBox& box, std::uint32_t row) {
    return carpetPixels(shot, box, row) >= 20;
}

// A demonstration is drawn: black where the menu has its background.
inline bool showsDemonstration(const Screenshot& shot) {
    return countWhere(shot, 300, 420, 340, 440, [](const Screenshot::Pixel& p) { return p.b < 100; }) > 700;
}

// Clicks the button once the menu is drawn and waits until the screen it opens is drawn; false if either
// never happens. The waits allow for a program throttled to kGrowingCarpetShare under a sanitizer, whose first frame
// of a carpet may take seconds.
inline bool enterFromMenu(ProgramRun& run, Point button) {
    if (!waitUntil([&] { return showsMenu(run.screenshot()); })) return false;
    clickOn(run, button);
    return waitUntil([&] { return showsDemonstration(run.screenshot()); });
}

// Back to the menu, and until it is drawn.
inline bool backToMenu(ProgramRun& run) {
    if (!waitUntil([&] { return showsDemonstration(run.screenshot()); })) return false;
    clickOn(run, menuOnButton);
    return waitUntil([&] { return showsMenu(run.screenshot()); });
}

} // namespace wd::gui
