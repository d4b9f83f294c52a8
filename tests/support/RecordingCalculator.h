// A calculator that records the calls the scene makes, for the scene's tests and benchmarks: it computes nothing and
// delivers through each chain's receiver the rows a test hands it, or hands every call on to a real calculator.
#pragma once

#include "optics/CalculationProcessor.h"
#include "optics/Calculator.h"
#include "optics/IntensityRow.h"
#include "scene/ScreenMode.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wd::test {

// What the test sees of the calls and how it steers them; owned by the test, outliving the calculator.
struct CalculationRecord {
    // One start: its jobs and the receiver it named, and whether it has been stopped, superseded or waited for since,
    // after which the worker delivers nothing more of it.
    struct Chain {
        std::vector<CalculationJob> jobs;
        CalculationProcessor* receiver = nullptr;
        bool over = false;
    };

    // The calls in order ("start", "stop", "wait") and the mode at each.
    std::vector<std::string> calls;
    std::vector<ScreenMode> modeAtCall;
    // Every start, in order.
    std::vector<Chain> chains;
    // What the replaced worker does while the scene stops it (a delivery at the worst moment, say), and whether the
    // stop has been asked for by then: a delivery made while it has is dropped, as the worker drops it.
    std::function<void()> whileStopping;
    bool stopUnderWay = false;
    // The mode at a call, as the scene holds it; none: kNoMode.
    std::function<ScreenMode()> mode;
    static constexpr ScreenMode kNoMode = static_cast<ScreenMode>(-1);
    // Told of every start, after it is recorded.
    std::function<void(const std::vector<CalculationJob>&)> started;

    // The first job of the latest start.
    const CalculationJob& lastJob() const { return chains.back().jobs.front(); }

    // As the worker delivers row rowIndex of a chain (the latest when none is named): to its receiver, unless the chain
    // is over or its stop is under way. Whether the row reached the receiver.
    bool deliver(std::unique_ptr<IntensityRow> row, int rowIndex = 0) {
        return chains.empty() ? false : deliverOf(chains.size() - 1, std::move(row), rowIndex);
    }
    bool deliverOf(std::size_t chain, std::unique_ptr<IntensityRow> row, int rowIndex = 0) {
        Chain& c = chains.at(chain);
        if (c.over || stopUnderWay || !c.receiver) return false;
        c.receiver->rowComputed(std::move(row), rowIndex);
        return true;
    }
    // The same for a progress step, which a receiver that shows no progress does not hear either.
    bool progress(double fraction) { return chains.empty() ? false : progressOf(chains.size() - 1, fraction); }
    bool progressOf(std::size_t chain, double fraction) {
        Chain& c = chains.at(chain);
        if (c.over || stopUnderWay || !c.receiver || !c.receiver->showsProgress()) return false;
        c.receiver->progressChanged(fraction);
        return true;
    }
};

// Main thread only, as the scene calls it. Handing on, the real calculator's worker delivers to the receivers itself.
class RecordingCalculator final : public Calculator {
public:
    explicit RecordingCalculator(CalculationRecord& record, std::unique_ptr<Calculator> handOnTo = nullptr)
        : record(record), real(std::move(handOnTo)) {}

    void startChain(std::vector<CalculationJob> chain, CalculationProcessor* receiver) override {
        endLatest();
        note("start");
        record.chains.push_back({chain, receiver, false});
        if (record.started) record.started(chain);
        if (real) real->startChain(std::move(chain), receiver);
    }
    void stop() override {
        note("stop");
        if (record.whileStopping) record.whileStopping();
        endLatest();
        if (real) real->stop();
    }
    void wait() override {
        note("wait");
        endLatest();
        if (real) real->wait();
    }

private:
    void note(const char* call) {
        record.calls.push_back(call);
        record.modeAtCall.push_back(record.mode ? record.mode() : CalculationRecord::kNoMode);
    }
    void endLatest() {
        if (!record.chains.empty()) record.chains.back().over = true;
    }

    CalculationRecord& record;
    const std::unique_ptr<Calculator> real;
};

} // namespace wd::test
