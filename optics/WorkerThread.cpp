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

} // namespace

// What the new thread is handed: the worker, its own copy of the chain and the chain's receiver.
struct WorkerThread::Start {
    WorkerThread* worker;
    std::vector<CalculationJob> chain;
    CalculationProcessor* receiver;
};

template <typename Deliver>
bool WorkerThread::deliver(Deliver&& delivery) {
    {
        std::lock_guard<std::mutex> guard(deliveryLock);
        if (stopFlag.load()) return false;
        delivery();
    }
    if (wake) wake();
    return true;
}

// Hands each sample's progress to the chain's receiver where it shows progress, and abandons the row once a stop has
// been asked for.
class WorkerThread::Observer final : public SampleObserver {
public:
    Observer(WorkerThread& worker, CalculationProcessor& receiver)
        : worker(worker), receiver(receiver), progressShown(receiver.showsProgress()) {}

    bool sampleDone(double progress) override {
        if (!progressShown) return !worker.stopRequested();
        return worker.deliver([&] { receiver.progressChanged(progress); });
    }

private:
    WorkerThread& worker;
    CalculationProcessor& receiver;
    const bool progressShown;
};

WorkerThread::WorkerThread(std::function<void()> wake) : wake(std::move(wake)) {}

WorkerThread::~WorkerThread() { stop(); }

void* WorkerThread::entry(void* argument) {
    const std::unique_ptr<Start> start(static_cast<Start*>(argument));
    start->worker->run(start->chain, start->receiver);
    return nullptr;
}

void WorkerThread::run(const std::vector<CalculationJob>& chain, CalculationProcessor* receiver) {
    if (receiver) {
        Observer observer(*this, *receiver);
        for (std::size_t index = 0; index < chain.size(); ++index) {
            auto row = std::make_unique<IntensityRow>();
            // Stopped, within the row or after its last sample: nothing more is delivered and stop clears running.
            if (!computeRow(chain[index], *row, observer)) return;
            if (!deliver([&] { receiver->rowComputed(std::move(row), static_cast<int>(index)); })) return;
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

void WorkerThread::startChain(std::vector<CalculationJob> chain, CalculationProcessor* receiver) {
    auto start = std::make_unique<Start>(Start{this, std::move(chain), receiver});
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
    if (runningFlag.load()) {
        // Waits out a delivery under way; none begins after this.
        std::lock_guard<std::mutex> guard(deliveryLock);
        stopFlag.store(true);
    }
    join(); // also a worker that has already ended by itself, so none lingers
    stopFlag.store(false);
    runningFlag.store(false);
}

void WorkerThread::wait() {
    join();
    runningFlag.store(false);
}

} // namespace wd
