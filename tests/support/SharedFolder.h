// A lab folder shared with mode 1777, as an administrator makes one, and the kernel's protection of files there.
#pragma once

#include "tests/support/TemporaryFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace wd::test {

// A user who owns neither the shared folder nor a carpet in it: a careless or hostile student. No account of
// that number needs to exist for the files it owns.
inline constexpr uid_t kAnotherUser = 4242;

// Why a test where an ordinary user ("nobody") meets other users' files in a shared folder cannot run here; empty
// when it can.
inline std::string whyNoSharedFolder() {
    if (::geteuid() != 0) return "only the superuser can make files of other users";
    if (!::getpwnam("nobody")) return "no ordinary user to run as";
    return "";
}

// "lab", mode 1777 and the superuser's, inside a scratch folder everybody may pass through; removed with all it
// holds.
class SharedFolder {
public:
    SharedFolder() {
        if (!scratch.made()) return;
        std::error_code error;
        std::filesystem::create_directory(folder(), error);
        std::filesystem::permissions(scratch.path(),
                                     std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                         std::filesystem::perms::others_exec,
                                     error);
        if (!error)
            std::filesystem::permissions(folder(), std::filesystem::perms::all | std::filesystem::perms::sticky_bit,
                                         error);
        made_ = !error;
    }
    bool made() const { return made_; }
    std::filesystem::path folder() const { return scratch.path() / "lab"; }
    std::string path(const std::string& name) const { return (folder() / name).string(); }

private:
    TemporaryFolder scratch;
    bool made_ = false;
};

// Gives the file itself (a link is not followed) to the user and group.
inline bool giveTo(const std::filesystem::path& file, uid_t user, gid_t group) {
    return ::lchown(file.c_str(), user, group) == 0;
}

// Sets fs.protected_regular to 2, as Debian 12 has it, for as long as it lives, where the process may: with it the
// kernel refuses an open with O_CREAT of another user's file in a sticky folder that everybody may write, even
// one that opens it for reading only. The setting is the machine's, so it is put back at once afterwards.
class ProtectedRegularFiles {
public:
    ProtectedRegularFiles() {
        std::ifstream("/proc/sys/fs/protected_regular") >> before;
        if (before != 2) std::ofstream("/proc/sys/fs/protected_regular") << 2;
        int now = -1;
        std::ifstream("/proc/sys/fs/protected_regular") >> now;
        set = now == 2;
        if (!set) std::printf("fs.protected_regular could not be set to 2; the test runs with %d\n", now);
    }
    ~ProtectedRegularFiles() {
        if (set && before >= 0 && before != 2) std::ofstream("/proc/sys/fs/protected_regular") << before;
    }
    ProtectedRegularFiles(const ProtectedRegularFiles&) = delete;
    ProtectedRegularFiles& operator=(const ProtectedRegularFiles&) = delete;

    bool set = false; // the setting is 2 while this lives
    int before = -1;  // what it was
};

} // namespace wd::test
