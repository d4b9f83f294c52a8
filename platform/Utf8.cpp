#include "platform/Utf8.h"

#include <cstdint>
#include <type_traits>

namespace wd {

namespace {

// A wide string holds UTF-32 where wchar_t has 32 bits (Linux) and UTF-16 where it has 16 (Windows): there a code
// point above U+FFFF is a pair of surrogates, the high one (U+D800 to U+DBFF) first.
constexpr bool kUtf16 = sizeof(wchar_t) == 2;
constexpr std::uint32_t kReplacement = 0xFFFD;
constexpr std::uint32_t kLargest = 0x10FFFF;

bool isSurrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool isHighSurrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(std::uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point of a surrogate pair: 0x10000 + (high - 0xD800) * 0x400 + (low - 0xDC00).
std::uint32_t joinSurrogates(std::uint32_t high, std::uint32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// The code point that starts at text[i], and how many wide characters it takes. Lone surrogates and values past
// U+10FFFF become U+FFFD.
std::uint32_t codePointAt(const std::wstring& text, std::size_t i, std::size_t& units) {
    const auto c = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i]));
    units = 1;
    if (kUtf16 && isHighSurrogate(c) && i + 1 < text.size()) {
        const auto next = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i + 1]));
        if (isLowSurrogate(next)) {
            units = 2;
            return joinSurrogates(c, next);
        }
    }
    return c > kLargest || isSurrogate(c) ? kReplacement : c;
}

// Appends one Unicode scalar value: itself, or on UTF-16 above U+FFFF its pair of surrogates.
void appendCodePoint(std::wstring& out, std::uint32_t c) {
    if (kUtf16 && c >= 0x10000) {
        out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        out += static_cast<wchar_t>(c);
    }
}

} // namespace

std::string toUtf8(const std::wstring& text) {
    std::string out;
    std::size_t units = 1;
    for (std::size_t i = 0; i < text.size(); i += units) {
        const std::uint32_t c = codePointAt(text, i, units);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring fromUtf8(const std::string& text) {
    std::wstring out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The number of continuation bytes and the smallest code point the length may carry.
        std::size_t more = 0;
        std::uint32_t c = 0;
        std::uint32_t least = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            more = 1, c = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            more = 2, c = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            more = 3, c = lead & 0x07, least = 0x10000;
        } else {
            appendCodePoint(out, kReplacement);
            ++i;
            continue;
        }
        std::size_t n = 1;
        for (; n <= more && i + n < text.size(); ++n) {
            const auto b = static_cast<unsigned char>(text[i + n]);
            if ((b & 0xC0) != 0x80) break;
            c = (c << 6) | (b & 0x3F);
        }
        const bool whole = n == more + 1;
        const bool scalar = c >= least && c <= kLargest && !isSurrogate(c);
        appendCodePoint(out, whole && scalar ? c : kReplacement);
        i += n;
    }
    return out;
}

} // namespace wd
