// Wide texts as UTF-8 and back, for the window system's titles, messages and typed text.
#pragma once

#include <string>

namespace wd {

// Code points that are not Unicode scalar values become U+FFFD.
std::string toUtf8(const std::wstring& text);
// Each malformed or truncated sequence, and each encoded non-scalar value, becomes one U+FFFD.
std::wstring fromUtf8(const std::string& text);

} // namespace wd
