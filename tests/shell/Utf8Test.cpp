/*
 * Checks the decoding of UTF-8 into wide strings in two ways: a table pairs fixed byte sequences,
 * well-formed and malformed, with the exact text expected, and a round trip sends mixed text
 * through the encoder and back.
 */
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace wd {
namespace {

struct Decoding {
    const char* what;
    std::string utf8;
    std::wstring expected;
};

// GoogleTest finds this by argument-dependent lookup and so names a failing case by its
// description instead of dumping the struct's bytes.
void PrintTo(const Decoding& d, std::ostream* os) { *os << d.what; }

class FromUtf8 : public ::testing::TestWithParam<Decoding> {};

TEST_P(FromUtf8, DecodesTheKeyboardsTextAndReplacesEachMalformedSequenceOnce) {
    const Decoding& d = GetParam();
    EXPECT_EQ(fromUtf8(d.utf8), d.expected);
}

// Literals are split after a hex escape because "\x805" would read the digit as part of the
// escape. A cut sequence must not swallow what follows: E2 announces three bytes, but after E2 82
// comes "5", so one U+FFFD stands for both bytes and the 5 survives.
INSTANTIATE_TEST_SUITE_P(
    Texts, FromUtf8,
    ::testing::Values(Decoding{"digits, point and comma", "5.5,0", L"5.5,0"}, Decoding{"nothing", "", L""},
                      Decoding{"two bytes", "\xc2\xb5m", L"\u00b5m"}, Decoding{"Cyrillic", "\xd0\x94\xd1\x83", L"Ду"},
                      Decoding{"three bytes", "\xe2\x82\xac", L"\u20ac"},
                      Decoding{"four bytes", "\xf0\x9f\x98\x80", std::wstring(1, wchar_t(0x1F600))},
                      Decoding{"a lone continuation byte",
                               "5\x80"
                               "5",
                               L"5\ufffd5"},
                      Decoding{"a sequence cut short by a digit",
                               "\xe2\x82"
                               "5",
                               L"\ufffd5"},
                      Decoding{"a sequence cut short by the end", "5\xd0", L"5\ufffd"},
                      Decoding{"an overlong point", "\xc0\xae", L"\ufffd"},
                      Decoding{"an encoded surrogate", "\xed\xa0\x80", L"\ufffd"},
                      Decoding{"beyond U+10FFFF", "\xf4\x90\x80\x80", L"\ufffd"},
                      Decoding{"an invalid lead byte",
                               "\xff"
                               "1",
                               L"\ufffd1"}));

// An error that both directions share would cancel out here; only the table's fixed bytes catch
// it.
TEST(FromUtf8, ReadsBackWhatToUtf8Writes) {
    const std::wstring text = L"Длина волны: 550 nm, \u00b5m \u20ac";
    EXPECT_EQ(fromUtf8(toUtf8(text)), text);
}

} // namespace
} // namespace wd
