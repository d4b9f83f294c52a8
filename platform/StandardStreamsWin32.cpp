// Standard output and error of a Windows program: those it was handed, or its starter's console.
#include "platform/StandardStreams.h"

#include <windows.h>

#include <cstdio>

namespace wd {

namespace {

bool handed(DWORD stream) {
    const HANDLE handle = GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

void connectStandardStreams() {
    const bool output = handed(STD_OUTPUT_HANDLE);
    const bool error = handed(STD_ERROR_HANDLE);
    if (output && error) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!output && std::freopen("CONOUT$", "w", stdout)) std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    if (!error && std::freopen("CONOUT$", "w", stderr)) std::setvbuf(stderr, nullptr, _IONBF, 0);
}

} // namespace wd
