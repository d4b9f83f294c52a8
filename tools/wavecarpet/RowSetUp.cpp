/*
 * Sums up the first rows of a table in one line of text. For each quantity the smallest and
 * largest values over the rows are gathered, both are formatted, and the two texts decide whether
 * one value or a range is shown.
 */
#include "tools/wavecarpet/RowSetUp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

namespace wd {

namespace {

// Starts with the ends reversed, so the first value taken sets both low and high.
struct Spread {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    void take(double v) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
};

// Dereferences every entry below count, so those rows must be present in the table.
Spread spreadOf(const CarpetTable& table, std::uint32_t count, const std::function<double(const IntensityRow&)>& of) {
    Spread s;
    for (std::uint32_t i = 0; i < count; ++i) s.take(of(*table[i]));
    return s;
}

// One value where the rows agree to the digits shown, else the range.
std::string spreadText(const Spread& s, std::string (*text)(double)) {
    // The texts are compared, not the numbers: 1.2650 mm and 1.2651 mm both print as "1.265 mm"
    // and count as one value.
    const std::string low = text(s.low);
    const std::string high = text(s.high);
    return low == high ? low : low + " to " + high;
}

std::string countText(double count) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", count);
    return buffer;
}

} // namespace

std::string lengthText(double metres) {
    struct Unit {
        double factor;
        const char* name;
    };
    constexpr Unit units[] = {{1.0, "m"}, {1e-3, "mm"}, {1e-6, "µm"}, {1e-9, "nm"}};
    const double size = std::abs(metres);
    // Stays in force for lengths too small for any unit in the loop, which are then shown as a
    // fraction of a nanometre.
    Unit unit = units[3];
    // Units run from largest to smallest, so the first match wins. 0.99996 m passes the limit of
    // 0.99995 and prints as "1 m", where millimetres would give "1000 mm".
    for (const Unit& u : units) {
        // The unit in which the value, at the four digits shown, is at least 1.
        if (size >= u.factor * (1 - 5e-5)) {
            unit = u;
            break;
        }
    }
    // Zero and NaN match no unit in the loop and would otherwise be shown in nanometres.
    if (size == 0.0 || !std::isfinite(metres)) unit = units[0];
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.4g %s", metres / unit.factor, unit.name);
    return buffer;
}

std::string describeRowSetUp(const CarpetTable& table, std::uint32_t count) {
    // Without rows the spreads would keep their infinite starting values and be printed.
    if (count == 0) return "";
    const Spread slits = spreadOf(table, count, [](const IntensityRow& r) { return 1.0 * r.grating.slitCount; });
    const Spread width = spreadOf(table, count, [](const IntensityRow& r) { return r.grating.slitWidth; });
    const Spread period = spreadOf(table, count, [](const IntensityRow& r) { return r.grating.period; });
    const Spread wavelength = spreadOf(table, count, [](const IntensityRow& r) { return r.wavelength; });
    const Spread distance = spreadOf(table, count, [](const IntensityRow& r) { return r.distance; });

    std::string text = "set-up: " + spreadText(slits, countText) + (slits.high == 1 ? " slit " : " slits ") +
                       spreadText(width, lengthText) + " wide";
    // A single slit's period is not a length of the set-up.
    if (slits.high > 1) text += " at a period of " + spreadText(period, lengthText);
    text += ", wavelength " + spreadText(wavelength, lengthText);
    text += ", distance" + std::string(distance.low == distance.high ? " " : "s ") + spreadText(distance, lengthText);
    return text;
}

} // namespace wd
