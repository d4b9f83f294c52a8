// Runs a piece of a test as an ordinary user, for file modes and limits that root ignores.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>

namespace wd::test {

// Runs body in a forked child and returns its result as the child's exit status (0 … 255; 255 when
// the user could not be changed, 128 + n when signal n ended the child, −1 when no child ran). A
// child still running after the time limit is killed (128 + SIGKILL), so a hang fails. As root
// the child first becomes "nobody", and the folder, when given, is handed to "nobody" with all it
// holds; without such a user there is no ordinary user to be, and nothing is run (nullopt). Body
// must not use GoogleTest assertions: the parent judges what it returns and what it left behind.
inline std::optional<int> runAsOrdinaryUser(const std::function<int()>& body, const std::filesystem::path& folder = {},
                                            std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    uid_t uid = ::getuid();
    gid_t gid = ::getgid();
    const bool root = ::geteuid() == 0;
    if (root) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) return std::nullopt;
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
        if (!folder.empty()) {
            std::error_code error;
            if (::chown(folder.c_str(), uid, gid) != 0) return std::nullopt;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
                if (::lchown(entry.path().c_str(), uid, gid) != 0) return std::nullopt;
        }
    }
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) ::_exit(255);
        ::_exit(body() & 0xFF);
    }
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
