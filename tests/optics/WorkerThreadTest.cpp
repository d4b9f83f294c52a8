#include "optics/WorkerThread.h"

#include "optics/CalculationJob.h"
#include "optics/CalculationProcessor.h"
#include "optics/DisplayScale.h"
#include "optics/IntensityRow.h"
#include "optics/PhasorSum.h"
#include "optics/RowComputation.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include "tests/support/OrdinaryUser.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wd {
namespace {

using namespace std::chrono_literals;

// Records what the worker delivers, from the worker thread.
class RecordingProcessor final : public CalculationProcessor {
public:
    void rowComputed(std::unique_ptr<IntensityRow> row, int rowIndex) override {
        std::lock_guard lock(mutex);
        rows.push_back(std::move(row));
        indices.push_back(rowIndex);
    }
    void progressChanged(double fraction) override {
        std::lock_guard lock(mutex);
        progress.push_back(fraction);
    }
    bool showsProgress() const override { return progressShown; }
    std::size_t progressCount() {
        std::lock_guard lock(mutex);
        return progress.size();
    }
    std::size_t rowCount() {
        std::lock_guard lock(mutex);
        return rows.size();
    }
    bool lastProgressIs(double fraction) {
        std::lock_guard lock(mutex);
        return !progress.empty() && progress.back() == fraction;
    }
    bool waitForProgress(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (progressCount() == 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
        return progressCount() > 0;
    }

    // Set before the receiver is named for a chain.
    bool progressShown = true;
    std::mutex mutex;
    std::vector<std::unique_ptr<IntensityRow>> rows;
    std::vector<int> indices;
    std::vector<double> progress;
};

// Runs one job to its end on a worker thread that delivers to the receiver.
void runToEnd(CalculationProcessor* receiver, const CalculationJob& job) {
    WorkerThread worker;
    worker.start(job, receiver);
    worker.wait();
    ASSERT_FALSE(worker.running());
}

TEST(WorkerThread, DiffractionRowIsTheMirroredNormalisedLeftHalf) {
    RecordingProcessor recorder;
    CalculationJob job;
    setUpSingleSlitJob(job, 3e-5, 5e-7, 2e-5);
    job.pointsPerSlit = 64; // few sources keep the test fast; the sampling is unchanged
    runToEnd(&recorder, job);

    ASSERT_EQ(recorder.rows.size(), 1u);
    EXPECT_EQ(recorder.indices[0], 0);
    const IntensityRow& row = *recorder.rows[0];
    EXPECT_EQ(row.sampleCount, 512u);
    EXPECT_EQ(row.wavelength, 5e-7);
    EXPECT_EQ(row.distance, distanceDisplayScale * 3e-5) << "the distance shown";
    EXPECT_EQ(row.grating.pointsPerSlit, 64u);
    // x_{512−i} = −x_i: the right half copies its mirror images about the axis.
    EXPECT_EQ(row.samples[257], row.samples[255]);
    EXPECT_EQ(row.samples[511], row.samples[1]);
    EXPECT_EQ(row.samples[300], row.samples[212]);

    // Samples 0 … 256 are computed, 256 at x = 0 included, and scaled by the row's maximum.
    const SourceLine sources(makeSlitGrating(1, 64, job.period, job.slitWidth));
    std::vector<double> raw(257);
    for (std::uint32_t k = 0; k < 257; ++k)
        raw[k] = fastSampleIntensity(sources, sampleCoordinate(job.screenWidth, 512, k), job.distance, 5e-7);
    const double m = *std::max_element(raw.begin(), raw.end());
    double largest = 0;
    for (std::uint32_t k : {0u, 77u, 200u, 255u, 256u})
        EXPECT_NEAR(row.samples[k], raw[k] / m, 1e-12) << "sample " << k;
    for (std::uint32_t k = 0; k < 512; ++k) largest = std::max(largest, row.samples[k]);
    EXPECT_EQ(largest, 1.0);
    for (std::uint32_t k = 512; k < 1024; ++k) ASSERT_EQ(row.samples[k], 0.0) << "unused sample " << k;

    // One report per computed sample, rising to 1 at the axis.
    ASSERT_EQ(recorder.progress.size(), 257u);
    EXPECT_TRUE(std::is_sorted(recorder.progress.begin(), recorder.progress.end()));
    EXPECT_EQ(recorder.progress.front(), 0.0);
    EXPECT_EQ(recorder.progress.back(), 1.0);
}

CalculationJob geometricJob(std::uint32_t slits, double period, double width, std::uint32_t samples) {
    CalculationJob job;
    job.geometric = 1;
    job.slitCount = slits;
    job.period = period;
    job.slitWidth = width;
    job.screenWidth = 8.0;
    job.sampleCount = samples;
    return job;
}

TEST(WorkerThread, GeometricRowLightsExactlyTheSamplesInsideTheSlitsEdgesIncluded) {
    RecordingProcessor recorder;
    // Two slits of width 2 at ±2 on a screen of width 8 sampled every 0.5: edges are samples.
    CalculationJob job = geometricJob(2, 4.0, 2.0, 16);
    runToEnd(&recorder, job);
    ASSERT_EQ(recorder.rows.size(), 1u);
    for (std::uint32_t k = 0; k < 16; ++k) {
        const double x = -4.0 + 0.5 * k;
        const double expected = (std::abs(x + 2) <= 1 || std::abs(x - 2) <= 1) ? 1.0 : 0.0;
        EXPECT_EQ(recorder.rows[0]->samples[k], expected) << "x = " << x;
    }
    EXPECT_EQ(recorder.progress.size(), 16u) << "every geometric sample is computed";
    EXPECT_EQ(recorder.progress.back(), 15.0 / 16.0);
}

TEST(WorkerThread, DarkGeometricRowIsDeliveredAllZero) {
    RecordingProcessor recorder;
    CalculationJob job = geometricJob(1, 1.0, 0.5, 5); // samples at ±0.8, ±2.4, −4
    runToEnd(&recorder, job);
    ASSERT_EQ(recorder.rows.size(), 1u);
    for (std::uint32_t k = 0; k < 5; ++k) EXPECT_EQ(recorder.rows[0]->samples[k], 0.0) << "sample " << k;
}

// A chain that names no receiver is not computed: its thread ends at once, waking nobody, and the worker goes idle by
// itself, before anything joins it (a wait would clear the running flag on its own). Computing this chain would take
// minutes.
TEST(WorkerThread, WithoutReceiverEndsAtOnceAndGoesIdle) {
    std::atomic<int> wakes{0};
    WorkerThread worker([&] { ++wakes; });
    CalculationJob job;
    setUpCarpetRowJob(job, 300);
    job.pointsPerSlit = 1u << 16;
    worker.startChain(std::vector<CalculationJob>(600, job), nullptr);
    const auto limit = std::chrono::steady_clock::now() + 30s;
    while (worker.running() && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(1ms);
    // Else the worker's destruction stops the chain.
    ASSERT_FALSE(worker.running()) << "the chain without a receiver still ran after 30 s";
    EXPECT_TRUE(worker.holdsThread()) << "nothing has joined the thread yet";
    worker.wait();
    EXPECT_FALSE(worker.holdsThread());
    EXPECT_EQ(wakes.load(), 0) << "wakes for a chain that delivers nothing";
}

TEST(WorkerThread, CarpetRowInTheSlitPlaneShowsTheGratingTransmission) {
    RecordingProcessor recorder;
    CalculationJob job;
    setUpCarpetRowJob(job, 0);
    runToEnd(&recorder, job);
    ASSERT_EQ(recorder.rows.size(), 1u);
    const IntensityRow& row = *recorder.rows[0];
    const std::uint32_t computed = computedSampleCount(800);
    int bright = 0;
    for (std::uint32_t k = 0; k < 800; ++k) ASSERT_TRUE(std::isfinite(row.samples[k])) << "sample " << k;
    for (std::uint32_t k = 0; k < computed; ++k) {
        const double x = sampleCoordinate(row.screenWidth, 800, k);
        bool inside = false;
        for (int i = 0; i < 16; ++i) inside = inside || std::abs(x - (i - 7.5) * job.period) <= job.slitWidth / 2;
        EXPECT_EQ(row.samples[k], inside ? 1.0 : 0.0) << "x = " << x;
        bright += inside;
    }
    EXPECT_GE(bright, 8 * 5) << "each of the eight slits left of the axis spans several samples";
}

TEST(WorkerThread, CarpetRowJustOffTheSlitPlaneIsFiniteAndNormalised) {
    RecordingProcessor recorder;
    CalculationJob job;
    setUpCarpetRowJob(job, 1);
    runToEnd(&recorder, job);
    ASSERT_EQ(recorder.rows.size(), 1u);
    const IntensityRow& row = *recorder.rows[0];
    double largest = 0;
    for (std::uint32_t k = 0; k < 800; ++k) {
        ASSERT_TRUE(std::isfinite(row.samples[k])) << "sample " << k;
        largest = std::max(largest, row.samples[k]);
    }
    EXPECT_EQ(largest, 1.0);
}

// A single slit with two million sources: milliseconds per sample, a row takes long enough
// to be interrupted.
void setUpSlowJob(CalculationJob& job) {
    setUpSingleSlitJob(job, 3e-5, 5e-7, 2e-5);
    job.pointsPerSlit = 2000000;
}

TEST(WorkerThread, StopEndsTheCalculationWithinASampleAndDeliversNothing) {
    RecordingProcessor recorder;
    WorkerThread worker;
    CalculationJob job;
    setUpSlowJob(job);
    worker.start(job, &recorder);
    ASSERT_TRUE(recorder.waitForProgress(60s));
    // Counted in samples, not in time, so that a loaded machine cannot fail it: the sample in flight when
    // the stop is asked for may end, and a thread descheduled for a while may report a few more, but a
    // worker that only stopped at the end of its row would report hundreds while the stop waits for it.
    const std::size_t beforeStop = recorder.progressCount();
    worker.stop();
    EXPECT_LT(recorder.progressCount() - beforeStop, 32u) << "samples reported while the stop waited";
    EXPECT_FALSE(worker.running());
    EXPECT_FALSE(worker.stopRequested());
    const std::size_t reports = recorder.progressCount();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(recorder.progressCount(), reports) << "the stopped worker's progress stops";
    EXPECT_LT(reports, 257u);
    EXPECT_TRUE(recorder.rows.empty());
    worker.stop(); // idle: nothing to do
}

TEST(WorkerThread, RestartDeliversOnlyTheLatestRow) {
    RecordingProcessor recorder;
    WorkerThread worker;
    CalculationJob job;
    setUpSlowJob(job);
    worker.start(job, &recorder);
    ASSERT_TRUE(recorder.waitForProgress(60s));

    // Refilling the job right after the start must not disturb the running worker's copy.
    setUpSingleSlitJob(job, 4e-5, 6.5e-7, 1e-5);
    job.pointsPerSlit = 32;
    worker.start(job, &recorder);
    setUpSlowJob(job);
    worker.wait();

    ASSERT_EQ(recorder.rows.size(), 1u);
    EXPECT_EQ(recorder.rows[0]->wavelength, 6.5e-7);
    EXPECT_EQ(recorder.rows[0]->distance, distanceDisplayScale * 4e-5);
    EXPECT_EQ(recorder.rows[0]->grating.pointsPerSlit, 32u);
    EXPECT_EQ(recorder.progress.back(), 1.0);
    EXPECT_FALSE(worker.running());
}

TEST(WorkerThread, StopJoinsAWorkerThatHasAlreadyEnded) {
    RecordingProcessor recorder;
    WorkerThread worker;
    CalculationJob job;
    setUpSingleSlitJob(job, 3e-5, 5e-7, 2e-5);
    job.pointsPerSlit = 16;
    worker.start(job, &recorder);
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (worker.running() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    ASSERT_FALSE(worker.running()) << "the worker did not finish its row";
    ASSERT_TRUE(worker.holdsThread()) << "finished but not yet joined";

    worker.stop();
    EXPECT_FALSE(worker.holdsThread()) << "the finished thread was left unjoined";
    EXPECT_FALSE(worker.stopRequested());
    EXPECT_EQ(recorder.rows.size(), 1u) << "its row was delivered before the stop";
}

TEST(WorkerThread, AChainDeliversItsRowsInOrderWithTheirPlacesAndWakesAfterEveryStep) {
    RecordingProcessor recorder;
    std::atomic<int> wakes{0};
    WorkerThread worker([&] { ++wakes; });
    std::vector<CalculationJob> chain;
    for (double distance : {3e-5, 4e-5, 5e-5}) {
        CalculationJob job;
        setUpSingleSlitJob(job, distance, 5e-7, 2e-5);
        job.pointsPerSlit = 16;
        chain.push_back(job);
    }
    worker.startChain(chain, &recorder);
    worker.wait();

    ASSERT_EQ(recorder.rows.size(), 3u);
    EXPECT_EQ(recorder.indices, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(recorder.rows[0]->distance, distanceDisplayScale * 3e-5);
    EXPECT_EQ(recorder.rows[1]->distance, distanceDisplayScale * 4e-5);
    EXPECT_EQ(recorder.rows[2]->distance, distanceDisplayScale * 5e-5);
    EXPECT_EQ(wakes.load(), static_cast<int>(recorder.progress.size() + recorder.rows.size()))
        << "one wake after every progress step and every delivered row";
    EXPECT_FALSE(worker.running());
}

TEST(WorkerThread, AReceiverThatShowsNoProgressHearsNoneAndWakesTheMainLoopForItsRowsAlone) {
    RecordingProcessor carpet;
    carpet.progressShown = false;
    std::atomic<int> wakes{0};
    WorkerThread worker([&] { ++wakes; });
    std::vector<CalculationJob> chain(3);
    for (std::uint32_t row = 0; row < chain.size(); ++row) setUpCarpetRowJob(chain[row], row + 1);
    worker.startChain(chain, &carpet);
    worker.wait();

    ASSERT_EQ(carpet.rows.size(), 3u);
    EXPECT_EQ(carpet.indices, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(carpet.progress.empty()) << carpet.progress.size() << " progress steps heard";
    EXPECT_EQ(wakes.load(), 3) << "one wake after every delivered row and none for the progress";
}

// Counted against the time of the same row computed whole, with a wide margin: a stop waits for the sample in flight
// (a 256th of the row), but a worker that no longer looked for the stop without progress to deliver would finish the
// row before the stop could join it.
TEST(WorkerThread, AStopEndsTheRowOfAReceiverThatShowsNoProgressWithinASample) {
    CalculationJob job;
    setUpSlowJob(job);
    job.pointsPerSlit = 6000000; // about a second a row here
    RecordingProcessor whole;
    WorkerThread worker;
    const auto started = std::chrono::steady_clock::now();
    worker.start(job, &whole);
    worker.wait();
    const auto rowTime = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(whole.rowCount(), 1u);

    RecordingProcessor quiet;
    quiet.progressShown = false;
    worker.start(job, &quiet);
    std::this_thread::sleep_for(rowTime / 8);
    const auto stopping = std::chrono::steady_clock::now();
    worker.stop();
    const auto stopTime = std::chrono::steady_clock::now() - stopping;
    EXPECT_LT(stopTime, rowTime / 4) << "the stop took " << std::chrono::duration<double>(stopTime).count()
                                     << " s of a row of " << std::chrono::duration<double>(rowTime).count() << " s";
    EXPECT_EQ(quiet.rowCount(), 0u);
    EXPECT_TRUE(quiet.progress.empty());
    EXPECT_FALSE(worker.running());
}

TEST(WorkerThread, AStopEndsAChainAndNoLaterRowIsDelivered) {
    RecordingProcessor recorder;
    WorkerThread worker;
    CalculationJob slow;
    setUpSlowJob(slow);
    CalculationJob quick;
    setUpSingleSlitJob(quick, 4e-5, 5e-7, 2e-5);
    quick.pointsPerSlit = 16;
    worker.startChain({slow, quick, quick}, &recorder);
    ASSERT_TRUE(recorder.waitForProgress(60s));
    worker.stop();
    std::this_thread::sleep_for(30ms);
    EXPECT_TRUE(recorder.rows.empty()) << recorder.rows.size() << " rows delivered after the stop";
    EXPECT_FALSE(worker.running());
    EXPECT_FALSE(worker.holdsThread());
}

// A stop asked for between a row's last sample and its delivery: the row is finished, and either a stop or a start
// for another receiver supersedes its chain. The worker's wake, right after the progress of the last sample (1, at the
// axis), holds the worker there until the stop has been asked for.
class WorkerThreadLateStop : public ::testing::TestWithParam<bool> {};

TEST_P(WorkerThreadLateStop, ARowFinishedWhenItsChainIsStoppedReachesNoReceiver) {
    const bool superseded = GetParam();
    RecordingProcessor first, second;
    std::atomic<bool> heldAtTheLastSample{false};
    std::atomic<bool> stopSeen{false};
    WorkerThread* self = nullptr;
    WorkerThread worker([&] {
        if (heldAtTheLastSample || !first.lastProgressIs(1.0)) return;
        heldAtTheLastSample = true;
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!self->stopRequested() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(100us);
        stopSeen = self->stopRequested();
    });
    self = &worker;
    CalculationJob job;
    setUpSingleSlitJob(job, 3e-5, 5e-7, 2e-5);
    job.pointsPerSlit = 16;
    worker.startChain({job, job}, &first);
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!heldAtTheLastSample && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(heldAtTheLastSample.load()) << "the first row did not reach its last sample";

    CalculationJob next = job;
    next.distance = 4e-5;
    if (superseded)
        worker.start(next, &second);
    else
        worker.stop();
    worker.wait();
    EXPECT_TRUE(stopSeen.load()) << "the worker went on before the stop was asked for";
    EXPECT_EQ(first.rowCount(), 0u) << "rows of the stopped chain delivered to its receiver";
    EXPECT_EQ(first.progressCount(), 257u) << "the first row's progress, and none after the stop";
    if (superseded) {
        ASSERT_EQ(second.rowCount(), 1u) << "the row of the chain that superseded it";
        EXPECT_EQ(second.rows[0]->distance, 4e-5);
    } else {
        EXPECT_EQ(second.rowCount(), 0u);
    }
    EXPECT_FALSE(worker.running());
}

INSTANTIATE_TEST_SUITE_P(Table, WorkerThreadLateStop, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SupersededByAStart" : "Stopped"; });

TEST(WorkerThread, DeliversEachChainToItsOwnReceiverOnly) {
    RecordingProcessor first, second;
    WorkerThread worker;
    CalculationJob job;
    setUpSingleSlitJob(job, 3e-5, 5e-7, 2e-5);
    job.pointsPerSlit = 16;
    worker.start(job, &first);
    worker.wait();
    CalculationJob shadow = job;
    shadow.geometric = 1;
    worker.startChain({shadow, job}, &second);
    worker.wait();
    ASSERT_EQ(first.rowCount(), 1u);
    ASSERT_EQ(second.rowCount(), 2u);
    EXPECT_EQ(first.progressCount(), 257u);
    EXPECT_EQ(second.progressCount(), 512u + 257u) << "every sample of the shadow, the left half of the pattern";
    // Each row says what it is, from the job that made it.
    EXPECT_EQ(first.rows[0]->kind, RowKind::Diffraction);
    EXPECT_EQ(second.rows[0]->kind, RowKind::GeometricShadow);
    EXPECT_EQ(second.rows[1]->kind, RowKind::Diffraction);
}

TEST(WorkerThread, DestroyingARunningWorkerStopsAndJoinsIt) {
    RecordingProcessor recorder;
    {
        WorkerThread worker;
        CalculationJob job;
        setUpSlowJob(job);
        worker.start(job, &recorder);
        ASSERT_TRUE(recorder.waitForProgress(60s));
    }
    const std::size_t reports = recorder.progressCount();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(recorder.progressCount(), reports) << "the worker went on after its destruction";
    EXPECT_TRUE(recorder.rows.empty());
}

// The bytes of stack the calling thread runs on: on POSIX systems what its creation asked for, on Windows what it
// reserves (a thread's first megabyte being committed as its creation asked).
std::size_t stackOfThisThread() {
#ifdef _WIN32
    ULONG_PTR low = 0, high = 0;
    GetCurrentThreadStackLimits(&low, &high);
    return high - low;
#else
    pthread_attr_t attributes;
    std::size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &size);
        pthread_attr_destroy(&attributes);
    }
    return size;
#endif
}

// The worker runs on a stack of 1,000,000 bytes: the recursion-free calculation needs far less, and the size is the
// same on every system, not the system's default (8 MiB on Linux).
TEST(WorkerThread, TheWorkerRunsOnAStackOfOneMillionBytes) {
    struct StackRecorder final : CalculationProcessor {
        void rowComputed(std::unique_ptr<IntensityRow>, int) override { stack = stackOfThisThread(); }
        void progressChanged(double) override {}
        std::atomic<std::size_t> stack{0};
    } recorder;
    CalculationJob job;
    setUpSingleSlitJob(job, 3e-5, 5e-7, 2e-5);
    job.pointsPerSlit = 16;
    runToEnd(&recorder, job);
    EXPECT_GE(recorder.stack.load(), 1000000u);
    // Windows reserves the executable's reservation (2 MiB by default) and commits the million asked for.
    EXPECT_LE(recorder.stack.load(), 2u * 1024 * 1024) << "the system's default stack";
}

#ifndef _WIN32
// POSIX only: the process limit that makes the start fail, and a child to run as an ordinary user in.
// Creating threads is refused by a process limit of 0 (which root would ignore), so the start
// fails for real; once the limit is lifted the next start must work as usual.
TEST(WorkerThread, AThreadThatCannotBeCreatedIsReportedOnceAndLeavesTheWorkerUsable) {
    int errors[2];
    ASSERT_EQ(::pipe(errors), 0);
    const std::optional<int> result = test::runAsOrdinaryUser([&] {
        ::dup2(errors[1], STDERR_FILENO);
        rlimit usual{};
        ::getrlimit(RLIMIT_NPROC, &usual);
        rlimit none = usual;
        none.rlim_cur = 0;
        if (::setrlimit(RLIMIT_NPROC, &none) != 0) return 10;
        RecordingProcessor recorder;
        WorkerThread worker;
        CalculationJob job;
        setUpSingleSlitJob(job, 3e-5, 5e-7, 2e-5);
        job.pointsPerSlit = 16;
        worker.start(job, &recorder);
        worker.start(job, &recorder);
        const bool idle = !worker.running() && !worker.holdsThread();
        if (::setrlimit(RLIMIT_NPROC, &usual) != 0) return 11;
        worker.start(job, &recorder);
        worker.wait();
        return (idle ? 0 : 20) + static_cast<int>(recorder.rows.size());
    });
    ::close(errors[1]);
    std::string reported;
    char buffer[256];
    for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) > 0;) reported.append(buffer, std::size_t(n));
    ::close(errors[0]);
    if (!result) GTEST_SKIP() << "no ordinary user to run as";

    EXPECT_EQ(*result, 1) << "expected idle after the failed starts (else +20) and one row from the next start";
    const std::string expected = "wavedemo: cannot start the calculation thread: Resource temporarily unavailable\n";
    EXPECT_EQ(reported, expected) << "two failed starts are reported once";
}
#endif

} // namespace
} // namespace wd
