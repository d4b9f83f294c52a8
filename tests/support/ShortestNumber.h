// A number in the fewest digits that read back as the same double: test names that tell close values apart.
#pragma once

#include <charconv>
#include <cstddef>
#include <string>

namespace wd::test {

// "4e-06", "3.999999989900971e-06", "3.0000000000000004", "nan".
inline std::string shortest(double value) {
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, static_cast<std::size_t>(written.ptr - text));
}

} // namespace wd::test
