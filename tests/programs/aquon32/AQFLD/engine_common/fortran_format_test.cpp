/*
 * Pins the exact text of the Fortran-style number and text fields, since a column shifted by one
 * character would change a fixed-width record. Width and digits are passed to each formatter; a
 * number that does not fit gives a field of asterisks. The last test sends list_real output back
 * through parse_fortran_float.
 */
#include "aquon32/AQFLD/engine_common/fortran_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "aquon32/AQFLD/engine_common/list_reader.h"

namespace engine {
namespace {

TEST(FortranFormat, ExponentFormFillsItsFieldAndKeepsTheSign) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {12.5, "  1.2500000E+01"},
      {-0.004, " -4.0000000E-03"},
      {-0.004f, " -4.0000002E-03"},  // the 32-bit value itself, to 8 digits
      {0.0, "  0.0000000E+00"},
      {-0.0, "  0.0000000E+00"},
      {1234.5, "  1.2345000E+03"},
      {-3.4028235e38f, " -3.4028235E+38"},
      {1.4e-45f, "  1.4012985E-45"},
      {1e100, "  1.0000000+100"},
      {std::numeric_limits<double>::infinity(), "       Infinity"},
      {-std::numeric_limits<double>::infinity(), "      -Infinity"},
      {std::nan(""), "            NaN"},
  };
  // A three-digit exponent drops the E to keep its four characters, as in +100; negative zero
  // prints without its sign.
  for (const auto& c : cases) EXPECT_EQ(format_exp(c.value, 15, 7), c.text) << c.value;
  // Sign, digit, point, seven decimals and exponent need 14 characters, so width 13 overflows.
  EXPECT_EQ(format_exp(-1.0, 14, 7), "-1.0000000E+00");
  EXPECT_EQ(format_exp(-1.0, 13, 7), "*************");
}

TEST(FortranFormat, FractionExponentForm) {
  EXPECT_EQ(format_exp_fraction(12.5, 12, 4), "  0.1250E+02");
  EXPECT_EQ(format_exp_fraction(-0.004, 12, 4), " -0.4000E-02");
  EXPECT_EQ(format_exp_fraction(0.0, 12, 4), "  0.0000E+00");
  EXPECT_EQ(format_exp_fraction(9.99996, 12, 4), "  0.1000E+02");  // rounding carries into the exponent
  EXPECT_EQ(format_exp_fraction(1.0, 12, 4), "  0.1000E+01");
  // The zero before the point is given up when the width is short: this text needs exactly 10
  // characters. Without a sign it would still need 9, so width 8 below overflows.
  EXPECT_EQ(format_exp_fraction(-1.0, 10, 4), "-.1000E+01");
  EXPECT_EQ(format_exp_fraction(1e100, 12, 4), "  0.1000+101");
  EXPECT_EQ(format_exp_fraction(1.0, 8, 4), "********");
}

TEST(FortranFormat, FixedIntegerAndTextFields) {
  EXPECT_EQ(format_fixed(-1.5, 6, 2), " -1.50");
  EXPECT_EQ(format_fixed(0.5, 6, 2), "  0.50");
  EXPECT_EQ(format_fixed(0.5, 3, 2), ".50");
  EXPECT_EQ(format_fixed(-0.5, 4, 2), "-.50");
  EXPECT_EQ(format_fixed(1234.5, 6, 2), "******");
  EXPECT_EQ(format_fixed(100.0, 6, 2), "100.00");
  EXPECT_EQ(format_int(42, 5), "   42");
  EXPECT_EQ(format_int(-1234, 4), "****");
  EXPECT_EQ(format_text("IN", 15), "             IN");
  // Text is cut to its first characters when too long, not replaced by asterisks.
  EXPECT_EQ(format_text("STORAGE", 3), "STO");
  EXPECT_EQ(list_int(500) + list_int(500), "         500         500");
}

TEST(FortranFormat, FreeFormatRealsReadBackToTheSameFloat) {
  // Includes the largest finite float and the smallest subnormal one.
  const float values[] = {0.1f, 1e-5f, -2.5e20f, 3.4028235e38f, 1.4e-45f, 123456.789f, 0.0f};
  for (float v : values) {
    // Starts at a value not in the list, so a result left unset would fail.
    float back = -1;
    ASSERT_EQ(parse_fortran_float(list_real(v), back), ParseStatus::ok) << list_real(v);
    EXPECT_EQ(back, v) << list_real(v);
  }
}

}  // namespace
}  // namespace engine
