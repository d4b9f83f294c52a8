// Runs a piece of a test as an ordinary user, for file modes and limits that root ignores.
#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryFolder.h"

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace wd::test {

namespace detail {

// The sanitizers' option variables whose suppression files a sanitized program reads at its start.
inline constexpr const char* kSanitizerOptions[] = {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"};

// Copies each suppression file the sanitizers' options name into the folder, which is opened to everyone,
// and returns the options (variable, new value) that name the copies instead: the build, and with it
// tests/sanitizer/, may lie where the ordinary user cannot read, as in a checkout under a root-only /root.
inline std::vector<std::pair<std::string, std::string>> copySuppressions(const std::filesystem::path& folder) {
    std::vector<std::pair<std::string, std::string>> changed;
    std::error_code error;
    std::filesystem::permissions(folder,
                                 std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                     std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                     std::filesystem::perms::others_exec,
                                 error);
    const std::string key = "suppressions=";
    for (const char* variable : kSanitizerOptions) {
        const char* value = std::getenv(variable);
        if (!value) continue;
        std::string options = value;
        const std::size_t at = options.find(key);
        if (at == std::string::npos || (at > 0 && options[at - 1] != ':')) continue;
        const std::size_t begin = at + key.size();
        const std::size_t end = std::min(options.find(':', begin), options.size());
        const std::string copy = (folder / (std::string(variable) + ".supp")).string();
        std::filesystem::copy_file(options.substr(begin, end - begin), copy,
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) continue; // the sanitizer then says which file it cannot read
        std::filesystem::permissions(copy,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                     error);
        changed.emplace_back(variable, options.replace(begin, end - begin, copy));
    }
    return changed;
}

} // namespace detail

// A program the ordinary user can run: as root a copy in the folder (which runAsOrdinaryUser hands to
// that user), since the build may lie where "nobody" cannot reach, as in a checkout under a root-only
// /root; otherwise the program itself. Empty when the copy failed.
inline std::filesystem::path runnableByOrdinaryUser(const std::filesystem::path& program,
                                                    const std::filesystem::path& folder) {
    if (::geteuid() != 0) return program;
    const std::filesystem::path copy = folder / program.filename();
    std::error_code error;
    std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing, error);
    return error ? std::filesystem::path{} : copy;
}

// Runs body in a forked child and returns its result as the child's exit status (0 … 255; 255 when
// the user could not be changed, 128 + n when signal n ended the child, −1 when no child ran). A
// child still running after the time limit is killed (128 + SIGKILL), so a hang fails. As root
// the child first becomes "nobody", and the folder, when given, is handed to "nobody" with all it
// holds; the sanitizers' suppression files are copied into a scratch folder of its own, which the
// child's options then name (removed when the child has ended). Without
// such a user there is no ordinary user to be, and nothing is run (nullopt). Programs the body runs
// must be ones that user can reach (runnableByOrdinaryUser). Body must not use GoogleTest assertions:
// the parent judges what it returns and what it left behind.
inline std::optional<int> runAsOrdinaryUser(const std::function<int()>& body, const std::filesystem::path& folder = {},
                                            std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    uid_t uid = ::getuid();
    gid_t gid = ::getgid();
    const bool root = ::geteuid() == 0;
    std::vector<std::pair<std::string, std::string>> options;
    std::optional<TemporaryFolder> scratch;
    if (root) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) return std::nullopt;
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
        scratch.emplace();
        if (scratch->made()) options = detail::copySuppressions(scratch->path());
        if (!folder.empty()) {
            std::error_code error;
            if (::chown(folder.c_str(), uid, gid) != 0) return std::nullopt;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
                if (::lchown(entry.path().c_str(), uid, gid) != 0) return std::nullopt;
        }
    }
    return runInChild(
        [&] {
            for (const auto& [variable, value] : options) ::setenv(variable.c_str(), value.c_str(), 1);
            if (root && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) return 255;
            return body();
        },
        limit);
}

} // namespace wd::test
