#include "optics/CalculationJob.h"

#include "optics/CalculationProcessor.h"
#include "optics/IntensityRow.h"
#include "optics/ParameterLimits.h"
#include "optics/RowComputation.h"

#include <limits.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace wd {

namespace {

WorkerState& processWorkerState() {
    static WorkerState* const state = new WorkerState; // never freed: the worker may outlive main
    return *state;
}

constexpr std::size_t kWorkerStackBytes = 1000000;

void* workerEntry(void* argument) {
    const std::unique_ptr<CalculationJob> parameters(static_cast<CalculationJob*>(argument));
    calculationThread(*parameters);
    return nullptr;
}

void joinThread(WorkerState& state) {
    if (state.hasThread) {
        pthread_join(state.thread, nullptr);
        state.hasThread = false;
    }
}

class WorkerObserver final : public SampleObserver {
public:
    WorkerObserver(const WorkerState& state, CalculationProcessor& receiver) : state(state), receiver(receiver) {}

    bool sampleDone(double progress) override {
        if (state.stop.load()) return false;
        receiver.progressChanged(progress);
        return true;
    }

private:
    const WorkerState& state;
    CalculationProcessor& receiver;
};

void setUpTalbotGrating(CalculationJob& job, double distance, double wavelength, double period) {
    const ParameterLimits& limits = ParameterLimits::instance();
    job.wavelength = wavelength;
    job.period = period;
    job.distance = distance;
    job.slitWidth = limits.minimum(Quantity::TalbotSlitWidth);
    job.slitCount = limits.talbotSlitCount(period);
    job.pointsPerSlit = 512;
    job.sampleCount = 512;
    job.geometric = 0;
}

} // namespace

CalculationJob::CalculationJob(CalculationProcessor* receiver, double f1, double f2, double f3, double f4)
    : workerState(&processWorkerState()), receiver(receiver) {
    const ParameterLimits& limits = ParameterLimits::instance();
    wavelength = limits.atFraction(Quantity::Wavelength, f1);
    period = limits.atFraction(Quantity::GratingPeriod, f2);
    distance = limits.atFraction(Quantity::SingleSlitDistance, f3);
    slitWidth = limits.atFraction(Quantity::SingleSlitWidth, f4);
}

void setUpSingleSlitJob(CalculationJob& job, double distance, double wavelength, double slitWidth) {
    job.wavelength = wavelength;
    job.distance = distance;
    job.slitWidth = slitWidth;
    job.screenWidth = 8.0 * ParameterLimits::instance().minimum(Quantity::SingleSlitWidth);
    job.slitCount = 1;
    job.pointsPerSlit = 1024;
    job.sampleCount = 512;
    job.geometric = 0;
}

void setUpTalbotJob(CalculationJob& job, double distance, double wavelength, double period) {
    setUpTalbotGrating(job, distance, wavelength, period);
    job.screenWidth = 3.0 * ParameterLimits::instance().maximum(Quantity::GratingWidth);
}

void setUpGratingDiffractionJob(CalculationJob& job, double distance, double wavelength, double period) {
    setUpTalbotGrating(job, distance, wavelength, period);
    job.screenWidth = 200.0 * ParameterLimits::instance().maximum(Quantity::GratingWidth);
}

void setUpCarpetRowJob(CalculationJob& job, std::uint32_t talbotCarpetCount) {
    const ParameterLimits& limits = ParameterLimits::instance();
    const double lambda = limits.wavelengthMidpoint();
    const double d = limits.minimum(Quantity::GratingPeriod);
    job.wavelength = lambda;
    job.period = d;
    job.distance = (2.0 * d * d / lambda) * (2.0 * talbotCarpetCount / 600.0);
    job.slitWidth = limits.minimum(Quantity::TalbotSlitWidth);
    job.screenWidth = 16.0 * limits.maximum(Quantity::GratingPeriod);
    job.slitCount = 16;
    job.pointsPerSlit = 512;
    job.sampleCount = 800;
    job.geometric = 0;
}

void calculationThread(const CalculationJob& parameters) {
    WorkerState& state = *parameters.workerState;
    if (parameters.receiver) {
        auto row = std::make_unique<IntensityRow>();
        WorkerObserver observer(state, *parameters.receiver);
        if (!computeRow(parameters, *row, observer))
            return; // stopped: nothing is delivered and stopCalculation clears running
        parameters.receiver->rowComputed(std::move(row), 0);
    }
    state.running.store(false);
}

void startCalculation(CalculationJob& job) {
    auto copy = std::make_unique<CalculationJob>(job);
    WorkerState& state = *job.workerState;
    if (state.running.load()) stopCalculation(job);
    joinThread(state); // a worker that finished by itself still has to be released

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, std::max<std::size_t>(kWorkerStackBytes, PTHREAD_STACK_MIN));
    state.running.store(true);
    const int error = pthread_create(&state.thread, &attributes, workerEntry, copy.get());
    if (error == 0) {
        copy.release();
        state.hasThread = true;
        ++state.threadId;
    } else {
        // Nothing will be delivered; the state stays idle so the next start tries again.
        state.running.store(false);
        if (!state.startFailureReported) {
            state.startFailureReported = true;
            std::fprintf(stderr, "wavedemo: cannot start the calculation thread: %s\n", std::strerror(error));
        }
    }
    pthread_attr_destroy(&attributes);
}

void stopCalculation(CalculationJob& job) {
    WorkerState& state = *job.workerState;
    if (state.running.load()) state.stop.store(true);
    joinThread(state); // also a worker that has already ended by itself, so none lingers
    state.stop.store(false);
    state.running.store(false);
}

bool stopRequested(const CalculationJob& job) { return job.workerState->stop.load(); }

void waitForWorker(CalculationJob& job) {
    WorkerState& state = *job.workerState;
    joinThread(state);
    state.running.store(false);
}

} // namespace wd
