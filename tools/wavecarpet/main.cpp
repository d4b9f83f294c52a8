// wavecarpet: prepares, inspects and pictures the carpet files of the demonstration.
#include "optics/CarpetFile.h"
#include "optics/PhasorSum.h"
#include "optics/RowComputation.h"
#include "tools/wavecarpet/CarpetCheck.h"
#include "tools/wavecarpet/CarpetPlan.h"
#include "tools/wavecarpet/PngImage.h"
#include "tools/wavecarpet/ProgressMeter.h"
#include "tools/wavecarpet/RowBuilder.h"
#include "tools/wavecarpet/SpeedComparison.h"
#include "widgets/LightColour.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wd {
namespace {

constexpr int kFailure = 1;
constexpr int kUsage = 2;

int usage(const char* problem) {
    if (problem) std::fprintf(stderr, "wavecarpet: %s\n", problem);
    std::fprintf(stderr, "usage: wavecarpet talbot FILE [--rows N] [--threads T]\n"
                         "       wavecarpet diffraction FILE [--threads T]\n"
                         "       wavecarpet image FILE OUT.png\n"
                         "       wavecarpet info FILE\n"
                         "talbot extends FILE with the program's Talbot carpet rows until it holds N (1-600,\n"
                         "default 600), saving after each row; diffraction writes the 600-row single-slit\n"
                         "carpet. Both use all cores unless told otherwise and first compare the fast kernel\n"
                         "with the literal 11-node Simpson algorithm on a few samples.\n");
    return kUsage;
}

struct Options {
    std::uint32_t rows = kCarpetRows;
    unsigned threads = 0;
};

bool parseNumber(const char* text, std::uint32_t low, std::uint32_t high, std::uint32_t& value) {
    const char* end = text + std::strlen(text);
    const auto [at, error] = std::from_chars(text, end, value);
    return error == std::errc() && at == end && value >= low && value <= high;
}

// Options after the file name; false (with a message printed) on anything unknown.
bool parseOptions(int argc, char** argv, int first, bool allowRows, Options& options) {
    for (int i = first; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc || (option != "--threads" && !(allowRows && option == "--rows"))) {
            usage(("unexpected argument '" + option + "'").c_str());
            return false;
        }
        std::uint32_t value = 0;
        if (option == "--rows" ? !parseNumber(argv[i + 1], 1, kCarpetRows, value)
                               : !parseNumber(argv[i + 1], 1, 1024, value)) {
            usage(("bad value '" + std::string(argv[i + 1]) + "' for " + option).c_str());
            return false;
        }
        (option == "--rows" ? options.rows : options.threads) = value;
        ++i;
    }
    if (options.threads == 0) options.threads = std::max(1u, std::thread::hardware_concurrency());
    return true;
}

void reportSpeed(const CalculationJob& job) {
    const unsigned samples = 3;
    const SpeedComparison speed = compareSpeed(job, samples);
    std::fprintf(stderr,
                 "kernel %s: %.2f ns per source-sample pair; literal 11-node Simpson: %.1f ns "
                 "(%u samples of %u sources, one core): %.0fx faster\n",
                 phasorKernelTarget(), speed.fastNsPerPair, speed.literalNsPerPair, samples,
                 job.slitCount * job.pointsPerSlit, speed.speedUp());
}

double pairsOf(const CalculationJob& job) {
    if (inSlitPlane(job.distance, job.wavelength)) return 0.0;
    return double(computedSampleCount(job.sampleCount)) * job.slitCount * job.pointsPerSlit;
}

void reportRun(double pairs, double coreSeconds) {
    if (pairs > 0 && coreSeconds > 0)
        std::fprintf(stderr, "%.3g source-sample pairs in %.2f core-seconds: %.2f ns per pair per core\n", pairs,
                     coreSeconds, coreSeconds * 1e9 / pairs);
}

// Computes rows [first, last) of a carpet into the table: the threads take whole rows, and
// rows are handed on (and saved, when asked) strictly in order, so the file on disk always
// holds a contiguous carpet.
bool computeRows(CarpetKind kind, const std::string& file, std::uint32_t first, std::uint32_t last,
                 const Options& options, bool saveEachRow, CarpetTable& table) {
    reportSpeed(carpetRowJob(kind, std::max(first, 1u)));
    const auto start = std::chrono::steady_clock::now();
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<char> done(last, 0);
    std::atomic<std::uint32_t> next{first};
    std::atomic<bool> abandon{false};
    double computing = 0.0; // core-seconds spent building rows
    const auto work = [&] {
        const RowBuilder builder(1);
        for (std::uint32_t i = next++; i < last && !abandon; i = next++) {
            auto row = std::make_unique<IntensityRow>();
            const auto rowStart = std::chrono::steady_clock::now();
            builder.build(carpetRowJob(kind, i), *row);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - rowStart).count();
            std::lock_guard lock(mutex);
            computing += seconds;
            table[i] = std::move(row);
            done[i] = 1;
            finished.notify_all();
        }
    };
    std::vector<std::jthread> workers;
    for (unsigned t = 0; t < options.threads && t < last - first; ++t) workers.emplace_back(work);

    ProgressMeter meter(kind == CarpetKind::Talbot ? "talbot" : "diffraction", first, last);
    double pairs = 0.0;
    double saving = 0.0;
    bool ok = true;
    for (std::uint32_t i = first; i < last && ok; ++i) {
        {
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return done[i] != 0; });
        }
        pairs += pairsOf(carpetRowJob(kind, i));
        // Rows after i may still be written by the workers; the save reads only rows up to i.
        const auto saveStart = std::chrono::steady_clock::now();
        const bool saved = !saveEachRow || saveCarpet(file, i + 1, table);
        saving += std::chrono::duration<double>(std::chrono::steady_clock::now() - saveStart).count();
        if (!saved) {
            std::fprintf(stderr, "\nwavecarpet: cannot write %s\n", file.c_str());
            ok = false;
            abandon = true;
        }
        meter.advance(i + 1);
    }
    workers.clear();
    if (!ok) return false;
    meter.finish();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "%.2f s on %u threads", elapsed, options.threads);
    if (saveEachRow)
        std::fprintf(stderr, ", of which the main thread spent %.2f s in %u synced saves", saving, last - first);
    std::fprintf(stderr, "\n");
    reportRun(pairs, computing);
    if (!saveEachRow && !saveCarpet(file, last, table)) {
        std::fprintf(stderr, "wavecarpet: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

int talbot(const std::string& file, const Options& options) {
    auto table = std::make_unique<CarpetTable>();
    const CarpetCheck found = inspectCarpet(file, *table);
    if (found.exists && !found.readable) {
        std::fprintf(stderr, "wavecarpet: cannot read %s\n", file.c_str());
        return kFailure;
    }
    if (found.fault != RowFault::Valid || found.truncated)
        std::fprintf(stderr, "wavecarpet: %s: keeping the first %u rows; row %u %s\n", file.c_str(), found.loaded,
                     found.loaded, found.truncated ? "is cut short" : rowFaultText(found.fault));
    for (std::uint32_t i = 0; i < found.loaded; ++i)
        if (!rowMatchesPlan(CarpetKind::Talbot, i, *(*table)[i])) {
            std::fprintf(stderr,
                         "wavecarpet: %s: row %u is not this program's Talbot carpet row; "
                         "refusing to extend it\n",
                         file.c_str(), i);
            return kFailure;
        }
    if (found.loaded >= options.rows) {
        std::fprintf(stderr, "%s already holds %u rows\n", file.c_str(), found.loaded);
        return 0;
    }
    return computeRows(CarpetKind::Talbot, file, found.loaded, options.rows, options, true, *table) ? 0 : kFailure;
}

int diffraction(const std::string& file, const Options& options) {
    auto table = std::make_unique<CarpetTable>();
    return computeRows(CarpetKind::Diffraction, file, 0, kCarpetRows, options, false, *table) ? 0 : kFailure;
}

int image(const std::string& file, const std::string& out) {
    auto table = std::make_unique<CarpetTable>();
    std::uint32_t count = 0;
    loadCarpet(file, count, *table);
    if (count == 0) {
        std::fprintf(stderr, "wavecarpet: %s holds no loadable rows\n", file.c_str());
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
    if (!writePng(out, picture)) {
        std::fprintf(stderr, "wavecarpet: cannot write %s\n", out.c_str());
        return kFailure;
    }
    std::fprintf(stderr, "%s: %u x %u pixels\n", out.c_str(), picture.width, picture.height);
    return 0;
}

int info(const std::string& file) {
    auto table = std::make_unique<CarpetTable>();
    const CarpetCheck found = inspectCarpet(file, *table);
    if (!found.readable) {
        std::fprintf(stderr, "wavecarpet: cannot read %s\n", file.c_str());
        return kFailure;
    }
    std::printf("%s: %llu bytes, count %u%s, %u rows loadable\n", file.c_str(),
                static_cast<unsigned long long>(found.fileSize), found.announced,
                found.announced > kCarpetCapacity ? " (only 600 are read)" : "", found.loaded);
    std::printf("%5s %13s %13s %12s %5s %5s %11s %12s %12s %9s %6s\n", "row", "distance m", "wavelength m", "screen m",
                "N", "slits", "grating", "period m", "slit m", "max", "plan");
    for (std::uint32_t i = 0; i < found.loaded; ++i) {
        const IntensityRow& r = *(*table)[i];
        const double largest = *std::max_element(r.samples.begin(), r.samples.begin() + r.sampleCount);
        const char* plan = rowMatchesPlan(CarpetKind::Talbot, i, r)        ? "talbot"
                           : rowMatchesPlan(CarpetKind::Diffraction, i, r) ? "diffr"
                                                                           : "-";
        std::printf("%5u %13.6e %13.6e %12.5e %5u %5u %5ux%-5u %12.5e %12.5e %9.6f %6s\n", i, r.distance, r.wavelength,
                    r.screenWidth, r.sampleCount, r.slitCount, r.grating.slitCount, r.grating.pointsPerSlit,
                    r.grating.period, r.grating.slitWidth, largest, plan);
    }
    bool clean = true;
    if (found.truncated) {
        std::printf("refused: the file ends inside %s\n",
                    found.fileSize < kCountBytes ? "the count" : ("row " + std::to_string(found.loaded)).c_str());
        clean = false;
    } else if (found.fault != RowFault::Valid) {
        std::printf("refused: row %u: %s; it and all later rows are not loaded\n", found.loaded,
                    rowFaultText(found.fault));
        clean = false;
    }
    if (found.extraBytes)
        std::printf("ignored: %llu bytes after the counted rows\n", static_cast<unsigned long long>(found.extraBytes));
    return clean ? 0 : kFailure;
}

} // namespace
} // namespace wd

int main(int argc, char** argv) {
    using namespace wd;
    if (argc < 3) return usage(argc == 2 && std::strcmp(argv[1], "--help") == 0 ? nullptr : "missing arguments");
    const std::string command = argv[1];
    const std::string file = argv[2];
    Options options;
    if (command == "talbot") return parseOptions(argc, argv, 3, true, options) ? talbot(file, options) : kUsage;
    if (command == "diffraction")
        return parseOptions(argc, argv, 3, false, options) ? diffraction(file, options) : kUsage;
    if (command == "image") return argc == 4 ? image(file, argv[3]) : usage("image needs FILE and OUT.png");
    if (command == "info") return argc == 3 ? info(file) : usage("info takes only FILE");
    return usage(("unknown command '" + command + "'").c_str());
}
