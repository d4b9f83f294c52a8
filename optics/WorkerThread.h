// The calculator of the program: one worker thread that computes the rows of a chain and delivers them.
#pragma once

#include "optics/CalculationProcessor.h"
#include "optics/Calculator.h"

#include <pthread.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace wd {

// Owns its thread and the flags the two threads coordinate through. The receiver of a chain hears rowComputed and, if
// it shows progress, progressChanged on the worker thread; after each of them the worker calls wake, if given, so that
// a main loop waiting for messages can be woken (wake must be safe to call from any thread; it is called with no lock
// held). The progress of a receiver that shows none is neither delivered nor woken for. A thread that
// cannot be created delivers nothing and leaves the worker idle; the first such failure of the process is reported on
// standard error. Destroying the worker stops and joins its thread.
class WorkerThread final : public Calculator {
public:
    explicit WorkerThread(std::function<void()> wake = {});
    ~WorkerThread() override;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Main thread.
    void startChain(std::vector<CalculationJob> chain, CalculationProcessor* receiver) override;
    void stop() override;
    void wait() override;

    // Any thread: a started calculation has not ended by itself nor been stopped yet.
    bool running() const { return runningFlag.load(); }
    // Any thread: true from the moment stop asks the running calculation to stop until it has been joined.
    bool stopRequested() const { return stopFlag.load(); }
    // Main thread: a started thread has not been joined yet.
    bool holdsThread() const { return hasThread; }

private:
    struct Start;
    class Observer;
    static void* entry(void* start);
    // Worker thread: computes the chain's rows in order and delivers them to the receiver.
    void run(const std::vector<CalculationJob>& chain, CalculationProcessor* receiver);
    // Worker thread: hands one row or progress step to the receiver unless a stop has been asked for, then wakes;
    // false, handing nothing, once it has.
    template <typename Deliver>
    bool deliver(Deliver&& delivery);
    void join();

    const std::function<void()> wake;
    // Main thread only.
    pthread_t thread{};
    bool hasThread = false;
    // Shared with the worker thread. The stop flag is set, and a delivery made, under deliveryLock, so that no delivery
    // begins once a stop has been asked for and one under way has ended when it is.
    std::atomic<bool> runningFlag{false};
    std::atomic<bool> stopFlag{false};
    std::mutex deliveryLock;
};

} // namespace wd
