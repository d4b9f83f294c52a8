// The calculator of the program: one worker thread that computes the rows of a chain and delivers them.
#pragma once

#include "optics/CalculationProcessor.h"
#include "optics/Calculator.h"

#include <pthread.h>

#include <atomic>
#include <functional>
#include <vector>

namespace wd {

// Owns its thread and the flags the two threads coordinate through. The receiver (which may be null: then a
// chain ends at once) hears rowComputed and progressChanged on the worker thread; after each of them the worker
// calls wake, if given, so that a main loop waiting for messages can be woken (wake must be safe to call from
// any thread). A thread that cannot be created delivers nothing and leaves the worker idle; the first such
// failure of the process is reported on standard error. Destroying the worker stops and joins its thread.
class WorkerThread final : public Calculator {
public:
    explicit WorkerThread(CalculationProcessor* receiver, std::function<void()> wake = {});
    ~WorkerThread() override;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Main thread.
    void startChain(std::vector<CalculationJob> chain) override;
    void stop() override;
    void wait() override;
    // Any thread.
    bool stopRequested() const override;

    // Any thread: a started calculation has not ended by itself nor been stopped yet.
    bool running() const { return runningFlag.load(); }
    // Main thread: a started thread has not been joined yet.
    bool holdsThread() const { return hasThread; }

private:
    struct Start;
    static void* entry(void* start);
    // Worker thread: computes and delivers the chain's rows in order.
    void run(const std::vector<CalculationJob>& chain);
    void join();

    CalculationProcessor* const receiver;
    const std::function<void()> wake;
    // Main thread only.
    pthread_t thread{};
    bool hasThread = false;
    // Shared with the worker thread.
    std::atomic<bool> runningFlag{false};
    std::atomic<bool> stopFlag{false};
};

} // namespace wd
