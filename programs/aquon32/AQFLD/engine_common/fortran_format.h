// Fixed-width output fields as the console engines write them (numbers never
// depend on the locale). A number that does not fit its field is written as
// asterisks filling the field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Line end of every text file the engines write.
inline constexpr std::string_view kLineEnd = "\r\n";

// Exponent form with one digit before the point: format_exp(12.5, 15, 7) is
// "  1.2500000E+01", format_exp(-0.004, 15, 7) is " -4.0000000E-03", a zero
// (of either sign) is "  0.0000000E+00". A three-digit exponent drops the
// letter ("1.0000000+100"). Infinities and NaN are written as "Infinity",
// "-Infinity" and "NaN", right-aligned.
std::string format_exp(double value, int width, int decimals);
void append_exp(std::string& out, double value, int width, int decimals);

// Exponent form with the mantissa between 0.1 and 1 (the plain E field):
// format_exp_fraction(12.5, 12, 4) is "  0.1250E+02", a zero "  0.0000E+00";
// the 0 before the point is dropped when the field has no room for it.
std::string format_exp_fraction(double value, int width, int decimals);

// Fixed-point form: format_fixed(-1.5, 6, 2) is " -1.50"; the 0 before the
// point is dropped when the field has no room for it (".50" in 3 places).
std::string format_fixed(double value, int width, int decimals);

// Integer right-aligned in width characters.
std::string format_int(std::int64_t value, int width);

// Text right-aligned in width characters; a longer text keeps its first
// width characters.
std::string format_text(std::string_view text, int width);

// Free-format integer: right-aligned in 12 characters, so that consecutive
// integers are separated by blanks ("         500         500").
std::string list_int(std::int64_t value);

// Free-format real: the shortest text that reads back as the same 32-bit
// float ("0.1", "1e-05", "-2.5e+20"), without leading blanks.
std::string list_real(float value);

}  // namespace engine
