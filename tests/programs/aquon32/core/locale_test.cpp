// The number forms must not follow the user's regional settings: under a
// decimal-comma locale they give the same texts and read the same numbers,
// and a model file written and read there is the same file.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <locale>
#include <string>
#include <vector>

#include "aquon32/core/engine_fields.h"
#include "aquon32/core/list_input.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/number_forms.h"
#include "platform/scripted_ui.h"
#include "programs/platform/temp_folder.h"

namespace {

// Every written and read form once, joined into one text.
std::string all_forms() {
  using namespace aq;
  std::string s;
  // The bar after each added text keeps neighbours apart and lets a test look for a whole item, as
  // it does for |3,5|.
  auto add = [&s](const std::string& t) { s += t + "|"; };
  for (float v : {0.05f, -0.5f, 1e30f, 16711680.0f, -999.99f, 1234.5678f, 1e-5f}) {
    add(number_text(v));
    add(signed_text(v));
    add(plain_form(v));
    Print_Real_Field(s, 10, v, 0);
    Print_Field(s, 12, v, 1);
  }
  for (double v : {2.5, -0.125, 86400.25, 1e-300}) {
    add(number_text(v));
    add(signed_text(v));
  }
  add(integer_text(-12632256));
  add(signed_integer_text(30));
  add(printed_integer(-7));
  const std::vector<std::string> zones{printed_integer(2), signed_text(0.5f), "x"};
  add(print_zones(zones));
  add(right_align(number_text(0.25f), 8));
  for (const char* picture : {"###", "#.###E+##", "0.000E+00", "0.00", "#.##"})
    add(format_picture(1234.567, picture) + "/" + format_picture(0.5, picture));
  add(format_text_picture(number_text(12.5f), "@@@@@@@"));
  const std::vector<float> vec{0, 0.5f, -0.25f, 1e-5f};  // indexed from 1
  int first = 1;
  Print_Vector_Free(s, 3, vec, first);
  // Set back to 1 so that both calls start at the same element, whatever the first one leaves in
  // the variable.
  first = 1;
  Print_Vector(s, 10, 3, vec, first);

  // A reader that followed a decimal-comma locale would take 1,5 for 1.5 and stop at the point in
  // 12.5m, so these texts give different results as soon as the setting leaks in.
  for (const char* t : {"1,5", "12.5m", "7.5E+2", "2.5D-1", "0.25", " -.5 "})
    add(number_text(*leading_number(t)));
  add(number_text(*box_number("1,5")));
  add(number_text(*number_read("1234567890123456789.5")));
  add(text_read("  3,5 m  ", 5));
  add(integer_text(leading_integer("12,5")));
  add(integer_text(*to_int16(*number_read("2.5"))) + "/" + integer_text(*to_int16(3.5)));
  add(number_text(*to_single(*number_read("1.5E+3"))));
  add(number_text(round_half_even(-2.5)));
  ListInput in(" .5, 2.25 ,1E2\r\n-3");
  for (int i = 0; i < 4; ++i) add(number_text(*in.next_number()));
  return s;
}

// Finds an installed decimal-comma locale but leaves the process in the C locale. A test makes its
// reference results first and then calls Enter_Locale, so both kinds of result come from one run.
class DecimalCommaLocale : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
      if (std::setlocale(LC_ALL, name) != nullptr) {
        name_ = name;
        break;
      }
    }
    // A successful probe has already switched the C locale, so it is set back before the test body
    // runs.
    std::setlocale(LC_ALL, "C");
    platform::set_ui(&ui_);
  }
  void TearDown() override {
    // The interface object is a member, so its registration has to end before the fixture does.
    // Both locale settings are process-wide and would carry over into later tests.
    platform::set_ui(nullptr);
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
  }
  void Enter_Locale() {
    ASSERT_FALSE(name_.empty()) << "no decimal-comma locale installed (scripts/setup adds one)";
    std::setlocale(LC_ALL, name_.c_str());
    // New C++ streams take the global locale, while the C functions follow setlocale, so both are
    // set.
    std::locale::global(std::locale(name_.c_str()));
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  }
  std::string name_;
  platform::ScriptedUi ui_;
};

}  // namespace

TEST_F(DecimalCommaLocale, FormsAreTheSameAsUnderTheCLocale) {
  const std::string in_c = all_forms();
  Enter_Locale();
  EXPECT_EQ(all_forms(), in_c);
  // The only comma is that of the text read as text.
  EXPECT_EQ(std::count(in_c.begin(), in_c.end(), ','), 1) << in_c;
  EXPECT_NE(in_c.find("|3,5|"), std::string::npos);
}

TEST_F(DecimalCommaLocale, ModelFileIsWrittenAndReadAlike) {
  TempFolder dir;
  aq::ModelSettings s = aq::Model_File_Defaults();
  s.OPTIONS.HNOFLO = -999.99f;
  s.GRIDPOSITION.LEFT = 0.5f;
  s.GRIDPOSITION.TOP = 1234.5678f;
  s.Record.SHEET_X2 = 16711680.0f;
  s.MT3DADV1.DCEPS = 1e-5f;
  ASSERT_TRUE(aq::Write_Model_File(s, dir / "c.aq5"));
  Enter_Locale();
  ASSERT_TRUE(aq::Write_Model_File(s, dir / "comma.aq5"));
  const std::string bytes = read_bytes(dir / "comma.aq5");
  EXPECT_EQ(bytes, read_bytes(dir / "c.aq5"));
  // TOP is written with seven significant digits: 1234.5678 becomes 1234.568, so the value read
  // back below is compared with the rounded number, not with the one set above.
  EXPECT_NE(bytes.find("\r\nLEFT=.5\r\nTOP=1234.568\r\n"), std::string::npos);

  aq::ModelSettings back;
  EXPECT_TRUE(aq::Read_Model_File(back, dir / "comma.aq5", true).ok);
  EXPECT_EQ(back.GRIDPOSITION.LEFT, 0.5f);
  EXPECT_EQ(back.GRIDPOSITION.TOP, 1234.568f);
  EXPECT_EQ(back.OPTIONS.HNOFLO, -999.99f);
  EXPECT_EQ(back.Record.SHEET_X2, 16711680.0f);
  EXPECT_EQ(back.MT3DADV1.DCEPS, 1e-5f);
}
