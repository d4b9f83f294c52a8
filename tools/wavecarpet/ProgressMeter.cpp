/*
 * Prints a progress bar and a closing summary to standard error. The constructor notes the
 * starting row count and the time, and both the bar's rate and the summary count only what came
 * after that point.
 */
#include "tools/wavecarpet/ProgressMeter.h"

#include <unistd.h>

#include <cstdio>

namespace wd {

std::string formatDuration(double seconds) {
    // Rounds to whole seconds before splitting, so 59.6 gives "1:00" and not "0:60"; a negative or
    // NaN input gives "0:00".
    const long s = seconds > 0 ? static_cast<long>(seconds + 0.5) : 0;
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

ProgressMeter::ProgressMeter(std::string label, std::uint32_t done, std::uint32_t total)
    : label(std::move(label)),
      first(done),
      total(total),
      terminal(isatty(STDERR_FILENO)),
      start(std::chrono::steady_clock::now()) {
    // Set before the first advance, so that off a terminal this call prints nothing unless done
    // already equals total.
    lastTenth = total ? done * 10 / total : 10;
    advance(done);
}

void ProgressMeter::advance(std::uint32_t done) {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Rows present at the start are left out: from 100 to 150 rows in 10 s is 5 rows/s. While the
    // rate is 0, the time left shows as "?".
    const double rate = elapsed > 0 && done > first ? (done - first) / elapsed : 0.0;
    const double left = rate > 0 ? (total - done) / rate : 0.0;
    const std::uint32_t tenth = total ? done * 10 / total : 10;
    if (!terminal && tenth == lastTenth && done != total) return;
    lastTenth = tenth;

    constexpr int width = 30;
    const int filled = total ? static_cast<int>(static_cast<double>(done) * width / total) : width;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(width, '.');
    // On a terminal the carriage return goes back over the old line and the closing escape
    // sequence erases what a longer one left behind.
    std::fprintf(stderr, "%s%s [%s] %3u%%  %u/%u rows  %.1f rows/s  %s left%s", terminal ? "\r" : "", label.c_str(),
                 bar.c_str(), total ? done * 100 / total : 100, done, total, rate,
                 rate > 0 ? formatDuration(left).c_str() : "?", terminal ? "\x1b[K" : "\n");
    std::fflush(stderr);
}

void ProgressMeter::finish() {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "%s%s: %u rows in %s (%.2f s)\n", terminal ? "\r\x1b[K" : "", label.c_str(), total - first,
                 formatDuration(elapsed).c_str(), elapsed);
}

} // namespace wd
