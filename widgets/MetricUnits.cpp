/*
 * Chooses a metric unit by the size of a length and gives its factor, its name or the finished
 * number text. The three public functions share one classification, so their answers for the same
 * length fit together.
 */
#include "widgets/MetricUnits.h"

#include "widgets/NumberText.h"
#include "widgets/TextTable.h"

#include <cmath>

namespace wd {
namespace {

// RoundedMicrometre has the factor and name of Micrometre; it is kept apart so that formatScaled
// can write a bare "1".
enum class Unit { Metre, Millimetre, Micrometre, BelowNanometre, RoundedMicrometre, Nanometre };

struct Magnitude {
    Unit unit;
    double number; // x in that unit
};

// t(v) truncates towards zero; x1 = 1000 x, x2 = 1000 x1, x3 = 1000 x2, each from the previous double.
// The first line that applies decides.
Magnitude magnitude(double x) {
    const double x1 = x * 1000.0;
    const double x2 = x1 * 1000.0;
    const double x3 = x2 * 1000.0;
    // For 0.0005 both x and x1 = 0.5 truncate to zero, and x2 = 500 settles on micrometres.
    // Truncation keeps the sign, so -0.002 is in millimetres; NaN and infinities stop here as
    // metres.
    if (std::trunc(x) != 0.0) return {Unit::Metre, x};
    if (std::trunc(x1) != 0.0) return {Unit::Millimetre, x1};
    if (std::trunc(x2) != 0.0) return {Unit::Micrometre, x2};
    // Zero itself ends here too. It has to be caught before the last line, which takes whatever is
    // left as nanometres.
    if (std::trunc(x3) == 0.0) return {Unit::BelowNanometre, 0.0};
    // x3 between 999.999 and 1000: a micrometre lost to rounding.
    if (std::trunc(x3 + 0.001) == 1000.0) return {Unit::RoundedMicrometre, 1.0};
    return {Unit::Nanometre, x3};
}

// Any language other than Russian gets the Latin names.
bool english() { return TextTable::instance().language != TextTable::Russian; }

} // namespace

double unitFactor(double x) {
    switch (magnitude(x).unit) {
    case Unit::Metre:
        return 1.0;
    case Unit::Millimetre:
        return 1e-3;
    case Unit::Micrometre:
    case Unit::RoundedMicrometre:
        return 1e-6;
    case Unit::Nanometre:
        return 1e-9;
    case Unit::BelowNanometre:
        break;
    }
    // Not zero even for x = 0, so a caller can divide by the factor.
    return 1e-12;
}

std::wstring unitName(double x) {
    const bool en = english();
    switch (magnitude(x).unit) {
    case Unit::Metre:
        return en ? L"m" : L"м";
    case Unit::Millimetre:
        return en ? L"mm" : L"мм";
    case Unit::Micrometre:
    case Unit::RoundedMicrometre:
        return en ? L"\u00b5m" : L"мкм";
    case Unit::Nanometre:
        return en ? L"nm" : L"нм";
    case Unit::BelowNanometre:
        break;
    }
    return en ? L"pm" : L"пм";
}

std::wstring formatScaled(unsigned precision, double x) {
    const Magnitude m = magnitude(x);
    // Both fixed texts ignore precision; otherwise 0.0125 with precision 2 passes 12.5 to
    // formatFixed.
    if (m.unit == Unit::BelowNanometre) return L"0";
    if (m.unit == Unit::RoundedMicrometre) return L"1";
    return formatFixed(m.number, precision);
}

} // namespace wd
