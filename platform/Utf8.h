// Wide texts as UTF-8 and back, for the window system's titles, messages and typed text.
#pragma once

#include <string>

namespace wd {

// A wide string is UTF-32 where wchar_t has 32 bits and UTF-16 where it has 16 (Windows), a code point beyond
// U+FFFF there being a surrogate pair. Code points that are not Unicode scalar values, lone surrogates among them,
// become U+FFFD.
std::string toUtf8(const std::wstring& text);
// Each malformed or truncated sequence, and each encoded non-scalar value, becomes one U+FFFD.
std::wstring fromUtf8(const std::string& text);

} // namespace wd
