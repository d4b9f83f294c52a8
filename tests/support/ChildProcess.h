// Runs a piece of a test in a forked child under a time limit, so that a call that blocks fails the test.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace wd::test {

// The child's exit status (body's result, 0 … 255), 128 + n when signal n ended it, −1 when no child
// ran. A child still running after the limit is killed (128 + SIGKILL). Body must not use GoogleTest
// assertions: the parent judges what it returns and what it left behind.
inline int runInChild(const std::function<int()>& body, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) ::_exit(body() & 0xFF);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ended = ::waitpid(child, &status, 0);
    }
    if (ended != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace wd::test
