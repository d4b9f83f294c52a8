// The Windows launcher's calls of the system: the module's path, the known folder of local application data, file
// attributes, CreateProcessW with a working folder, and MessageBoxW.
#include "platform/Launching.h"
#include "platform/Utf8.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace wd {

std::wstring commandLineArgument(const std::wstring& argument) {
    // An empty argument goes on to be quoted, since unquoted it would vanish from the command
    // line.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring out = L"\"";
    // Backslashes are held back and counted until the next character shows whether they stand
    // before a quote.
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // One backslash before a quote becomes 2 * 1 + 1 = 3: two read back as one, and the third
        // escapes the quote. Before another character it stays one.
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

std::string programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    // A result equal to the buffer's size means the path was cut off, so the buffer doubles, 260
    // to 520 and on; a failure gives 0 and ends the loop.
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) == path.size())
        path.resize(path.size() * 2);
    path.resize(length);
    return toUtf8(path.substr(0, path.find_last_of(L"\\/")));
}

std::string localDataFolder() {
    PWSTR folder = nullptr;
    std::string found;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &folder)))
        found = toUtf8(folder);
    CoTaskMemFree(folder);
    return found;
}

std::string temporaryFolder() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) return ".";
    std::wstring path(folder, length);
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    return toUtf8(path);
}

bool isLink(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(fromUtf8(path).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing name would
    // pass for a link.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::optional<int> runAndWait(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& folder, std::string& why) {
    const std::wstring application = fromUtf8(program);
    std::wstring line = commandLineArgument(application);
    for (const std::string& argument : arguments) line += L" " + commandLineArgument(fromUtf8(argument));
    const std::wstring working = fromUtf8(folder);
    // The edition gets the launcher's standard streams, so that its messages go where the launcher's go.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    HANDLE* const streams[] = {&startup.hStdInput, &startup.hStdOutput, &startup.hStdError};
    const DWORD names[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 3; ++i) {
        *streams[i] = GetStdHandle(names[i]);
        if (*streams[i] && *streams[i] != INVALID_HANDLE_VALUE)
            SetHandleInformation(*streams[i], HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into the command line, hence the writable buffer; TRUE lets the
    // streams marked above be inherited.
    if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, working.c_str(), &startup,
                        &started)) {
        why = "the system could not start it (error " + std::to_string(GetLastError()) + ")";
        return std::nullopt;
    }
    CloseHandle(started.hThread);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(started.hProcess, &status);
    CloseHandle(started.hProcess);
    // A status above the range of int comes out negative: 0xC0000005 becomes -1073741819.
    return static_cast<int>(status);
}

void showNotice(const std::string& title, const std::string& text) {
    MessageBoxW(nullptr, fromUtf8(text).c_str(), fromUtf8(title).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace wd
