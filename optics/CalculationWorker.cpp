// The worker thread declared in CalculationJob.h. It lives apart from the job set-ups, so that what
// only describes rows, the carpet file loader among them, links without the row computation and its
// vector kernel.
#include "optics/CalculationJob.h"
#include "optics/CalculationProcessor.h"
#include "optics/IntensityRow.h"
#include "optics/RowComputation.h"

#include <limits.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace wd {

namespace {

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

} // namespace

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
