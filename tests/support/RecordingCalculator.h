// A calculator that computes nothing: it records the calls the scene makes, for the scene's tests.
#pragma once

#include "optics/Calculator.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wd::test {

// What the test sees of the calls and how it steers them; owned by the test, outliving the calculator.
struct CalculationRecord {
    // The calls in order ("start", "stop", "wait") and the mode at each.
    std::vector<std::string> calls;
    std::vector<std::int32_t> modeAtCall;
    // The jobs of every start, in order.
    std::vector<std::vector<CalculationJob>> chains;
    // What the replaced worker does while the scene stops it (a delivery at the worst moment, say), and
    // whether the scene is told that a stop is under way.
    std::function<void()> whileStopping;
    bool stopUnderWay = false;
    // The mode at a call, as the scene holds it; none: -1.
    std::function<std::int32_t()> mode;
    // Told of every start, after it is recorded.
    std::function<void(const std::vector<CalculationJob>&)> started;
};

class RecordingCalculator final : public Calculator {
public:
    explicit RecordingCalculator(CalculationRecord& record) : record(record) {}

    void startChain(std::vector<CalculationJob> chain) override {
        note("start");
        record.chains.push_back(chain);
        if (record.started) record.started(chain);
    }
    void stop() override {
        note("stop");
        if (record.whileStopping) record.whileStopping();
    }
    void wait() override { note("wait"); }
    bool stopRequested() const override { return record.stopUnderWay; }

private:
    void note(const char* call) {
        record.calls.push_back(call);
        record.modeAtCall.push_back(record.mode ? record.mode() : -1);
    }

    CalculationRecord& record;
};

} // namespace wd::test
