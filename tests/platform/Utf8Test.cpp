/*
 * Checks the conversions between UTF-8 and wide strings, first each direction alone and then one
 * after the other. Two tables pair an input with the exact string expected, and a parameterized
 * test runs once for each row. Malformed input is no error here: a bad sequence or a lone
 * surrogate must come out as one U+FFFD while the text around it survives.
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

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// without it a failing row would be shown as raw bytes.
void PrintTo(const Decoding& d, std::ostream* os) { *os << d.what; }

class Utf8Decoding : public ::testing::TestWithParam<Decoding> {};

TEST_P(Utf8Decoding, DecodesTheKeyboardsTextAndReplacesEachMalformedSequenceOnce) {
    const Decoding& d = GetParam();
    EXPECT_EQ(fromUtf8(d.utf8), d.expected);
}

// A hex escape takes in every hex digit after it, so literals are split before a digit: unsplit,
// "5\x80" and "5" would hold the single escape \x805. The overlong, surrogate and beyond-range
// rows have two, three and four bytes yet expect one U+FFFD, so a decoder that replaced byte by
// byte would fail them.
INSTANTIATE_TEST_SUITE_P(Texts, Utf8Decoding,
                         ::testing::Values(Decoding{"digits, point and comma", "5.5,0", L"5.5,0"},
                                           Decoding{"nothing", "", L""}, Decoding{"two bytes", "\xc2\xb5m", L"\u00b5m"},
                                           Decoding{"Cyrillic", "\xd0\x94\xd1\x83", L"Ду"},
                                           Decoding{"three bytes", "\xe2\x82\xac", L"\u20ac"},
                                           Decoding{"four bytes", "\xf0\x9f\x98\x80", L"\U0001F600"},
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

struct Encoding {
    const char* what;
    std::wstring text;
    std::string expected;
};

void PrintTo(const Encoding& e, std::ostream* os) { *os << e.what; }

class Utf8Encoding : public ::testing::TestWithParam<Encoding> {};

// A wide string is UTF-32 where wchar_t has 32 bits and UTF-16 where it has 16 (Windows): there the code point
// beyond U+FFFF is a surrogate pair, which must come out as one four-byte sequence.
TEST_P(Utf8Encoding, EncodesEachCodePointAndReplacesEachLoneSurrogateOnce) {
    const Encoding& e = GetParam();
    EXPECT_EQ(toUtf8(e.text), e.expected);
}

// A universal character name may not denote a surrogate, so the lone ones are built from wchar_t
// values. \U reads exactly eight digits, which leaves the 2 after U+1F600 a character of its own.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Encoding,
    ::testing::Values(Encoding{"nothing", L"", ""}, Encoding{"digits", L"5.5", "5.5"},
                      Encoding{"Cyrillic and a guillemet", L"Ду\u00bb", "\xd0\x94\xd1\x83\xc2\xbb"},
                      Encoding{"three bytes", L"\u20ac", "\xe2\x82\xac"},
                      Encoding{"four bytes between digits", L"1\U0001F6002",
                               "1\xf0\x9f\x98\x80"
                               "2"},
                      Encoding{"the last code point", L"\U0010FFFF", "\xf4\x8f\xbf\xbf"},
                      Encoding{"a lone high surrogate", std::wstring{wchar_t(0xD83D), L'x'}, "\xef\xbf\xbdx"},
                      Encoding{"a lone low surrogate", std::wstring{L'x', wchar_t(0xDE00)}, "x\xef\xbf\xbd"},
                      Encoding{"a high surrogate at the end", std::wstring{L'x', wchar_t(0xD83D)}, "x\xef\xbf\xbd"}));

// This holds for well-formed text only, as a lone surrogate would come back as U+FFFD. The text
// mixes sequences of one to four bytes.
TEST(Utf8Decoding, ReadsBackWhatToUtf8Writes) {
    const std::wstring text = L"Длина волны: 550 nm, \u00b5m \u20ac \U0001F600";
    EXPECT_EQ(fromUtf8(toUtf8(text)), text);
}

} // namespace
} // namespace wd
