#pragma once
// Printed fields of the triangulation listings: integers right-aligned, and
// reals in the exponent form whose mantissa lies between 0.1 and 1
// ("0.123450E+04").
#include <string>

namespace tinterp {

// Integer right-aligned in width characters (asterisks when too wide).
std::string fortran_i(long long value, int width);

// Real with decimals mantissa digits after the point, "E", the exponent's
// sign and two digits, right-aligned in width characters; the 0 before the
// point is written when there is room. Asterisks when too wide.
std::string fortran_e(double value, int width, int decimals);

}  // namespace tinterp
