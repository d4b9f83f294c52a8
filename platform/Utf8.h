// Wide texts as UTF-8, for the window system's titles and messages.
#pragma once

#include <string>

namespace wd {

// Code points that are not Unicode scalar values become U+FFFD.
std::string toUtf8(const std::wstring& text);

} // namespace wd
