/*
 * Turns a wavelength into a colour by linear blends between pure hues, dimmed towards both ends of
 * the range. Outside 350 to 780 nm the result is black.
 */
#include "tools/wavecarpet/WavelengthColour.h"

#include <cmath>

namespace wd {

std::array<double, 3> wavelengthColour(double wavelength)
{
    const double l = wavelength * 1e9;
    std::array<double, 3> hue{0.0, 0.0, 0.0};
    // Neighbouring ranges share an end and agree there: 490 gives {0, 1, 1} from either side.
    if (l >= 350 && l <= 440)
        hue = {(l - 440) / -90, 0, 1};
    else if (l >= 440 && l <= 490)
        hue = {0, (l - 440) / 50, 1};
    else if (l >= 490 && l <= 510)
        hue = {0, 1, (l - 510) / -20};
    else if (l >= 510 && l <= 580)
        hue = {(l - 510) / 70, 1, 0};
    else if (l >= 580 && l <= 645)
        hue = {1, (l - 645) / -65, 0};
    else if (l >= 645 && l <= 780)
        hue = {1, 0, 0};

    // The screen's constants are single-precision 0.3 and 0.7.
    const double low = static_cast<double>(0.3f), rise = static_cast<double>(0.7f);
    // Brightness falls from 1 at 420 and 700 nm to about 0.3 at 350 and 780 nm.
    double f = 0.0;
    if (l >= 350 && l <= 420)
        f = low + rise * (l - 350) / 70;
    else if (l >= 420 && l <= 700)
        f = 1.0;
    else if (l >= 700 && l <= 780)
        f = low + rise * (780 - l) / 80;

    std::array<double, 3> colour{};
    // Truncates, not rounds: red at 550 nm is 255 * 40 / 70 = 145.7, stored as 145 / 255. The zero
    // test also turns the -0.0 that a negative divisor gives into 0.0.
    for (int c = 0; c < 3; ++c)
        colour[c] = hue[c] == 0.0 ? 0.0 : std::trunc(255 * f * hue[c]) / 255;
    return colour;
}

} // namespace wd
