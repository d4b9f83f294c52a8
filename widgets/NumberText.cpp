/*
 * Turns doubles into wide text and back through std::to_chars and std::from_chars, which ignore
 * the locale. Those handle narrow characters only, so each function goes through a narrow copy.
 * Failure shows as an empty string when writing and as an empty optional when reading.
 */
#include "widgets/NumberText.h"

#include <charconv>
#include <string>
#include <system_error>
#include <vector>

namespace wd {

std::wstring formatFixed(double value, unsigned precision) {
    // The longest fixed-point double has 309 integer digits, a sign and a point before its decimals.
    std::vector<char> buffer(std::size_t(precision) + 320);
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed, static_cast<int>(precision));
    if (error != std::errc()) return std::wstring();
    // Sign, digits and point are plain ASCII, so copying char by char widens them correctly.
    return std::wstring(buffer.data(), end);
}

std::optional<double> readLeadingNumber(const std::wstring& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;

    // The number is copied as narrow characters; from_chars takes no leading plus sign.
    std::string number;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        if (text[i] == L'-') number += '-';
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c >= L'0' && c <= L'9') {
            number += static_cast<char>(c);
            digits = true;
        } else if (c == L'.' && !point) {
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return std::nullopt;

    double value = 0.0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    // Overflow sets error. The end check demands that all the collected text was used; for "
    // +1.2.3" that text is "1.2", as the loop stops at the second point.
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

} // namespace wd
