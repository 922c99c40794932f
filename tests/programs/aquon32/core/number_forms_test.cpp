/*
 * Checks how numbers become text and text becomes numbers, mostly by running tables of inputs with
 * their expected results. The writing half compares singles, doubles, integers, print zones and
 * pictures with exact strings, and holds the buffer-writing forms to the same text as the
 * string-returning ones over large pseudo-random sets. The reading half covers where a number ends
 * inside other text and which inputs give no value. The last tests cover rounding and narrowing
 * into 16-bit, 32-bit and single settings, where a value that does not fit comes back empty
 * instead of wrapped.
 */
#include "aquon32/core/number_forms.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <limits>
#include <vector>

using namespace aq;

namespace {

struct SingleCase {
  float value;
  const char* model_text;  // model file: no blank, no 0 before the point
  const char* signed_form; // with the sign position
  const char* plain;       // engine files' plain form
};

// The exponent form starts where seven digits no longer reach: 9999999 stays plain while 10000000
// becomes 1E+07, and .0001 stays plain while 1E-05 does not. Negative zero loses its sign in all
// three forms.
const SingleCase kSingles[] = {
    {0.05f, ".05", " .05", "0.05"},
    {-0.5f, "-.5", "-.5", "-0.5"},
    {1e30f, "1E+30", " 1E+30", "1E+30"},
    {16711680.0f, "1.671168E+07", " 1.671168E+07", "1.671168E+07"},
    {-999.99f, "-999.99", "-999.99", "-999.99"},
    {1234.5678f, "1234.568", " 1234.568", "1234.568"},
    {0.0f, "0", " 0", "0"},
    {-0.0f, "0", " 0", "0"},
    {100.0f, "100", " 100", "100"},
    {-3.0f, "-3", "-3", "-3"},
    {9999999.0f, "9999999", " 9999999", "9999999"},
    {10000000.0f, "1E+07", " 1E+07", "1E+07"},
    {0.0001f, ".0001", " .0001", "0.0001"},
    {1.234568e-05f, "1.234568E-05", " 1.234568E-05", "1.234568E-05"},
    {-1e-5f, "-1E-05", "-1E-05", "-1E-05"},
    {-0.25f, "-.25", "-.25", "-0.25"},
    {3.4028235e38f, "3.402823E+38", " 3.402823E+38", "3.402823E+38"},
    {123456789.0f, "1.234568E+08", " 1.234568E+08", "1.234568E+08"},
};

}  // namespace

TEST(NumberText, SinglesInTheirThreeForms) {
  for (const auto& c : kSingles) {
    SCOPED_TRACE(c.model_text);
    EXPECT_EQ(number_text(c.value), c.model_text);
    EXPECT_EQ(signed_text(c.value), c.signed_form);
    EXPECT_EQ(plain_form(c.value), c.plain);
  }
}

TEST(NumberText, SingleKeepsSevenDigitsThroughTheFile) {
  // What is written reads back as the same single.
  for (float v : {1234.5678f, 0.1f, 1.0f / 3.0f, -2.7182817f, 6.02e23f, 1.5e-7f}) {
    const auto back = to_single(*number_read(number_text(v)));
    ASSERT_TRUE(back);
    // The guarantee tested is that the text is stable when written again. Seven digits can be off
    // by up to 5e-7 of the value, so the number itself is only compared within 1e-6.
    EXPECT_EQ(number_text(*back), number_text(v));
    EXPECT_NEAR(*back, v, std::fabs(v) * 1e-6);
  }
}

// A single's text is its value correctly rounded to 7 digits, halves to
// even: what the library's precision formatting gives. Checked over random bit
// patterns of every magnitude and over the ties of singles with 8 digits.
TEST(NumberText, SingleIsItsValueRoundedToSevenDigits) {
  // The reference rounds the exact value, as widening a single to double loses nothing; one digit
  // before the point and 6 after it make seven. Reading the text back lets 1E+07 and 1.000000e+07
  // compare as equal numbers. to_chars writes no terminator, which strtod needs, so it is added by
  // hand.
  auto expected = [](float x) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(x),
                           std::chars_format::scientific, 6);
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
  };
  // The writers' per-cell form and the general one alike.
  auto check = [&](float x) {
    // write_plain_form returns a length and the terminator is put in afterwards, hence the one
    // extra byte.
    char buf[aq::kNumberTextMax + 1];
    const std::size_t n = aq::write_plain_form(x, buf);
    buf[n] = '\0';
    ASSERT_EQ(std::strtod(buf, nullptr), expected(x)) << buf << " for " << x;
    ASSERT_EQ(std::strtod(aq::number_text(x).c_str(), nullptr), expected(x)) << aq::number_text(x) << " for " << x;
  };
  std::mt19937 gen(11);
  for (int i = 0; i < 2000000; ++i) {
    std::uint32_t bits = gen();
    float x;
    std::memcpy(&x, &bits, sizeof x);
    // About one random pattern in 256 has all exponent bits set, an infinity or a NaN, which has
    // no seven-digit rounding to compare.
    if (std::isfinite(x)) check(x);
  }
  // 1234567.5 and 1234568.5 are exact singles halfway between two 7-digit numbers, and both must
  // give 1234568, the even neighbour.
  for (float x : {1234567.5f, 1234568.5f, 9999999.5f, 999999.95f, 0.5f, 1e-20f, 1e19f, 9.9999999e18f})
    check(x);
}

// The array writers' per-cell forms give, for every single, the text of
// plain_form and the right-aligned signed_text: checked over a million singles, with
// subnormals, powers of ten and their neighbours, and values that round at
// the 7th digit (8 digits ending in 5, and the singles beside them).
TEST(NumberText, ArrayFormsAreTheTextsOfEverySingle) {
  std::vector<float> values;
  std::mt19937 gen(23);
  auto from_bits = [](std::uint32_t bits) {
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
  };
  // These are the raw fields of a single, the exponent with its bias of 127: 100 gives values from
  // 2^-27, about 7.5E-09, and 160 gives values up to just under 2^34, about 1.7E+10.
  std::uniform_int_distribution<std::uint32_t> mantissa(0, 0x7FFFFF), exponent(100, 160), sign(0, 1);
  for (int i = 0; i < 400000; ++i)  // 1E-08 to 1E+10: around every bound of the exponent form
    values.push_back(from_bits(sign(gen) << 31 | exponent(gen) << 23 | mantissa(gen)));
  for (int i = 0; i < 100000; ++i) values.push_back(from_bits(sign(gen) << 31 | mantissa(gen)));  // subnormal
  // Infinities and NaNs are not filtered out here, so the forms have to agree on their text as
  // well.
  for (int i = 0; i < 200000; ++i) values.push_back(from_bits(static_cast<std::uint32_t>(gen())));
  // 1E-45 still rounds to the smallest subnormal single and 1E+38 is the last power of ten below
  // the largest one, so no power in this range becomes zero or infinity.
  for (int p = -45; p <= 38; ++p) {
    const float ten = static_cast<float>(std::pow(10.0, p));
    float below = ten, above = ten;
    // Step 0 adds the power itself, the next three steps its neighbours on both sides, each with
    // both signs.
    for (int step = 0; step < 4; ++step) {
      values.insert(values.end(), {below, above, -below, -above});
      below = std::nextafter(below, 0.0f);
      above = std::nextafter(above, INFINITY);
    }
  }
  std::uniform_int_distribution<int> eight_digits(1000000, 9999999), power(-20, 12);
  while (values.size() < 1000000) {
    // Appending a 5 to a 7-digit number makes the tie: 1234567 becomes 12345675, and power 7
    // leaves it at that value. Where the tie is no exact single, the nearest one lies just beside
    // it, so both neighbours are added too.
    const double tie = (eight_digits(gen) * 10.0 + 5) * std::pow(10.0, power(gen) - 7);
    const float x = static_cast<float>(tie);
    values.insert(values.end(), {x, std::nextafter(x, 0.0f), std::nextafter(x, INFINITY), -x});
  }
  for (float v : {0.0f, -0.0f, 1.0f, 10.0f, 1234567.0f, 9999999.0f, 0.0001f, 0.00009999999f, 1e7f})
    values.push_back(v);
  char buf[kNumberTextMax];
  // Room for the widest cell asked for below, 20 columns, with space to spare for a text longer
  // than its cell.
  char cell[20 + kNumberTextMax + 16];
  std::size_t k = 0;
  for (float x : values) {
    // The write finishes before the string constructor reads buf, and the returned length bounds
    // the copy, so no terminator is needed.
    ASSERT_EQ(std::string(buf, write_plain_form(x, buf)), plain_form(x)) << std::hexfloat << x;
    // The model-file form is the plain form without the 0 before the point.
    std::string plain = plain_form(x);
    // The point is part of the match so that a plain "0" keeps its digit, while "0.05" becomes
    // ".05" and "-0.5" becomes "-.5".
    if (plain.starts_with("0.")) plain.erase(0, 1);
    if (plain.starts_with("-0.")) plain.erase(1, 1);
    ASSERT_EQ(number_text(x), plain) << std::hexfloat << x;
    // Every tenth value takes another width: k = 10, 20, 30 give 10, 20, 9. As 10 and 21 share no
    // factor, all widths from 0 to 20 come up, also those narrower than the text.
    const std::size_t width = ++k % 10 == 0 ? k % 21 : 13;  // mostly the layer cell's 13 columns
    ASSERT_EQ(std::string(cell, write_signed_right(x, width, cell)), right_align(signed_text(x), width))
        << std::hexfloat << x << " in " << width;
  }
}

TEST(NumberText, DoublesKeepFifteenDigits) {
  EXPECT_EQ(number_text(0.1), ".1");
  EXPECT_EQ(number_text(1.0 / 3.0), ".333333333333333");
  EXPECT_EQ(number_text(123456789012345.0), "123456789012345");
  // The same switch as for singles, at fifteen digits: 1e15 would need sixteen.
  EXPECT_EQ(number_text(1e15), "1E+15");
  EXPECT_EQ(number_text(-2.5e-300), "-2.5E-300");
  EXPECT_EQ(signed_text(86400.0), " 86400");
}

TEST(NumberText, Integers) {
  EXPECT_EQ(integer_text(-1), "-1");
  EXPECT_EQ(integer_text(0), "0");
  EXPECT_EQ(integer_text(12632256), "12632256");
  EXPECT_EQ(signed_integer_text(30), " 30");
  EXPECT_EQ(signed_integer_text(-30), "-30");
  // The printed form has the sign position in front and a blank behind, which the zone test below
  // relies on for its 3-character items.
  EXPECT_EQ(printed_integer(2), " 2 ");
  EXPECT_EQ(printed_integer(-32768), "-32768 ");
}

TEST(PrintZones, ItemsStartEveryFourteenColumns) {
  const std::vector<std::string> grid_dims{printed_integer(2), printed_integer(3),
                                           printed_integer(1)};
  // Each 3-character item is filled up to 14 columns, except the last, which gets no padding.
  EXPECT_EQ(print_zones(grid_dims), " 2            " " 3            " " 1 ");
  // An item longer than its zone pushes the next to the following zone.
  const std::vector<std::string> wide{"123456789012345", "x"};
  // 15 characters reach into the second zone, so 13 blanks lead to column 28, where the third
  // begins.
  EXPECT_EQ(print_zones(wide), "123456789012345" + std::string(13, ' ') + "x");
  // An item that fills its zone exactly lets the next start right after it.
  const std::vector<std::string> exact{"12345678901234", "x"};
  EXPECT_EQ(print_zones(exact), "12345678901234x");
  EXPECT_EQ(print_zones({}), "");
}

TEST(PictureFormat, NumericPictures) {
  struct Case {
    double value;
    const char* picture;
    const char* text;
  };
  // Halves go away from zero here, 2.5 to 3, unlike round_half_even below. A # drops a zero it
  // does not need but the point stays, as in "1.E+4"; a number with more digits than places is
  // written in full; and 9.9996 carries into the exponent.
  const Case cases[] = {
      {0, "###", ""},
      {7, "###", "7"},
      {123, "###", "123"},
      {4567, "###", "4567"},
      {2.5, "###", "3"},
      {-2.5, "###", "-3"},
      {12345, "#####", "12345"},
      {1234.567, "#.###E+##", "1.235E+3"},
      {1234.567, "0.000E+00", "1.235E+03"},
      {-1234.567, "0.000E+00", "-1.235E+03"},
      {0.000123456, "0.000E+00", "1.235E-04"},
      {9.9996, "0.000E+00", "1.000E+01"},
      {0, "0.000E+00", "0.000E+00"},
      {1.5e4, "#.###E+##", "1.5E+4"},
      {1e4, "#.##E+##", "1.E+4"},
      {123456.789, "#.##E+##", "1.23E+5"},
      {3.14159, "0.00", "3.14"},
      {0.5, "0.00", "0.50"},
      {0.5, "#.##", ".5"},
      {1.005, "000", "001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " " + std::to_string(c.value));
    EXPECT_EQ(format_picture(c.value, c.picture), c.text);
  }
}

TEST(PictureFormat, TextPicturesFillFromTheRight) {
  EXPECT_EQ(format_text_picture("12", "@@@@"), "  12");
  // The blank before the places is literal: 8 places hold "12.5" after 4 blanks, making 5 in all.
  // Text longer than its places is not cut.
  EXPECT_EQ(format_text_picture("12.5", " @@@@@@@@"), "     12.5");
  EXPECT_EQ(format_text_picture("", "@@@@"), "    ");
  EXPECT_EQ(format_text_picture("123456", "@@@@"), "123456");
  EXPECT_EQ(format_text_picture("1234567890", " @@@@@@@@"), " 1234567890");
}

TEST(IntegerRead, LeadingSignAndDigits) {
  struct Case {
    const char* text;
    std::int64_t value;
  };
  // Only blanks before the sign are skipped: "- 5" gives 0, where leading_number reads "- 3" as
  // -3. An exponent is not read either, so "1E5" is 1.
  const Case cases[] = {{"12abc", 12}, {"abc", 0},   {"", 0},       {"-7", -7},
                        {"+7", 7},     {"  42", 42}, {"3.9", 3},    {"1E5", 1},
                        {"- 5", 0},    {"007", 7},   {"-32768", -32768}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(leading_integer(c.text), c.value);
  }
  // Too many digits stop at the largest 64-bit value, which the narrowing functions then refuse.
  EXPECT_EQ(leading_integer("99999999999999999999999"), std::numeric_limits<std::int64_t>::max());
  EXPECT_FALSE(integer_to_int16(leading_integer("40000")));
  EXPECT_FALSE(integer_to_int16(leading_integer("-32769")));
  EXPECT_EQ(integer_to_int16(leading_integer("-32768")), -32768);
  EXPECT_EQ(integer_to_int32(leading_integer("12632256")), 12632256);
  EXPECT_FALSE(integer_to_int32(leading_integer("99999999999999999999999")));
}

TEST(LeadingNumber, DialogAndModelFileRule) {
  struct Case {
    const char* text;
    double value;
  };
  // Blanks inside a number are skipped, D works as E, and an exponent without digits is ignored. A
  // comma ends the number. Too small a value becomes 0, whereas one too large gives no value.
  const Case cases[] = {
      {"1,5", 1},       {"12.5m", 12.5},  {"abc", 0},        {"", 0},
      {"1 000", 1000},  {" \t-2.5\n", -2.5}, {"7.5E+2", 750}, {"7.5D+2", 750},
      {"7.5e-1", 0.75}, {"1d3", 1000},    {"1E", 1},         {"1E+", 1},
      {"1Ex", 1},       {"-.5", -0.5},    {"+.25", 0.25},    {".", 0},
      {"-", 0},         {"1.2.3", 1.2},   {"E5", 0},         {"12abc", 12},
      {"1 E 2", 100},   {"- 3", -3},      {"1E-400", 0},     {"0.0", 0},
      {"2,5", 2},       {"1.5\r", 1.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto v = leading_number(c.text);
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ(*v, c.value);
  }
  for (const char* beyond : {"1E400", "-1E309", "1D999999999999999999999"}) {
    SCOPED_TRACE(beyond);
    EXPECT_FALSE(leading_number(beyond));
  }
  // Long digit strings are fine while the number stays in range.
  EXPECT_DOUBLE_EQ(*leading_number("1" + std::string(300, '0')), 1e300);
  EXPECT_DOUBLE_EQ(*leading_number("0." + std::string(400, '0') + "1"), 0);
}

TEST(LeadingNumber, BoxesTakeACommaForThePoint) {
  EXPECT_DOUBLE_EQ(*box_number("1,5"), 1.5);
  EXPECT_DOUBLE_EQ(*box_number("0,0005"), 0.0005);
  EXPECT_DOUBLE_EQ(*box_number(" 86400,25 "), 86400.25);
  EXPECT_DOUBLE_EQ(*box_number("1.5"), 1.5);
  // Only the first comma becomes the point, so this reads as 1.000 and the second comma ends it.
  EXPECT_DOUBLE_EQ(*box_number("1,000,5"), 1.0);
  EXPECT_DOUBLE_EQ(*box_number("12abc"), 12);
  EXPECT_DOUBLE_EQ(*box_number("-,5e1"), -5);
}

TEST(LeadingNumber, BoxTextWithoutANumberIsToldApart) {
  // leading_number gives 0 for "abc" as well as for "0", so the value alone cannot tell them
  // apart. A digit after a leading letter, as in "e5", does not count.
  const std::pair<const char*, bool> cases[] = {
      {"abc", false}, {"", false},   {"  ", false},  {"-", false},  {".", false}, {"e5", false},
      {"0", true},    {"12abc", true}, {" -.5", true}, {",5", true},  {"+1", true}, {"1 000", true},
  };
  for (const auto& [text, has] : cases) EXPECT_EQ(box_has_number(text), has) << '"' << text << '"';
}

TEST(TextRead, TrimsAndCutsToTheBuffer) {
  EXPECT_EQ(text_read("  a path  ", 120), "a path");
  // A size of 5 keeps 4 characters, and trimming also follows the cut: the next case is cut to
  // "abc " and loses its blank.
  EXPECT_EQ(text_read("abcdefghij", 5), "abcd");
  EXPECT_EQ(text_read("abc   defg", 5), "abc");
  EXPECT_EQ(text_read("", 20), "");
  EXPECT_EQ(text_read("abc", 0), "");
}

TEST(NumberRead, OnlyTheBufferCounts) {
  // 25 characters: the first 19 count.
  EXPECT_DOUBLE_EQ(*number_read("1234567890123456789012345"), 1234567890123456789.0);
  EXPECT_DOUBLE_EQ(*number_read("1234567890123456789012345", 120), 1234567890123456789012345.0);
  // The point is the 19th character, so the 5 behind it is lost.
  EXPECT_DOUBLE_EQ(*number_read("000000000000000001.5"), 1.0);
  EXPECT_DOUBLE_EQ(*number_read("  7.5E+2  "), 750);
  EXPECT_DOUBLE_EQ(*number_read("12abc"), 12);
  EXPECT_FALSE(number_read("1E999"));
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    double rounded;
  };
  // -0.4 rounds to a zero that compares equal to 0 whatever its sign, and 1e17 is too large for a
  // double to hold a fraction.
  const Case cases[] = {{2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {0.5, 0},
                        {1.5, 2},   {2.4, 2},   {2.6, 3},   {-0.4, 0},  {12.5, 12},
                        {13.5, 14}, {1e17, 1e17}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(round_half_even(c.value), c.rounded);
  }
}

TEST(Rounding, StoringIntoIntegerSettingsDetectsOverflow) {
  EXPECT_EQ(to_int16(32767.4), 32767);
  EXPECT_FALSE(to_int16(32767.5));  // rounds to 32768
  // Rounding comes before the range check: the half goes to the even -32768, which fits.
  EXPECT_EQ(to_int16(-32768.5), -32768);
  EXPECT_FALSE(to_int16(-32769.0));
  EXPECT_FALSE(to_int16(40000.0));
  EXPECT_FALSE(to_int16(std::nan("")));
  EXPECT_FALSE(to_int16(std::numeric_limits<double>::infinity()));
  EXPECT_EQ(to_int16(2.5), 2);
  EXPECT_EQ(to_int32(2147483647.0), 2147483647);
  EXPECT_FALSE(to_int32(2147483647.5));
  EXPECT_EQ(to_int32(-2147483648.5), -2147483647 - 1);
}

TEST(Rounding, StoringIntoSingleSettingsDetectsOverflow) {
  EXPECT_EQ(to_single(3.4028234e38), 3.4028234e38f);
  // As a double this lies slightly beyond the largest single but rounds to it, so it is accepted;
  // the limit applies to the rounded value.
  EXPECT_EQ(to_single(-3.4028235e38), -3.4028235e38f);
  EXPECT_FALSE(to_single(3.5e38));
  EXPECT_FALSE(to_single(-1e39));
  // Underflow is no failure: the value becomes zero.
  EXPECT_EQ(to_single(1e-50), 0.0f);
  EXPECT_EQ(to_single(1234.5678), 1234.5678f);
}
