// wavecarpet: prepares, inspects and pictures the carpet files of the demonstration.
#include "BuildVersion.h"
#include "optics/CarpetFile.h"
#include "optics/PhasorSum.h"
#include "optics/RowComputation.h"
#include "platform/Processors.h"
#include "platform/ProgramName.h"
#include "platform/StopRequests.h"
#include "platform/Utf8Path.h"
#include "tools/wavecarpet/CarpetComputation.h"
#include "tools/wavecarpet/CarpetPlan.h"
#include "tools/wavecarpet/CommandLine.h"
#include "tools/wavecarpet/PngImage.h"
#include "tools/wavecarpet/ProgressMeter.h"
#include "tools/wavecarpet/RowSetUp.h"
#include "tools/wavecarpet/SpeedComparison.h"
#include "widgets/LightColour.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace wd {
namespace {

constexpr int kFailure = 1;
constexpr int kUsage = 2;
// Offline saves replace the whole file, so they are spaced out; the last one ends every run.
constexpr double kSaveInterval = 1.0;

int usage(const std::string& problem) {
    std::fprintf(stderr, "wavecarpet: %s\nTry 'wavecarpet --help' for more information.\n", problem.c_str());
    return kUsage;
}

// Informational lines on standard error, which --quiet leaves out; errors and warnings always show.
bool quiet = false;

[[gnu::format(printf, 1, 2)]] void note(const char* format, ...) {
    if (quiet) return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}

// The request that asked the tool to stop (SIGINT, SIGTERM, or Ctrl-C at a Windows console), or 0; set once the
// computing commands catch them, read by the computation.
const std::atomic<int> noStopRequest{0};
const std::atomic<int>* stopRequest = &noStopRequest;

// A stop request lets the tool save what is done instead of ending it at once.
void catchStops() { stopRequest = &catchStopRequests(); }

using Options = CommandLine;

CarpetKind judgedAs(const std::string& file, const Options& options) {
    if (options.as) return *options.as;
    const std::string base = utf8Of(pathFromUtf8(file).filename());
    return base.find("diffraction") != std::string::npos ? CarpetKind::Diffraction : CarpetKind::Talbot;
}

const char* carpetName(CarpetKind kind) { return kind == CarpetKind::Talbot ? "Talbot" : "diffraction"; }

void reportSpeed(const CalculationJob& job) {
    const unsigned samples = 3;
    const SpeedComparison speed = compareSpeed(job, samples);
    note("kernel %s: %.2f ns per source-sample pair; literal 11-node Simpson: %.1f ns "
         "(%u samples of %u sources, one core): %.0fx faster\n",
         phasorKernelTarget(), speed.fastNsPerPair, speed.literalNsPerPair, samples, job.slitCount * job.pointsPerSlit,
         speed.speedUp());
}

double pairsOf(const CalculationJob& job) {
    if (inSlitPlane(job.distance, job.wavelength)) return 0.0;
    return double(computedSampleCount(job.sampleCount)) * job.slitCount * job.pointsPerSlit;
}

void reportFailure(const std::string& file, const char* doing, const std::string& why) {
    std::fprintf(stderr, "wavecarpet: cannot %s %s: %s\n", doing, file.c_str(), why.c_str());
}

// Whether the file may be replaced by this carpet: missing, empty or a carpet file of the kind. Otherwise
// says why not, naming the file.
bool mayReplace(const std::string& file, CarpetKind kind) {
    const CarpetSave target = checkCarpetTarget(file, kind);
    if (target.saved()) return true;
    if (target.status == SaveStatus::NotACarpet)
        std::fprintf(stderr, "wavecarpet: %s: not a %s carpet file: %s; refusing to %s it\n", file.c_str(),
                     carpetName(kind), target.detail.c_str(), kind == CarpetKind::Talbot ? "extend" : "replace");
    else
        reportFailure(file, "write", carpetSaveText(target));
    return false;
}

// A save that finds another one under way (the program saving the same carpet) is tried again at the next
// save; the last one waits for its turn, up to this long.
constexpr auto kLastSaveWait = std::chrono::seconds(30);

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Computes rows [first, last) on all threads into the table. Periodic saves (each the atomic
// replacement of the whole file) come at most once a second; whatever is complete is saved at
// the end, also when a signal stopped the run. Returns the exit status.
int computeCarpet(CarpetKind kind, const std::string& file, std::uint32_t first, std::uint32_t last,
                  const Options& options, bool savePartial, CarpetTable& table) {
    const SaveRules rules{.kind = kind,
                          .stored = kind == CarpetKind::Talbot ? StoredRows::Keep : StoredRows::Overwrite};
    if (!mayReplace(file, kind)) return kFailure;
    reportSpeed(carpetRowJob(kind, std::max(first, 1u)));

    const auto start = std::chrono::steady_clock::now();
    std::optional<ProgressMeter> meter;
    if (!quiet) meter.emplace(kind == CarpetKind::Talbot ? "talbot" : "diffraction", first, last);
    std::uint32_t saved = first;
    unsigned saves = 0;
    double saving = 0.0;
    CarpetSave problem;
    problem.status = SaveStatus::Saved;
    auto lastSave = start;
    const auto save = [&](std::uint32_t rows, bool last) {
        const auto saveStart = std::chrono::steady_clock::now();
        problem = saveCarpet(file, rows, table, rules);
        while (last && problem.status == SaveStatus::Busy &&
               std::chrono::steady_clock::now() - saveStart < kLastSaveWait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            problem = saveCarpet(file, rows, table, rules);
        }
        saving += secondsSince(saveStart);
        ++saves;
        lastSave = std::chrono::steady_clock::now();
        if (problem.saved()) saved = rows;
    };
    // A periodic save that finds another save under way leaves the file to it, and the run goes on.
    const auto fatal = [&] {
        return !problem.saved() && problem.status != SaveStatus::HoldsOtherRows && problem.status != SaveStatus::Busy;
    };

    CarpetComputation computation(kind, options.threads);
    const std::uint32_t done = computation.compute(
        first, last, table,
        [&](std::uint32_t ready) {
            if (meter) meter->advance(ready);
            if (savePartial && ready < last && secondsSince(lastSave) >= kSaveInterval) save(ready, false);
            return !fatal();
        },
        stopRequest);
    const double elapsed = secondsSince(start);
    if (!fatal() && (done == last || savePartial) && done > saved) save(done, true);
    if (!problem.saved()) {
        std::fprintf(stderr, "\n");
        reportFailure(file, "write", carpetSaveText(problem));
    }
    if (const int request = stopRequest->load()) {
        std::fprintf(stderr, "\nwavecarpet: stopped by %s; %s\n", stopRequestName(request).c_str(),
                     saved > first ? ("saved " + std::to_string(saved) + " rows in " + file).c_str()
                                   : (file + " left as it was").c_str());
        endByStopRequest(request);
    }
    if (!problem.saved()) return kFailure;
    if (meter) meter->finish();

    double pairs = 0.0;
    for (std::uint32_t i = first; i < last; ++i) pairs += pairsOf(carpetRowJob(kind, i));
    note("%.2f s for the rows on %u threads (%.0f rows/s); %u saves took %.2f s\n", elapsed, options.threads,
         (last - first) / elapsed, saves, saving);
    if (pairs > 0 && computation.coreSeconds() > 0)
        note("%.3g source-sample pairs in %.2f core-seconds: %.2f ns per pair per core\n", pairs,
             computation.coreSeconds(), computation.coreSeconds() * 1e9 / pairs);
    return 0;
}

int talbot(const std::string& file, const Options& options) {
    auto table = std::make_unique<CarpetTable>();
    std::uint32_t count = 0;
    const CarpetLoad load = loadCarpet(file, CarpetKind::Talbot, count, *table);
    switch (load.stop) {
    case CarpetStop::Complete:
    case CarpetStop::Missing:
        break;
    case CarpetStop::DanglingLink:
    case CarpetStop::NotRegular:
    case CarpetStop::Unreadable:
        reportFailure(file, "read", carpetLoadText(load));
        return kFailure;
    case CarpetStop::EarlierScale:
        if (load.earlierScale) {
            // The program's own earlier cache: the first save sets it aside, and the carpet starts anew.
            std::fprintf(stderr,
                         "wavecarpet: %s holds the Talbot carpet of the program's earlier scale, which no longer "
                         "loads: computing the carpet anew, and the first save sets that file aside\n",
                         file.c_str());
            break;
        }
        [[fallthrough]];
    case CarpetStop::Foreign:
    case CarpetStop::CutInCount:
    case CarpetStop::CutInRow:
    case CarpetStop::Refused:
    case CarpetStop::OtherScale:
        // Only a carpet whose last record a killed writer cut short is extended; anything else is not ours.
        if (!mayReplace(file, CarpetKind::Talbot)) return kFailure;
        std::fprintf(stderr, "wavecarpet: %s: keeping the first %u rows; %s\n", file.c_str(), count,
                     carpetLoadText(load).c_str());
        break;
    }
    if (count >= options.rows) {
        note("%s already holds %u rows\n", file.c_str(), count);
        return 0;
    }
    return computeCarpet(CarpetKind::Talbot, file, count, options.rows, options, true, *table);
}

int diffraction(const std::string& file, const Options& options) {
    auto table = std::make_unique<CarpetTable>();
    return computeCarpet(CarpetKind::Diffraction, file, 0, kCarpetRows, options, false, *table);
}

// Loads the rows as the program would; false when the file itself cannot be read. What stopped
// the load is reported in the same words for info and image.
bool loadForReading(const std::string& file, CarpetKind kind, std::uint32_t& count, CarpetTable& table,
                    CarpetLoad& load) {
    load = loadCarpet(file, kind, count, table);
    if (load.stop == CarpetStop::Missing || load.stop == CarpetStop::DanglingLink ||
        load.stop == CarpetStop::NotRegular || load.stop == CarpetStop::Unreadable) {
        reportFailure(file, "read", carpetLoadText(load));
        return false;
    }
    if (!load.complete())
        std::fprintf(stderr, "wavecarpet: %s as the %s carpet: %s; %u rows load\n", file.c_str(), carpetName(kind),
                     carpetLoadText(load).c_str(), count);
    return true;
}

// Whether the picture may be written to OUT at all: never into the carpet file being drawn, under whatever name
// or link. Otherwise says why not, naming the file.
bool mayDrawInto(const std::string& out, const std::string& file) {
    std::error_code error;
    if (!std::filesystem::equivalent(pathFromUtf8(file), pathFromUtf8(out), error)) return true;
    std::fprintf(stderr, "wavecarpet: %s: the carpet file being drawn; refusing to replace it\n", out.c_str());
    return false;
}

int image(const std::string& file, const std::string& out, const Options& options) {
    if (!mayDrawInto(out, file)) return kFailure;
    auto table = std::make_unique<CarpetTable>();
    std::uint32_t count = 0;
    CarpetLoad load;
    if (!loadForReading(file, judgedAs(file, options), count, *table, load)) return kFailure;
    if (count == 0) {
        std::fprintf(stderr, "wavecarpet: %s: no rows to draw\n", file.c_str());
        return kFailure;
    }
    RgbImage picture;
    picture.height = count;
    for (std::uint32_t i = 0; i < count; ++i) picture.width = std::max(picture.width, (*table)[i]->sampleCount);
    picture.pixels.assign(std::size_t{picture.width} * picture.height * 3, 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        const IntensityRow& row = *(*table)[i];
        const Colour light = wavelengthToColour(row.wavelength);
        const double colour[3] = {light.r, light.g, light.b};
        // Row 0 lies at the bottom, as on the screen.
        std::uint8_t* line = picture.pixels.data() + std::size_t{count - 1 - i} * picture.width * 3;
        for (std::uint32_t k = 0; k < row.sampleCount; ++k)
            for (int c = 0; c < 3; ++c)
                line[3 * k + c] =
                    static_cast<std::uint8_t>(std::lround(255.0 * std::clamp(colour[c] * row.samples[k], 0.0, 1.0)));
    }
    const PngSave saved = savePng(out, picture);
    if (saved.outcome == PngOutcome::Refused) {
        std::fprintf(stderr, "wavecarpet: %s: %s; refusing to replace it\n", out.c_str(), saved.why.c_str());
        return kFailure;
    }
    if (!saved.written()) {
        reportFailure(out, "write", saved.why);
        return kFailure;
    }
    note("%s: %u x %u pixels\n", out.c_str(), picture.width, picture.height);
    return load.complete() ? 0 : kFailure;
}

int info(const std::string& file, const Options& options) {
    auto table = std::make_unique<CarpetTable>();
    std::uint32_t count = 0;
    CarpetLoad load;
    const CarpetKind kind = judgedAs(file, options);
    if (!loadForReading(file, kind, count, *table, load)) return kFailure;
    std::printf("%s: %llu bytes, count %u%s, %u rows load as the %s carpet\n", file.c_str(),
                static_cast<unsigned long long>(load.fileSize), load.announced,
                load.announced > kCarpetCapacity ? " (only the first rows of a full carpet are read)" : "", count,
                carpetName(kind));
    if (count > 0) std::printf("%s\n", describeRowSetUp(*table, count).c_str());
    std::printf("%5s %13s %13s %12s %5s %5s %11s %12s %12s %9s %6s\n", "row", "distance m", "wavelength m", "screen m",
                "N", "slits", "grating", "period m", "slit m", "max", "plan");
    for (std::uint32_t i = 0; i < count; ++i) {
        const IntensityRow& r = *(*table)[i];
        const double largest = *std::max_element(r.samples.begin(), r.samples.begin() + r.sampleCount);
        const char* plan = rowMatchesPlan(CarpetKind::Talbot, i, r)        ? "talbot"
                           : rowMatchesPlan(CarpetKind::Diffraction, i, r) ? "diffr"
                           : isEarlierScaleDiffractionRow(i, r)            ? "earlier"
                                                                           : "-";
        std::printf("%5u %13.6e %13.6e %12.5e %5u %5u %5ux%-5u %12.5e %12.5e %9.6f %6s\n", i, r.distance, r.wavelength,
                    r.screenWidth, r.sampleCount, r.slitCount, r.grating.slitCount, r.grating.pointsPerSlit,
                    r.grating.period, r.grating.slitWidth, largest, plan);
    }
    if (!load.complete())
        std::printf("refused: %s; it and all later rows are not loaded\n", carpetLoadText(load).c_str());
    if (load.earlierScale && kind == CarpetKind::Talbot)
        std::printf("earlier scale: every row is the program's own Talbot carpet row of its earlier scale, which no "
                    "longer loads; the next save of the program or of wavecarpet talbot sets the file aside as %s (or "
                    "as the first free of %s, -3 …) and computes the carpet anew\n",
                    earlierScaleName(file, 1).c_str(), earlierScaleName(file, 2).c_str());
    if (load.earlierScale && kind == CarpetKind::Diffraction)
        std::printf("earlier scale: the program's diffraction carpet of its earlier scale, shown at the lengths above; "
                    "wavecarpet diffraction %s computes the carpet from 1 m to 20 m\n",
                    file.c_str());
    const std::uint64_t used = carpetFileBytes(std::min<std::uint64_t>(load.announced, kCarpetCapacity));
    if (load.complete() && load.fileSize > used)
        std::printf("ignored: %llu bytes after the counted rows\n",
                    static_cast<unsigned long long>(load.fileSize - used));
    return load.complete() ? 0 : kFailure;
}

} // namespace
} // namespace wd

int main(int argc, char** argv) {
    using namespace wd;
    // In UTF-8 on every system, so that file names in any script reach the files.
    const std::vector<std::string> arguments = programArguments(argc, argv);
    std::vector<char*> line;
    for (const std::string& argument : arguments) line.push_back(const_cast<char*>(argument.c_str()));
    line.push_back(nullptr);
    const ParsedCommandLine parsed = parseCommandLine(static_cast<int>(arguments.size()), line.data());
    switch (parsed.request) {
    case Request::Usage:
        return usage(parsed.problem);
    case Request::Help:
        std::fputs(helpText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : kFailure;
    case Request::Version:
        std::fputs(versionText("wavecarpet").c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : kFailure;
    case Request::Run:
        break;
    }
    Options options = parsed.line;
    quiet = options.quiet;
    if (options.threads == 0) options.threads = usableProcessorCount();
    switch (options.command) {
    case Command::Talbot:
        catchStops();
        return talbot(options.file, options);
    case Command::Diffraction:
        catchStops();
        return diffraction(options.file, options);
    case Command::Image:
        return image(options.file, options.out, options);
    case Command::Info:
        return info(options.file, options);
    }
    return kUsage;
}
