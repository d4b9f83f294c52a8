// Starts a program and prints the milliseconds from its start to its first frame on the X server.
//
//   first_frame_time PROGRAM [ARGUMENT...]
//
// The program runs with the first-frame shim preloaded (WAVEDEMO_FIRST_FRAME_SHIM names it), which ends it right
// after its first frame; the clock starts just before the program is executed, so the time includes loading its
// libraries. Status 1, with a message, when the program ends or 60 s pass without a frame.
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::int64_t monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

constexpr int kFrameWaitMilliseconds = 60000;

} // namespace

int main(int argc, char** argv) {
    const char* shim = std::getenv("WAVEDEMO_FIRST_FRAME_SHIM");
    if (argc < 2 || shim == nullptr) {
        std::fprintf(stderr, "usage: WAVEDEMO_FIRST_FRAME_SHIM=SHIM.so first_frame_time PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    int channel[2];
    if (pipe(channel) != 0) {
        std::perror("first_frame_time: pipe");
        return 1;
    }
    const std::int64_t started = monotonicNanoseconds();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("first_frame_time: fork");
        return 1;
    }
    if (child == 0) {
        close(channel[0]);
        setenv("WAVEDEMO_FIRST_FRAME_FD", std::to_string(channel[1]).c_str(), 1);
        setenv("LD_PRELOAD", shim, 1);
        execvp(argv[1], argv + 1);
        std::perror("first_frame_time: exec");
        _exit(127);
    }
    close(channel[1]);
    std::int64_t shown = 0;
    pollfd wait{channel[0], POLLIN, 0};
    const bool answered = poll(&wait, 1, kFrameWaitMilliseconds) == 1 &&
                          read(channel[0], &shown, sizeof shown) == static_cast<ssize_t>(sizeof shown);
    if (!answered) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    if (!answered) {
        std::fprintf(stderr, "first_frame_time: %s showed no frame (status %d)\n", argv[1],
                     WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        return 1;
    }
    std::printf("%.1f\n", static_cast<double>(shown - started) / 1e6);
    return 0;
}
