// The metric unit a length is shown in (m, mm, µm or nm) and its name in the edition's language.
#pragma once

#include <string>

namespace wd {

// The size of the unit x is shown in: the largest of m, mm, µm, nm in which the integer part of x is not
// zero; 1e-12 below a nanometre. A value a rounding error below 1 µm counts as micrometres.
double unitFactor(double x);

// The name of that unit, in the text table's edition language ("µm" with the micro sign U+00B5, "мкм").
// Below a nanometre the unit is the picometre ("pm", "пм"), which reads naturally after the "0" shown there.
std::wstring unitName(double x);

// x written in that unit with `precision` decimals, "." as the decimal point. Below a nanometre the text is
// "0", and a value a rounding error below 1 µm is the bare "1", both without decimals.
std::wstring formatScaled(unsigned precision, double x);

} // namespace wd
