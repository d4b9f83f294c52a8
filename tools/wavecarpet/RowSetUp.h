// The set-up a carpet's rows were computed for, in the units a person reads off the screens.
#pragma once

#include "optics/CarpetRecord.h"

#include <cstdint>
#include <string>

namespace wd {

// A length with four significant digits in the unit that suits it: m from 1 m up (and for 0), then mm, µm and nm;
// "1.265 mm", "316.2 µm", "550 nm", "11.64 m".
std::string lengthText(double metres);

// One line for rows 0 … count − 1 of the table: their slits (count, width and, for a grating, period), the
// wavelength and the range of distances, each a single value where the rows agree and "a to b" where they differ;
// "set-up: 16 slits 316.2 µm wide at a period of 1.265 mm, wavelength 550 nm, distances 0 m to 11.62 m". No rows
// give an empty text.
std::string describeRowSetUp(const CarpetTable& table, std::uint32_t count);

} // namespace wd
