#include "shell/Log.h"

namespace wd {

std::unique_ptr<std::wofstream> startLog(const std::string& path) {
    auto stream = std::make_unique<std::wofstream>(path, std::ios::out | std::ios::trunc);
    // Flushed at once so the line is there even if the program is killed later.
    *stream << L"Start logging." << std::endl;
    return stream;
}

} // namespace wd
