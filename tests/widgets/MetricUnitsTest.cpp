/*
 * Checks how a length in metres becomes a number and a unit name. One row of the table drives
 * formatScaled, unitFactor and unitName with the same length, so the three have to agree on the
 * unit they pick. The name is asked for in English and then in Russian through the shared
 * TextTable, and the number is formatted again after the switch to show that the language leaves
 * it alone.
 */
#include "widgets/MetricUnits.h"

#include "tests/support/CommaLocale.h"
#include "tests/support/ShortestNumber.h"
#include "widgets/TextTable.h"

#include <gtest/gtest.h>

#include <string>

namespace wd {
namespace {

// One length in metres with what is expected of it. The factor is the size of the chosen unit in
// metres, so number is x / factor with precision decimals: 0.0031623 / 1e-3 = 3.1623, which one
// decimal shows as "3.2".
struct Length {
    double x;
    unsigned precision;
    const wchar_t* number;
    double factor;
    const wchar_t* english;
    const wchar_t* russian;
};

void PrintTo(const Length& c, std::ostream* os) { *os << test::shortest(c.x) << " m with precision " << c.precision; }

// TearDown runs even when an expectation has failed, so the Russian edition set halfway through
// the test cannot leak into the next one.
class MetricUnits : public ::testing::TestWithParam<Length> {
protected:
    // The text table is shared by the whole process: every test leaves the English edition.
    void TearDown() override { TextTable::instance().language = TextTable::English; }
};

TEST_P(MetricUnits, ShowALengthInTheLargestUnitWithANonZeroIntegerPart) {
    const Length& c = GetParam();
    const test::CommaLocale comma; // the numbers keep their point
    EXPECT_EQ(formatScaled(c.precision, c.x), std::wstring(c.number));
    // Compared exactly: the factor has to be the very double of the literal, not a product that
    // comes close to it.
    EXPECT_EQ(unitFactor(c.x), c.factor);
    TextTable::instance().language = TextTable::English;
    EXPECT_EQ(unitName(c.x), std::wstring(c.english));
    TextTable::instance().language = TextTable::Russian;
    EXPECT_EQ(unitName(c.x), std::wstring(c.russian));
    EXPECT_EQ(formatScaled(c.precision, c.x), std::wstring(c.number)) << "numbers are the same in both editions";
}

INSTANTIATE_TEST_SUITE_P(
    Cascade, MetricUnits,
    ::testing::Values(Length{20.0, 0, L"20", 1.0, L"m", L"м"}, Length{2.5, 1, L"2.5", 1.0, L"m", L"м"},
                      Length{0.5, 0, L"500", 1e-3, L"mm", L"мм"}, Length{1e-3, 2, L"1.00", 1e-3, L"mm", L"мм"},
                      Length{0.0031623, 1, L"3.2", 1e-3, L"mm", L"мм"},
                      Length{1e-6, 2, L"1.00", 1e-6, L"\u00b5m", L"мкм"},
                      Length{8e-6, 1, L"8.0", 1e-6, L"\u00b5m", L"мкм"},
                      // A rounding error below 1 µm is the bare integer 1 in micrometres.
                      Length{999.9999e-9, 2, L"1", 1e-6, L"\u00b5m", L"мкм"},
                      Length{999e-9, 0, L"999", 1e-9, L"nm", L"нм"}, Length{4e-7, 0, L"400", 1e-9, L"nm", L"нм"},
                      Length{4.0000000467443897e-07, 0, L"400", 1e-9, L"nm", L"нм"},
                      Length{5.5e-7, 1, L"550.0", 1e-9, L"nm", L"нм"}, Length{-0.5, 0, L"-500", 1e-3, L"mm", L"мм"},
                      Length{-4e-7, 1, L"-400.0", 1e-9, L"nm", L"нм"},
                      // Below a nanometre: "0" without decimals, in picometres.
                      Length{0.0, 2, L"0", 1e-12, L"pm", L"пм"}, Length{3e-13, 1, L"0", 1e-12, L"pm", L"пм"}));

} // namespace
} // namespace wd
