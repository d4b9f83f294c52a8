// Paths as the program's UTF-8 texts and back, alike on every system: std::filesystem would read a narrow text in the
// system's code page on Windows.
#pragma once

#include <filesystem>
#include <string>

namespace wd {

inline std::filesystem::path pathFromUtf8(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

inline std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace wd
