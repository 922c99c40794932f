/*
 * Fixes, character by character, how single numbers and whole vectors are printed into text
 * fields. The printers append to a string, so a string used again is cleared first.
 * Print_Real_Field holds to its width by giving up digits, while Print_Field lets a long number
 * run past it. The vector printers take values from slot 1 on and end their lines with CR LF.
 */
#include "aquon32/core/engine_fields.h"

#include <gtest/gtest.h>

#include <vector>

using namespace aq;

TEST(PrintRealField, ExactlyWidthColumns) {
  struct Case {
    float value;
    int width;
    const char* field;
  };
  // The sign column counts towards the length: 1234567 with its leading blank is 8 characters, so
  // in a field of 8 it turns into 1.2E+06. A minus sign costs a digit, as 1.235E-05 against
  // -1.23E-05 in 10 columns shows.
  const Case cases[] = {
      {1.234568e-05f, 10, " 1.235E-05"},
      {-1.234568e-05f, 10, " -1.23E-05"},
      {0.5f, 10, "        .5"},
      {-3.0f, 10, "        -3"},
      {123.4567f, 10, "  123.4567"},
      {0.0f, 10, "         0"},
      // The signed form " 123456.7" is 9 characters: it still fits.
      {123456.7f, 10, "  123456.7"},
      // Exactly as long as the field: exponent notation.
      {1234567.0f, 8, " 1.2E+06"},
      {-1234567.0f, 8, " -1.E+06"},
      {1e30f, 12, "       1E+30"},
      {-1234.567f, 8, " -1.E+03"},
      {1.234568e-05f, 15, "   1.234568E-05"},
      {9.99999e-05f, 10, " 1.000E-04"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    std::string out;
    Print_Real_Field(out, c.width, c.value, 0);
    EXPECT_EQ(out, c.field);
    EXPECT_EQ(static_cast<int>(out.size()), c.width);
  }
}

TEST(PrintField, SignedFormWidensWhenTooLong) {
  std::string out;
  Print_Field(out, 10, 1.234568e-05f, 0);
  // The result is 13 characters although 10 were asked for: no digits are dropped here.
  EXPECT_EQ(out, " 1.234568E-05");
  out.clear();
  // A last argument of 1 ends the line after the field.
  Print_Field(out, 5, -3, 1);
  EXPECT_EQ(out, "   -3\r\n");
  out.clear();
  Print_Field(out, 4, 0.5f, 0);
  EXPECT_EQ(out, "  .5");
}

TEST(PrintVectorFree, TwentyFourteenColumnFieldsALine) {
  std::vector<float> v(42);
  for (int i = 1; i <= 41; ++i) v[i] = static_cast<float>(i) / 2;

  struct Case {
    int first, last;
    int lines;
  };
  // The cases sit on both sides of a full line: 20 values fill one line, the 21st opens a second,
  // and 5..4 is an empty range that prints nothing.
  const Case cases[] = {{1, 20, 1}, {1, 21, 2}, {1, 40, 2}, {0, 41, 3}, {5, 4, 0}, {3, 3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    std::string out;
    int first = c.first;
    Print_Vector_Free(out, c.last, v, first);
    // The start is passed by reference and a 0 is raised to 1 in the caller's variable.
    EXPECT_EQ(first, c.first == 0 ? 1 : c.first);
    std::size_t lines = 0, pos = 0;
    while ((pos = out.find("\r\n", pos)) != std::string::npos) ++lines, pos += 2;
    EXPECT_EQ(lines, static_cast<std::size_t>(c.lines));
    // A full last line, as with 20 or 40 values, must not be ended twice.
    EXPECT_EQ(out.find("\r\n\r\n"), std::string::npos);
    // Uses the raised start, so 0..41 counts 41 values: 41 * 14 + 3 * 2 = 580 characters.
    const int values = c.last >= c.first ? c.last - first + 1 : 0;
    EXPECT_EQ(out.size(), static_cast<std::size_t>(values * 14 + c.lines * 2));
  }
}

TEST(PrintVectorFree, PlainFormRightAlignedAfterOneBlank) {
  const std::vector<float> v{0, 0.5f, -0.25f, 100, 1e-5f, -1.234568e-05f};
  std::string out;
  int first = 1;
  Print_Vector_Free(out, 5, v, first);
  EXPECT_EQ(out, "           0.5" "         -0.25" "           100" "         1E-05"
                 " -1.234568E-05\r\n");
}

TEST(PrintVector, PlainFormInItsWidth) {
  const std::vector<float> v{0, 0.5f, 10, 1234.5678f};
  std::string out;
  int first = 1;
  Print_Vector(out, 8, 3, v, first);
  // 1234.568 fills all 8 columns, so it touches the 10 before it; no blank is put between fields.
  EXPECT_EQ(out, "     0.5      101234.568\r\n");
}
