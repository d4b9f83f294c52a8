// Cost of every kind of row: the fast single-pass kernel against the literal 11-node Simpson sum.
#include "hwy/targets.h"
#include "optics/CalculationJob.h"
#include "optics/IntensityIntegral.h"
#include "optics/ParameterLimits.h"
#include "optics/PhasorSum.h"
#include "optics/RowComputation.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace wd {
namespace {

// Measures what one row of a diffraction pattern costs, for four kinds of row. Each kind becomes a
// job, from which a grating and its sources are built before timing starts; the benchmarks then
// time one sample function over that setting or run the complete row computation. The two sample
// functions are timed over different numbers of samples, so both report seconds per sample-source
// pair, which makes them comparable. The reporter gathers those figures by benchmark name as runs
// finish and prints the ratios at the end.
enum class Kind { SingleSlit, TalbotNearField, TalbotFarField, CarpetRow };

const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::SingleSlit:
        return "SingleSlit";
    case Kind::TalbotNearField:
        return "TalbotNearField";
    case Kind::TalbotFarField:
        return "TalbotFarField";
    case Kind::CarpetRow:
        return "CarpetRow";
    }
    return "";
}

CalculationJob jobOf(Kind kind) {
    const ParameterLimits& limits = ParameterLimits::instance();
    CalculationJob job;
    const double lambda = limits.wavelengthMidpoint();
    const double d = limits.maximum(Quantity::GratingPeriod);
    switch (kind) {
    case Kind::SingleSlit:
        setUpSingleSlitJob(job, limits.minimum(Quantity::SingleSlitDistance), lambda,
                           limits.minimum(Quantity::SingleSlitWidth));
        break;
    case Kind::TalbotNearField:
        // This is the Talbot length, at which a grating's own image recurs; the far-field case
        // below stands a hundred times farther away.
        setUpTalbotJob(job, 2 * d * d / lambda, lambda, d);
        break;
    case Kind::TalbotFarField:
        setUpGratingDiffractionJob(job, 200 * d * d / lambda, lambda, d);
        break;
    case Kind::CarpetRow:
        setUpCarpetRowJob(job, 300);
        break;
    }
    return job;
}

struct Setting {
    explicit Setting(Kind kind)
        : job(jobOf(kind)),
          grating(makeSlitGrating(job.slitCount, job.pointsPerSlit, job.period, job.slitWidth)),
          sources(grating),
          computed(computedSampleCount(job.sampleCount)) {}
    double x(std::uint32_t k) const { return sampleCoordinate(job.screenWidth, job.sampleCount, k); }

    // The order of these declarations matters, because members are initialised in it: the grating
    // reads the job, and the sources are built from the grating.
    CalculationJob job;
    SlitGrating grating;
    SourceLine sources;
    std::uint32_t computed;
};

// The rate flag multiplies the pairs by the iterations and divides by the time, and the invert
// flag turns that into seconds per pair. With 257 samples and 1024 sources an iteration has
// 263,168 pairs, so 1 ms gives about 3.8 ns.
void perPair(benchmark::State& state, double pairsPerIteration) {
    state.counters["per_pair"] = benchmark::Counter(pairsPerIteration, benchmark::Counter::kIsIterationInvariantRate |
                                                                           benchmark::Counter::kInvert);
}

// Every computed sample of one row through the fast kernel.
void fastKernel(benchmark::State& state, Kind kind) {
    const Setting s(kind);
    for (auto _ : state)
        for (std::uint32_t k = 0; k < s.computed; ++k)
            benchmark::DoNotOptimize(fastSampleIntensity(s.sources, s.x(k), s.job.distance, s.job.wavelength));
    perPair(state, double(s.computed) * s.sources.size());
}

// A few samples spread over the row through the literal Simpson sum.
void literalAlgorithm(benchmark::State& state, Kind kind) {
    const Setting s(kind);
    // Multiplying before dividing spreads the probes over the computed part: with 257 computed
    // samples they fall at 0, 64, 128 and 192, below the count.
    const std::uint32_t probes = 4;
    for (auto _ : state)
        for (std::uint32_t p = 0; p < probes; ++p)
            benchmark::DoNotOptimize(
                literalSampleIntensity(s.grating, s.x(p * s.computed / probes), s.job.distance, s.job.wavelength));
    perPair(state, double(probes) * s.sources.size());
}

// The fast kernel restricted to one instruction set, to see what older machines get.
void fastKernelOn(benchmark::State& state, Kind kind, std::int64_t target) {
    // Highway dispatches to this target until the mask is cleared with 0; without that reset,
    // later benchmarks would stay confined to it.
    hwy::SetSupportedTargetsForTest(target);
    fastKernel(state, kind);
    hwy::SetSupportedTargetsForTest(0);
}

class Silent final : public SampleObserver {
public:
    bool sampleDone(double) override { return true; }
};

// The worker's whole row on one core: sources, samples, mirror and normalisation.
void wholeRow(benchmark::State& state, Kind kind) {
    const CalculationJob job = jobOf(kind);
    Silent observer;
    IntensityRow row;
    for (auto _ : state) {
        computeRow(job, row, observer);
        benchmark::DoNotOptimize(row.samples.data());
    }
}

// Prints the speed-up of the fast kernel over the literal algorithm for each kind of row.
class SpeedUpReporter final : public benchmark::ConsoleReporter {
public:
    explicit SpeedUpReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto counter = run.counters.find("per_pair");
            // Aggregates such as mean and median are left out, and the whole-row runs carry no
            // such counter. With repetitions each figure overwrites the one before, so the last
            // repetition's stays.
            if (run.run_type == Run::RT_Iteration && counter != run.counters.end())
                perPairSeconds[run.benchmark_name()] = counter->second.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nSpeed-up of the fast kernel over the literal 11-node algorithm (%s):\n", phasorKernelTarget());
        for (Kind kind : {Kind::SingleSlit, Kind::TalbotNearField, Kind::TalbotFarField, Kind::CarpetRow}) {
            const std::string name = kindName(kind);
            // The keys must match the registered names exactly: the library appends options such
            // as MinTime or UseRealTime to a benchmark's name, and the lookup would then find
            // nothing.
            const auto fast = perPairSeconds.find("Fast/" + name);
            const auto literal = perPairSeconds.find("Literal/" + name);
            // A command-line filter can leave out either half of a pair, and then there is no
            // ratio to print.
            if (fast == perPairSeconds.end() || literal == perPairSeconds.end()) continue;
            std::printf("  %-16s fast %6.2f ns/pair  literal %7.1f ns/pair  speed-up %6.1fx\n", name.c_str(),
                        fast->second * 1e9, literal->second * 1e9, literal->second / fast->second);
        }
    }

private:
    std::map<std::string, double> perPairSeconds;
};

} // namespace
} // namespace wd

int main(int argc, char** argv) {
    using namespace wd;
    for (Kind kind : {Kind::SingleSlit, Kind::TalbotNearField, Kind::TalbotFarField, Kind::CarpetRow}) {
        const std::string name = kindName(kind);
        benchmark::RegisterBenchmark(("Fast/" + name).c_str(), fastKernel, kind)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Literal/" + name).c_str(), literalAlgorithm, kind)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Row/" + name).c_str(), wholeRow, kind)->Unit(benchmark::kMillisecond);
    }
    // These are the targets both compiled in and supported by this processor, so each restriction
    // can run here.
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets())
        benchmark::RegisterBenchmark((std::string("FastOn/") + hwy::TargetName(target) + "/CarpetRow").c_str(),
                                     fastKernelOn, Kind::CarpetRow, target)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    // Passing a reporter replaces the library's own choice, so colour is decided here: on for a
    // terminal, off when the output is redirected.
    SpeedUpReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                   : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
