// Numbers as the widgets write and read them: fixed-point, "." as the decimal point, whatever the locale.
#pragma once

#include <optional>
#include <string>

namespace wd {

// value in fixed-point notation with exactly `precision` digits after the point, a leading minus for
// negative numbers, no grouping and no exponent: 0.5 with precision 2 gives "0.50", 400 with 0 gives "400".
std::wstring formatFixed(double value, unsigned precision);

// The decimal number at the start of text: leading blanks, an optional sign, digits with at most one
// decimal point; reading stops at the first character that cannot continue it ("1.2.3" reads 1.2).
// Nothing when no digit can be read (an empty text, a lone "." or sign) or the number overflows.
std::optional<double> readLeadingNumber(const std::wstring& text);

} // namespace wd
