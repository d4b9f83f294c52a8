// A progress bar with rate and time left on standard error.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace wd {

class ProgressMeter {
public:
    // Counts units (rows) from done to total; redraws in place on a terminal, otherwise
    // prints a line every tenth so build logs stay short.
    ProgressMeter(std::string label, std::uint32_t done, std::uint32_t total);
    void advance(std::uint32_t done);
    void finish();

private:
    std::string label;
    std::uint32_t first;
    std::uint32_t total;
    std::uint32_t lastTenth = 0;
    bool terminal;
    std::chrono::steady_clock::time_point start;
};

// "1:05" or "1:02:03".
std::string formatDuration(double seconds);

} // namespace wd
