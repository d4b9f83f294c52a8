// The companion tool on spoilt carpet files: what it says, what it draws and what it writes, and how much
// memory it takes for it.
#include "optics/CarpetFile.h"
#include "tests/support/CarpetRows.h"
#include "tests/support/FaultyCarpets.h"
#include "tests/support/PngPixels.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace wd {
namespace {

namespace fs = std::filesystem;
using test::CarpetBytes;
using test::CarpetFault;
using test::kFaultRow;
using test::kMemoryLimitKiB;
using test::kSpoiltRows;

const std::string kTool = std::string(WAVEDEMO_RUN_DIR) + "/wavecarpet";

CarpetBytes bytesOf(const fs::path& file) {
    // A file that cannot be opened reads as no bytes, so a missing file shows up in the callers'
    // comparisons and not here.
    std::ifstream in(file, std::ios::binary);
    return CarpetBytes(std::istreambuf_iterator<char>(in), {});
}

void put(const fs::path& file, const CarpetBytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct ToolRun {
    // It stays -1 when the fork fails; 126 means the output file could not be opened and 127 that
    // the tool could not be started.
    int status = -1;    // exit status, 128 + n for signal n, 124 when stopped after the time limit
    long peakKiB = 0;   // the largest resident size it reached
    std::string output; // standard output and error
};

// Runs the tool with the arguments and waits for it (60 s at most), measuring its peak resident size.
ToolRun runTool(const std::vector<std::string>& arguments, const fs::path& outputFile) {
    ToolRun result;
    const pid_t child = ::fork();
    if (child < 0) return result;
    if (child == 0) {
        // Both streams share this one open file and so one write position, which keeps either from
        // overwriting the other's text. O_CLOEXEC closes only the original descriptor at the exec;
        // the copies made by dup2 do not inherit the flag.
        const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // _exit skips the exit handlers and the unflushed stdio buffers that the child inherited
        // from the test process, which would otherwise run or be printed twice.
        if (out < 0) ::_exit(126);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(kTool.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execv(kTool.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    pid_t ended = 0;
    // With WNOHANG, wait4 gives 0 while the child still runs, which allows a time limit. It also
    // reports the usage of this child alone, so an earlier, larger run cannot raise the peak
    // measured here.
    while ((ended = ::wait4(child, &status, WNOHANG, &usage)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Still 0 means the deadline passed. The second wait blocks until the killed child is reaped,
    // which leaves no zombie and fills in the usage.
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::wait4(child, &status, 0, &usage);
        result.status = 124;
    } else {
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Linux gives ru_maxrss in KiB, the unit of kMemoryLimitKiB, so no conversion is needed.
    result.peakKiB = usage.ru_maxrss;
    std::ifstream in(outputFile);
    result.output.assign(std::istreambuf_iterator<char>(in), {});
    return result;
}

struct Picture {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgb; // top line first
    bool uniformlyLit(std::uint32_t line) const {
        const std::uint8_t* p = rgb.data() + std::size_t{line} * width * 3;
        if (p[0] + p[1] + p[2] == 0) return false;
        for (std::uint32_t x = 1; x < width; ++x)
            if (!std::equal(p, p + 3, p + 3 * x)) return false;
        return true;
    }
};

// The pixels of the picture the tool wrote, decoded by libpng; empty when it is no PNG file.
Picture decodePng(const fs::path& file) {
    test::PngPixels png = test::readPng(file.string());
    Picture picture;
    picture.width = png.width;
    picture.height = png.height;
    picture.rgb = std::move(png.rgb);
    return picture;
}

// A good Talbot carpet: the program's own rows, with made-up samples.
const CarpetBytes& goodTalbotCarpet() {
    static const CarpetBytes carpet = [] {
        // The file is the count field followed by one fixed-size record per row. It is built once
        // and shared by all cases, so a fault has to work on a copy.
        CarpetBytes file(kCountBytes);
        test::setCountField(file, kSpoiltRows);
        RowRecord record;
        for (std::uint32_t i = 0; i < kSpoiltRows; ++i) {
            encodeIntensityRow(test::ownTalbotRow(i), record);
            file.insert(file.end(), record.begin(), record.end());
        }
        return file;
    }();
    return carpet;
}

const CarpetBytes& stagedDiffractionCarpet() {
    static const CarpetBytes carpet = bytesOf(fs::path(WAVEDEMO_RUN_DIR) / "diffraction_carpet.dat");
    return carpet;
}

class SpoiltCarpetFile : public ::testing::TestWithParam<CarpetFault> {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no case runs without its
    // folder.
    void SetUp() override { ASSERT_TRUE(folder.made()); }

    fs::path path(const std::string& name) const { return folder.path() / name; }
    // Each run truncates output.txt, so the text returned belongs to that run alone. The memory
    // limit is checked on every run, also on those that are expected to fail.
    ToolRun run(const std::vector<std::string>& arguments) {
        ToolRun r = runTool(arguments, path("output.txt"));
        peakKiB = std::max(peakKiB, r.peakKiB);
        EXPECT_LT(r.peakKiB, kMemoryLimitKiB)
            << "wavecarpet held " << r.peakKiB / 1024 << " MiB for " << arguments[0] << "\n"
            << r.output;
        return r;
    }
    void TearDown() override { std::printf("peak resident size of wavecarpet: %ld KiB\n", peakKiB); }

    // info and image on a spoilt file of this carpet: both name what stopped the load and how many rows
    // load, and the picture has exactly those rows, the bright ones only where they loaded.
    void expectReadAsFarAsItLoads(const fs::path& file, const char* carpet, std::uint32_t rows,
                                  const std::string& stop) {
        SCOPED_TRACE(std::string("the ") + carpet + " carpet");
        // A load that stops early makes the tool exit with 1 even though it still reports, and
        // draws, the rows before the stop.
        const int status = stop.empty() ? 0 : 1;
        const std::string says = stop.empty() ? std::to_string(rows) + " rows load as the " + carpet + " carpet"
                                              : "as the " + std::string(carpet) + " carpet: " + stop + "; " +
                                                    std::to_string(rows) + " rows load";
        const ToolRun info = run({"info", file.string()});
        EXPECT_EQ(info.status, status) << info.output;
        EXPECT_NE(info.output.find(says), std::string::npos) << "expected \"" << says << "\" in:\n" << info.output;

        // The carpet's name keeps the two pictures apart; with a shared name, the first carpet's
        // picture could break the check that no file exists for the second.
        const fs::path png = path(std::string(carpet) + ".png");
        const ToolRun image = run({"image", file.string(), png.string()});
        if (rows == 0) {
            EXPECT_EQ(image.status, 1) << image.output;
            EXPECT_NE(image.output.find("no rows to draw"), std::string::npos) << image.output;
            EXPECT_FALSE(fs::exists(png));
            return;
        }
        EXPECT_EQ(image.status, status) << image.output;
        const Picture picture = decodePng(png);
        ASSERT_EQ(picture.height, rows) << "lines of the picture";
        EXPECT_EQ(picture.width, 800u);
        // Row 0 is the bottom line.
        for (std::uint32_t i = 0; i < rows; ++i)
            ASSERT_EQ(picture.uniformlyLit(rows - 1 - i), i >= kFaultRow)
                << "row " << i << ": expected " << (i >= kFaultRow ? "a line of full light" : "a carpet row");
    }

    test::TemporaryFolder folder;
    long peakKiB = 0;
};

TEST_P(SpoiltCarpetFile, IsReadAsFarAsItIsWholeAndATalbotCarpetIsExtendedOnlyWhereNoRowIsLost) {
    const CarpetFault& fault = GetParam();
    const fs::path talbot = path("talbot_carpet.dat"), diffraction = path("diffraction_carpet.dat");
    ASSERT_EQ(test::countField(stagedDiffractionCarpet()), 600u);
    const CarpetBytes talbotFile = fault.make(goodTalbotCarpet());
    const CarpetBytes diffractionFile = fault.make(stagedDiffractionCarpet());
    put(talbot, talbotFile);
    put(diffraction, diffractionFile);

    // A fatal check inside the helper ends only that call, so the second carpet and the extension
    // are still tested after a failure in the first.
    expectReadAsFarAsItLoads(talbot, "Talbot", fault.talbotRows, fault.talbotStop);
    expectReadAsFarAsItLoads(diffraction, "diffraction", fault.diffractionRows, fault.diffractionStop);
    EXPECT_TRUE(bytesOf(diffraction) == diffractionFile) << "reading changed the file";

    // Extending the Talbot carpet past every row the file holds.
    const std::uint32_t wanted = fault.talbotRowsGrown();
    const ToolRun extend = run({"talbot", talbot.string(), "--rows", std::to_string(wanted), "--threads", "2"});
    const CarpetBytes after = bytesOf(talbot);
    // A refusal must leave the file byte for byte as it was, including the spoilt part.
    if (!fault.talbotReplaced) {
        EXPECT_EQ(extend.status, 1) << extend.output;
        EXPECT_NE(extend.output.find(fault.talbotStop + "; refusing to extend it"), std::string::npos) << extend.output;
        EXPECT_TRUE(after == talbotFile) << "the file changed: " << after.size() << " bytes now";
        return;
    }
    EXPECT_EQ(extend.status, 0) << extend.output;
    if (!fault.talbotStop.empty()) {
        EXPECT_NE(
            extend.output.find("keeping the first " + std::to_string(fault.talbotRows) + " rows; " + fault.talbotStop),
            std::string::npos)
            << extend.output;
    }
    // The exact size also rules out spoilt bytes left behind the last row. Being fatal, it guards
    // the comparison of kept rows below, which reads from the new file without a bounds check.
    ASSERT_EQ(after.size(), kCountBytes + kRowRecordBytes * wanted) << "a whole carpet of " << wanted << " rows";
    std::uint32_t count = 0;
    auto table = std::make_unique<CarpetTable>();
    // The program's own loader judges the result, independently of what the tool printed.
    const CarpetLoad load = loadCarpet(talbot.string(), CarpetKind::Talbot, count, *table);
    EXPECT_TRUE(load.complete()) << carpetLoadText(load);
    EXPECT_EQ(count, wanted);
    const auto kept = static_cast<std::ptrdiff_t>(kCountBytes + kRowRecordBytes * fault.talbotRows);
    // The comparison starts after the count field, because that number changes as the carpet
    // grows. Where no row loaded, the range is empty and the check passes.
    EXPECT_TRUE(std::equal(talbotFile.begin() + kCountBytes, talbotFile.begin() + kept, after.begin() + kCountBytes))
        << "the " << fault.talbotRows << " rows that loaded are kept as they were";
}

// The fault's name becomes part of the test's name, so it has to be unique and hold only
// characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Faults, SpoiltCarpetFile, ::testing::ValuesIn(test::carpetFaults()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace wd
