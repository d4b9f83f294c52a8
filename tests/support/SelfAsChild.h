// Runs a part of a test in a child process where there is no fork (Windows): the test's own executable is started
// again for the same test, told its role by a variable of its environment, and the test's body begins by playing
// that role when it has one. The parent judges what the child returned and what it left behind.
#pragma once

#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace wd::test {

inline constexpr const char* kChildRoleVariable = "WAVEDEMO_TEST_CHILD_ROLE";
inline constexpr const char* kChildFolderVariable = "WAVEDEMO_TEST_CHILD_FOLDER";

// The role this process was started for, or empty in the test's own process.
inline std::string childRole() {
    const char* role = std::getenv(kChildRoleVariable);
    return role ? role : "";
}
// The folder the test's own process handed its child (UTF-8), or empty.
inline std::string childFolder() {
    const wchar_t* folder = _wgetenv(L"WAVEDEMO_TEST_CHILD_FOLDER");
    return folder ? toUtf8(folder) : "";
}

// One start of this executable for the current test in a role, handed a folder to work in; ended (killed) with the
// object if still running.
class SelfAsChild {
public:
    explicit SelfAsChild(const std::string& role, const std::string& folder = "") {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        wchar_t self[MAX_PATH * 2];
        const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
        if (!test || length == 0 || length >= MAX_PATH * 2) return;
        std::wstring line = L"\"" + std::wstring(self, length) + L"\" --gtest_filter=" +
                            fromUtf8(std::string(test->test_suite_name()) + "." + test->name());
        SetEnvironmentVariableW(fromUtf8(kChildRoleVariable).c_str(), fromUtf8(role).c_str());
        SetEnvironmentVariableW(fromUtf8(kChildFolderVariable).c_str(), fromUtf8(folder).c_str());
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
            process = started.hProcess;
            CloseHandle(started.hThread);
        }
        SetEnvironmentVariableW(fromUtf8(kChildRoleVariable).c_str(), nullptr);
        SetEnvironmentVariableW(fromUtf8(kChildFolderVariable).c_str(), nullptr);
    }
    ~SelfAsChild() {
        if (!process) return;
        if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, INFINITE);
        }
        CloseHandle(process);
    }
    SelfAsChild(const SelfAsChild&) = delete;
    SelfAsChild& operator=(const SelfAsChild&) = delete;

    bool started() const { return process != nullptr; }
    // The child's exit code once it has ended, or -1 when it was not started or still runs after the limit.
    long waitForExit(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        if (!process || WaitForSingleObject(process, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        return GetExitCodeProcess(process, &code) ? static_cast<long>(code) : -1;
    }

private:
    HANDLE process = nullptr;
};

// Ends this process at once with the code, as a kill would: no destructor, no buffer flushed, no file closed by
// the program (the system closes its handles).
[[noreturn]] inline void dieAt(unsigned code) {
    TerminateProcess(GetCurrentProcess(), code);
    std::abort();
}

} // namespace wd::test
