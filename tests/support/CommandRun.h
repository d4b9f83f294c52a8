// Runs a built command as a user types it: exactly these arguments, no shell between, in a folder, with both of
// its output streams kept; and the notice that every command's --version ends with.
#pragma once

#ifdef _WIN32
#include "platform/Launching.h"
#include "platform/Utf8.h"

#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace wd::test {

inline std::string textOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct CommandRun {
    int status = -1; // the exit status; -1 when the command did not end by itself
    std::string out;
    std::string err;
};

// The streams are written into the folder `outputs`. With `environment` (a null-terminated list, empty for none) the
// command gets only that environment, otherwise this process's. A command still running after a minute is ended,
// so a hang fails the case.
#ifdef _WIN32
// Windows: the command line is quoted as the C runtime splits it, and the command's status is its exit code.
inline CommandRun runCommand(const std::string& command, const std::vector<std::string>& arguments,
                             const std::filesystem::path& folder, const std::filesystem::path& outputs,
                             char* const* environment = nullptr) {
    const std::filesystem::path outFile = outputs / "stdout";
    const std::filesystem::path errFile = outputs / "stderr";
    std::wstring line = commandLineArgument(fromUtf8(command));
    for (const std::string& a : arguments) line += L" " + commandLineArgument(fromUtf8(a));
    std::wstring block;
    if (environment) {
        for (char* const* variable = environment; *variable; ++variable) block += fromUtf8(*variable) + L'\0';
        block += L'\0';
        if (block.size() == 1) block += L'\0';
    }
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const auto openOutput = [&](const std::filesystem::path& file) {
        return CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           &inherited, CREATE_ALWAYS, 0, nullptr);
    };
    const HANDLE out = openOutput(outFile);
    const HANDLE err = openOutput(errFile);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION started{};
    CommandRun run;
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                       environment ? block.data() : nullptr, folder.c_str(), &startup, &started)) {
        CloseHandle(started.hThread);
        if (WaitForSingleObject(started.hProcess, 60000) != WAIT_OBJECT_0) {
            TerminateProcess(started.hProcess, 1);
            WaitForSingleObject(started.hProcess, INFINITE);
        } else {
            DWORD code = 0;
            if (GetExitCodeProcess(started.hProcess, &code)) run.status = static_cast<int>(code);
        }
        CloseHandle(started.hProcess);
    }
    CloseHandle(out);
    CloseHandle(err);
    // The C runtime's text mode ends each line with CR LF, Windows' line end; the cases compare lines.
    const auto lines = [](std::string text) {
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
        return text;
    };
    run.out = lines(textOf(outFile));
    run.err = lines(textOf(errFile));
    return run;
}
#else
inline CommandRun runCommand(const std::string& command, const std::vector<std::string>& arguments,
                             const std::filesystem::path& folder, const std::filesystem::path& outputs,
                             char* const* environment = nullptr) {
    const std::string outFile = (outputs / "stdout").string();
    const std::string errFile = (outputs / "stderr").string();
    std::vector<char*> argv{const_cast<char*>(command.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(127);
        ::alarm(60);
        if (environment)
            ::execve(command.c_str(), argv.data(), environment);
        else
            ::execv(command.c_str(), argv.data());
        ::_exit(127);
    }
    CommandRun run;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = textOf(outFile);
    run.err = textOf(errFile);
    return run;
}

#endif

// What follows the first line of every command's --version: the copyright line of LICENSE and the licence.
inline std::string versionNotice() {
    std::ifstream in(std::string(WAVEDEMO_SOURCE_DIR) + "/LICENSE");
    std::string line, copyright = "(no copyright line in LICENSE)\n";
    while (std::getline(in, line))
        if (line.rfind("Copyright ", 0) == 0) {
            copyright = line + "\n";
            break;
        }
    return copyright + "License MIT: <https://opensource.org/license/mit>.\n";
}

} // namespace wd::test
