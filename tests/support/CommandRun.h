// Runs a built command as a user types it: exactly these arguments, no shell between, in a folder, with both of
// its output streams kept; and the notice that every command's --version ends with.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace wd::test {

inline std::string textOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct CommandRun {
    int status = -1; // the exit status; -1 when the command did not end by itself
    std::string out;
    std::string err;
};

// The streams are written into the folder `outputs`. With `environment` (a null-terminated list, empty for none) the
// command gets only that environment, otherwise this process's. A command still running after a minute ends by
// SIGALRM, so a hang fails the case.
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
