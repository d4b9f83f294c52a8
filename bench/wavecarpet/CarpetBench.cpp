// The whole Talbot carpet as wavecarpet computes it: rows per second on 1, 2, 4 and all cores, the
// full carpet with its save, and the straightforward way of saving after every row.
#include "optics/CarpetFile.h"
#include "tools/wavecarpet/CarpetComputation.h"
#include "tools/wavecarpet/CarpetPlan.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace wd {
namespace {

// hardware_concurrency gives 0 when the core count cannot be determined; the floor of 1 keeps a
// benchmark from asking for zero threads.
unsigned allCores() { return std::max(1u, std::thread::hardware_concurrency()); }

// Where /proc/loadavg cannot be opened the three values stay 0, so the report shows zeros rather
// than failing.
std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    in >> one >> five >> fifteen;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
    return text;
}

// A folder for the saved carpets, removed at the end.
struct SaveFolder {
    SaveFolder() {
        // mkdtemp writes the chosen name over the X's, so it needs a string it may change. On
        // failure path stays empty, which the destructor takes as nothing to remove.
        std::string pattern = (std::filesystem::temp_directory_path() / "wavedemo-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~SaveFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string file() const { return path + "/talbot_carpet.dat"; }
    std::string path;
};

SaveFolder& saveFolder() {
    // Made at the first call, shared by every benchmark of the process, and removed at normal
    // exit.
    static SaveFolder folder;
    return folder;
}

enum class Saving { None, AtTheEnd, EveryRow };

void talbotCarpet(benchmark::State& state, Saving saving) {
    const unsigned threads = static_cast<unsigned>(state.range(0));
    // Allocated outside the timed loop and reused, so its allocation does not count towards the
    // carpet's time.
    auto table = std::make_unique<CarpetTable>();
    const std::string file = saveFolder().file();
    for (auto _ : state) {
        CarpetComputation computation(CarpetKind::Talbot, threads);
        // Rows the file holds so far. When ready goes from 3 to 6, the loop below writes carpets
        // of 4, 5 and 6 rows, so each row costs one save even if several become ready together.
        std::uint32_t saved = 0;
        const std::uint32_t done = computation.compute(0, kCarpetRows, *table, [&](std::uint32_t ready) {
            // The straightforward way replaces the whole file once for every new row.
            while (saving == Saving::EveryRow && saved < ready)
                if (!saveCarpet(file, ++saved, *table, {.stored = StoredRows::Overwrite}).saved()) return false;
            return true;
        });
        if (saving == Saving::AtTheEnd && !saveCarpet(file, done, *table, {.stored = StoredRows::Overwrite}).saved())
            state.SkipWithError("the carpet could not be saved");
        // The rate below assumes kCarpetRows for each iteration, so a carpet cut short would pass
        // for a fast one if it were not reported as an error.
        if (done != kCarpetRows) state.SkipWithError("the carpet is incomplete");
    }
    // The library multiplies the value by the iterations and divides by the elapsed time: 2
    // iterations in 4 s give kCarpetRows * 2 / 4 rows per second.
    state.counters["rows_per_s"] = benchmark::Counter(kCarpetRows, benchmark::Counter::kIsIterationInvariantRate);
}

// Prints the scaling table, with the load the machine carried, after the usual output.
class ScalingReporter final : public benchmark::ConsoleReporter {
public:
    // Reads the load at construction, so the reporter has to be made before the benchmarks run;
    // Finalize reads it again afterwards.
    explicit ScalingReporter(OutputOptions options) : ConsoleReporter(options), loadBefore(loadAverage()) {}

    // Collects seconds per benchmark for Finalize, leaving out failed runs and aggregates such as
    // means. With repetitions the last run of a name wins. Dividing by 1e3 relies on the
    // millisecond unit set in main.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime() / 1e3; // ms
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nTalbot carpet of %u rows on this machine (%u cores; load average before %s, after %s):\n",
                    kCarpetRows, allCores(), loadBefore.c_str(), loadAverage().c_str());
        std::printf("  %7s  %9s  %8s  %8s  %8s\n", "threads", "carpet s", "rows/s", "speed-up", "per core");
        const auto one = seconds.find(name("TalbotCarpet", 1));
        for (unsigned threads : threadCounts()) {
            const auto it = seconds.find(name("TalbotCarpet", threads));
            if (it == seconds.end()) continue;
            // With 8 s on one thread and 2.5 s on four, the speed-up is 3.2 and the share per core
            // 80%. It shows as 0 when a filter left out the one-thread run.
            const double speedUp = one != seconds.end() ? one->second / it->second : 0.0;
            std::printf("  %7u  %9.3f  %8.0f  %7.2fx  %7.0f%%\n", threads, it->second, kCarpetRows / it->second,
                        speedUp, 100.0 * speedUp / threads);
        }
        const auto saved = seconds.find(name("TalbotCarpetSaved", allCores()));
        const auto everyRow = seconds.find(name("TalbotCarpetSavingEveryRow", allCores()));
        if (saved != seconds.end()) std::printf("  full carpet with its save, all cores: %.3f s\n", saved->second);
        if (saved != seconds.end() && everyRow != seconds.end())
            std::printf("  saving after every row instead (the straightforward way): %.3f s, %.1fx slower\n",
                        everyRow->second, everyRow->second / saved->second);
    }

    // Used both to register the runs and to look them up, so the table asks for the same counts
    // that were measured. 8 cores give 1, 2, 4, 8; a machine with 2 cores still runs 4 threads.
    static std::vector<unsigned> threadCounts() {
        std::vector<unsigned> counts{1, 2, 4};
        if (allCores() > 4) counts.push_back(allCores());
        return counts;
    }
    // Has to give the key ReportRuns builds, such as "TalbotCarpet/threads:4"; the "threads" part
    // comes from ArgName in main.
    static std::string name(const char* benchmark, unsigned threads) {
        return std::string(benchmark) + "/threads:" + std::to_string(threads);
    }

private:
    std::string loadBefore;
    std::map<std::string, double> seconds;
};

} // namespace
} // namespace wd

int main(int argc, char** argv) {
    using namespace wd;
    const auto add = [](const char* name, Saving saving, const std::vector<unsigned>& threads) {
        auto* benchmark = benchmark::RegisterBenchmark(name, talbotCarpet, saving);
        // Real time, because the CPU time of the calling thread would not show what other threads
        // do.
        benchmark->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
        for (unsigned t : threads) benchmark->Arg(t);
    };
    // Finalize finds its results by these three names, so a name changed here has to change there
    // too.
    add("TalbotCarpet", Saving::None, ScalingReporter::threadCounts());
    add("TalbotCarpetSaved", Saving::AtTheEnd, {allCores()});
    add("TalbotCarpetSavingEveryRow", Saving::EveryRow, {allCores()});
    benchmark::Initialize(&argc, argv);
    ScalingReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                   : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
