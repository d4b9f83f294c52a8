/*
 * Turns a wavelength into RGB in two steps: straight ramps between neighbouring bands pick the
 * hue, then a brightness factor dims it towards both ends of the range.
 */
#include "widgets/LightColour.h"

#include <cmath>

namespace wd {

Colour wavelengthToColour(double wavelength) {
    const double l = wavelength * 1e9;
    double r = 0, g = 0, b = 0;
    // A border shared by two bands falls to the earlier branch; both give the same colour there,
    // so no step shows.
    if (l >= 350 && l <= 440) {
        r = (l - 440) / -90.0;
        b = 1;
    } else if (l >= 440 && l <= 490) {
        g = (l - 440) / 50.0;
        b = 1;
    } else if (l >= 490 && l <= 510) {
        g = 1;
        b = (l - 510) / -20.0;
    } else if (l >= 510 && l <= 580) {
        r = (l - 510) / 70.0;
        g = 1;
    } else if (l >= 580 && l <= 645) {
        r = 1;
        g = (l - 645) / -65.0;
    } else if (l >= 645 && l <= 780) {
        r = 1;
    }
    // The fall-off constants are the single-precision values of 0.3 and 0.7.
    const double low = static_cast<double>(0.3f);
    const double span = static_cast<double>(0.7f);
    double f = 0;
    if (l >= 350 && l <= 420)
        f = low + span * (l - 350) / 70.0;
    else if (l >= 420 && l <= 700)
        f = 1;
    else if (l >= 700 && l <= 780)
        f = low + span * (780 - l) / 80.0;
    // At 545 nm r is 35 / 70 = 0.5 and f is 1, so 127.5 is cut to 127 and red becomes 127 / 255.
    // The zero test also turns the -0.0 a ramp yields at its end into plain 0.
    auto channel = [f](double hue) { return hue == 0 ? 0.0 : std::trunc(255.0 * f * hue) / 255.0; };
    return {channel(r), channel(g), channel(b)};
}

} // namespace wd
