// The worker thread. It lives apart from the job set-ups, so that what only describes rows, the carpet file
// loader among them, links without the row computation and its vector kernel.
#include "optics/WorkerThread.h"

#include "optics/IntensityRow.h"
#include "optics/RowComputation.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace wd {

namespace {

// The worker's stack. It lies above the smallest stack any system's threads accept (16 KiB on glibc's x86-64,
// 128 KiB on its arm64; winpthreads has none and hands the size to _beginthreadex).
constexpr std::size_t kWorkerStackBytes = 1000000;

// A thread that could not be created is reported once per process.
std::atomic<bool> startFailureReported{false};

class WorkerObserver final : public SampleObserver {
public:
    WorkerObserver(const std::atomic<bool>& stop, CalculationProcessor& receiver, const std::function<void()>& wake)
        : stop(stop), receiver(receiver), wake(wake) {}

    bool sampleDone(double progress) override {
        if (stop.load()) return false;
        receiver.progressChanged(progress);
        if (wake) wake();
        return true;
    }

private:
    const std::atomic<bool>& stop;
    CalculationProcessor& receiver;
    const std::function<void()>& wake;
};

} // namespace

// What the new thread is handed: the worker and its own copy of the chain.
struct WorkerThread::Start {
    WorkerThread* worker;
    std::vector<CalculationJob> chain;
};

WorkerThread::WorkerThread(CalculationProcessor* receiver, std::function<void()> wake)
    : receiver(receiver), wake(std::move(wake)) {}

WorkerThread::~WorkerThread() { stop(); }

void* WorkerThread::entry(void* argument) {
    const std::unique_ptr<Start> start(static_cast<Start*>(argument));
    start->worker->run(start->chain);
    return nullptr;
}

void WorkerThread::run(const std::vector<CalculationJob>& chain) {
    if (receiver) {
        WorkerObserver observer(stopFlag, *receiver, wake);
        for (std::size_t index = 0; index < chain.size(); ++index) {
            auto row = std::make_unique<IntensityRow>();
            if (!computeRow(chain[index], *row, observer))
                return; // stopped: nothing more is delivered and stop clears running
            receiver->rowComputed(std::move(row), static_cast<int>(index));
            if (wake) wake();
            if (stopFlag.load()) return;
        }
    }
    runningFlag.store(false);
}

void WorkerThread::join() {
    if (hasThread) {
        pthread_join(thread, nullptr);
        hasThread = false;
    }
}

void WorkerThread::startChain(std::vector<CalculationJob> chain) {
    auto start = std::make_unique<Start>(Start{this, std::move(chain)});
    if (runningFlag.load()) stop();
    join(); // a worker that finished by itself still has to be released

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kWorkerStackBytes);
    runningFlag.store(true);
    const int error = pthread_create(&thread, &attributes, entry, start.get());
    if (error == 0) {
        start.release();
        hasThread = true;
    } else {
        // Nothing will be delivered; the worker stays idle so the next start tries again.
        runningFlag.store(false);
        if (!startFailureReported.exchange(true))
            std::fprintf(stderr, "wavedemo: cannot start the calculation thread: %s\n", std::strerror(error));
    }
    pthread_attr_destroy(&attributes);
}

void WorkerThread::stop() {
    if (runningFlag.load()) stopFlag.store(true);
    join(); // also a worker that has already ended by itself, so none lingers
    stopFlag.store(false);
    runningFlag.store(false);
}

bool WorkerThread::stopRequested() const { return stopFlag.load(); }

void WorkerThread::wait() {
    join();
    runningFlag.store(false);
}

} // namespace wd
