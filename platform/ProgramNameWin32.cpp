// The program's name on Windows: its executable's file name without ".exe"; its arguments from the wide command
// line, as UTF-8 whatever the system's code page.
#include "platform/ProgramName.h"
#include "platform/Utf8.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace wd {

const char* programName() {
    static const std::string name = [] {
        std::wstring path(MAX_PATH, L'\0');
        DWORD length = 0;
        while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) == path.size())
            path.resize(path.size() * 2);
        path.resize(length);
        std::wstring base = path.substr(path.find_last_of(L"\\/") + 1);
        if (base.size() > 4 && _wcsicmp(base.c_str() + base.size() - 4, L".exe") == 0) base.resize(base.size() - 4);
        return toUtf8(base);
    }();
    return name.c_str();
}

std::vector<std::string> programArguments(int argc, const char* const* argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (!wide || count != argc) {
        // The runtime split the line otherwise than the shell's rules: its own arguments, as they came.
        for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i]);
    } else {
        for (int i = 0; i < count; ++i) arguments.push_back(toUtf8(wide[i]));
    }
    if (wide) LocalFree(wide);
    return arguments;
}

} // namespace wd
