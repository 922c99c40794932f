// The number forms must not follow the user's regional settings: under a
// decimal-comma locale they give the same texts and read the same numbers.

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>
#include <vector>

#include "aquon32/core/engine_fields.h"
#include "aquon32/core/list_input.h"
#include "aquon32/core/number_forms.h"

namespace {

// Every form once, joined into one text.
std::string all_forms() {
  using namespace aq;
  std::string s;
  for (float v : {0.05f, -0.5f, 1e30f, 16711680.0f, -999.99f, 1234.5678f, 1e-5f}) {
    s += number_text(v) + "|" + signed_text(v) + "|" + plain_form(v) + "|";
    Print_Real_Field(s, 10, v, 0);
    s += "|";
  }
  s += number_text(2.5) + "|" + format_picture(1234.567, "#.###E+##") + "|" +
       format_picture(1234.567, "0.000E+00") + "|" + format_picture(3.25, "0.00") + "|";
  const std::vector<float> vec{0, 0.5f, -0.25f};
  int first = 1;
  Print_Vector_Free(s, 2, vec, first);
  for (const char* t : {"1,5", "12.5m", "7.5E+2", "0.25"})
    s += number_text(*leading_number(t)) + "|";
  s += number_text(*grid_table_number("1,5")) + "|";
  aq::ListInput in(" .5, 2.25 ");
  s += number_text(*in.next_number()) + "|" + number_text(*in.next_number());
  return s;
}

class DecimalCommaLocale : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
      if (std::setlocale(LC_ALL, name) != nullptr) {
        name_ = name;
        break;
      }
    }
    std::setlocale(LC_ALL, "C");
  }
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
  }
  std::string name_;
};

}  // namespace

TEST_F(DecimalCommaLocale, FormsAreTheSameAsUnderTheCLocale) {
  ASSERT_FALSE(name_.empty()) << "no decimal-comma locale installed (scripts/setup adds one)";
  const std::string in_c = all_forms();

  std::setlocale(LC_ALL, name_.c_str());
  std::locale::global(std::locale(name_.c_str()));
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  EXPECT_EQ(all_forms(), in_c);
  EXPECT_EQ(in_c.find(','), std::string::npos) << in_c;
}
