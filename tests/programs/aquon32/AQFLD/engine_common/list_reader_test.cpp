/*
 * Feeds literal text to the number parsers and to ListReader and compares values, status codes and
 * error messages with fixed expectations. The parsers take one item and report through a
 * ParseStatus, writing the number to an output argument. ListReader keeps its place in the stream
 * between calls, so the order of the reads within a test decides which line each one meets. Input
 * it cannot use comes back as an InputError that names the source, the line and the item asked
 * for.
 */
#include "aquon32/AQFLD/engine_common/list_reader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace engine {
namespace {

struct RealCase {
  const char* text;
  ParseStatus status;
  double value;
};

TEST(FortranNumbers, RealItemsAreReadAsTheEnginesWriteAndAcceptThem) {
  // An exponent needs no letter if it has a sign: "1.5+3" is 1.5 times 10 to the 3, or 1500. The
  // two ends of the range differ: 1e-60 is below the smallest float and reads as 0 with status ok,
  // while 1e60 is refused.
  const RealCase cases[] = {
      {".5", ParseStatus::ok, 0.5},
      {"-.5", ParseStatus::ok, -0.5},
      {"5.", ParseStatus::ok, 5},
      {"+3", ParseStatus::ok, 3},
      {"-1.234568E+07", ParseStatus::ok, -1.234568e7},
      {"1.5e3", ParseStatus::ok, 1500},
      {"1.5D3", ParseStatus::ok, 1500},
      {"1.5d-1", ParseStatus::ok, 0.15},
      {"1.5+3", ParseStatus::ok, 1500},
      {"2.5-1", ParseStatus::ok, 0.25},
      {"1e-60", ParseStatus::ok, 0},
      {"1e60", ParseStatus::out_of_range, 0},
      {"abc", ParseStatus::not_a_number, 0},
      {"1.2.3", ParseStatus::not_a_number, 0},
      {"1e", ParseStatus::not_a_number, 0},
      {"e5", ParseStatus::not_a_number, 0},
      {".", ParseStatus::not_a_number, 0},
      {"-", ParseStatus::not_a_number, 0},
      {"1,5", ParseStatus::not_a_number, 0},
  };
  for (const RealCase& c : cases) {
    // No row expects -99, so a parser that reports ok without storing a number fails the
    // comparison below.
    float v = -99;
    EXPECT_EQ(parse_fortran_float(c.text, v), c.status) << c.text;
    if (c.status == ParseStatus::ok) {
      EXPECT_EQ(v, static_cast<float>(c.value)) << c.text;
    }
  }
}

TEST(FortranNumbers, FloatTextIsRoundedOnceToThe32BitValue) {
  // 16777217 lies exactly between two floats; 16777217.000001 is above the
  // midpoint and must round up. Going through double first would not.
  float v = 0;
  // Doubles of this size are 2^-28, about 3.7e-9, apart, so the excess of 1e-9 would vanish in one
  // and leave 16777217 exactly. Narrowing that tie to the even neighbour would then give 16777216.
  ASSERT_EQ(parse_fortran_float("16777217.000000001", v), ParseStatus::ok);
  EXPECT_EQ(v, 16777218.0f);
  double d = 0;
  ASSERT_EQ(parse_fortran_double("0.1", d), ParseStatus::ok);
  EXPECT_EQ(d, 0.1);
}

TEST(FortranNumbers, IntegerItemsMustBeWholeNumbers) {
  struct Case {
    const char* text;
    ParseStatus status;
    std::int32_t value;
  } cases[] = {
      {"3", ParseStatus::ok, 3},         {"-15", ParseStatus::ok, -15},
      {"+7", ParseStatus::ok, 7},        {"2147483647", ParseStatus::ok, 2147483647},
      {"-2147483648", ParseStatus::ok, -2147483647 - 1},
      {"2147483648", ParseStatus::out_of_range, 0},
      {"3.0", ParseStatus::not_a_number, 0}, {"3e2", ParseStatus::not_a_number, 0},
      {"", ParseStatus::not_a_number, 0},    {"x1", ParseStatus::not_a_number, 0},
  };
  for (const Case& c : cases) {
    std::int32_t v = -99;
    EXPECT_EQ(parse_fortran_int(c.text, v), c.status) << c.text;
    if (c.status == ParseStatus::ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(ListReader, EachReadStartsOnANewLineAndIgnoresTheRestOfItsLine) {
  std::istringstream in(
      "C:\\MODELS\\aqfld_in.{1}   \r\n"
      "  leading blanks kept\n"
      "\n"
      "   \n"
      " 3 9 9\n"
      " 1.5, 7\n"
      "1 2\n"
      "\n"
      "3 4 5\n"
      "2*0.25 , 8 junk\n");
  ListReader r(in, "the answers");
  EXPECT_EQ(r.read_text_line("path"), "C:\\MODELS\\aqfld_in.{1}");
  EXPECT_EQ(r.read_text_line("path"), "  leading blanks kept");
  EXPECT_EQ(r.read_int("count"), 3);  // passes over the empty lines
  EXPECT_EQ(r.read_float("exponent"), 1.5f);
  float xyz[3];
  r.read_floats(xyz, "point");  // continues on the next line, drops the 5
  EXPECT_EQ(xyz[0], 1.0f);
  EXPECT_EQ(xyz[1], 2.0f);
  EXPECT_EQ(xyz[2], 3.0f);
  // "2*0.25" is a repeat count and a value, so it fills two of the three places; 8 fills the last
  // and "junk" is not looked at.
  r.read_floats(xyz, "point");
  EXPECT_EQ(xyz[0], 0.25f);
  EXPECT_EQ(xyz[1], 0.25f);
  EXPECT_EQ(xyz[2], 8.0f);
  EXPECT_EQ(r.line_number(), 10);
}

TEST(ListReader, TextItemsMayBeQuoted) {
  std::istringstream in("'my field', 3\n\"it''s\"\nplain/rest\n");
  ListReader r(in, "the answers");
  EXPECT_EQ(r.read_item_text("base name"), "my field");
  // The item is enclosed in double quotes, so the two apostrophes inside are ordinary characters
  // and both stay. In the next item, which has no quotes, the slash ends the text.
  EXPECT_EQ(r.read_item_text("base name"), "it''s");
  EXPECT_EQ(r.read_item_text("base name"), "plain");
}

TEST(ListReader, UnusableInputIsReportedWithSourceLineAndWhat) {
  struct Case {
    const char* input;
    int reads_int;  // 1: read_int, 0: read_float, 2: text line, 3: three floats
    // Searched for inside the error text, so a row may give just a part of it, as the "1 2" row
    // does without the source name.
    const char* message;
  } cases[] = {
      {"", 1, "the answers: the input ends before the what (line 1 is missing)"},
      {"\n\n", 0, "the answers: the input ends before the what (line 3 is missing)"},
      {"1 2\n", 3, "the input ends before the what (line 2 is missing)"},
      {"abc\n", 0, "the answers, line 1: \"abc\" is not a number (what)"},
      {"\n3.5\n", 1, "the answers, line 2: \"3.5\" is not a whole number (what)"},
      {"x\n", 1, "the answers, line 1: \"x\" is not a number (what)"},
      {"1e99\n", 0, "the answers, line 1: \"1e99\" is too large (what)"},
      {"1,,2\n", 3, "the answers, line 1: an empty value between commas (what)"},
      {",1\n", 0, "the answers, line 1: an empty value between commas (what)"},
      {"1 /\n", 3, "the answers, line 1: a \"/\" ends the values before the what"},
      {"", 2, "the answers: the input ends before the what (line 1 is missing)"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    ListReader r(in, "the answers");
    try {
      float v[3];
      switch (c.reads_int) {
        case 0: r.read_float("what"); break;
        case 1: r.read_int("what"); break;
        case 2: r.read_text_line("what"); break;
        default: r.read_floats(v, "what"); break;
      }
      ADD_FAILURE() << "no error for " << c.input;
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << "input \"" << c.input << "\" gave: " << e.what();
    }
  }
}

TEST(ListReader, AnOverLongPathIsRefusedNotCut) {
  std::string path(100, 'a');
  std::istringstream in(path + "   \n" + path + "\n");
  ListReader r(in, "the answers");
  EXPECT_EQ(r.read_text_line("path", 100), path);  // trailing blanks do not count
  // The text has 100 characters, one more than this limit, and the call must throw instead of
  // returning the first 99.
  EXPECT_THROW(r.read_text_line("path", 99), InputError);
}

}  // namespace
}  // namespace engine
