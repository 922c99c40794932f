#include <clocale>
#include <gtest/gtest.h>

#include "aquon32/worksheet/plot_writer.h"

namespace aq {
namespace {

struct NumberCase {
  float value;
  const char* text;
};

TEST(PlotNumberText, SevenDigitsLeadingBlankNoLeadingZeroExponentOutsideFixedRange) {
  const NumberCase cases[] = {
      {0.5f, " .5"},          {-0.25f, "-.25"},         {1234.5f, " 1234.5"},
      {12345678.0f, " 1.234568E+07"},                   {0.0f, " 0"},
      {-0.0f, " 0"},          {100.0f, " 100"},          {0.1f, " .1"},
      {1.0f / 3.0f, " .3333333"},                        {-2.0f / 3.0f, "-.6666667"},
      {9999999.0f, " 9999999"},                          {10000000.0f, " 1E+07"},
      {0.001f, " .001"},      {0.0001f, " 1E-04"},       {-0.000012345f, "-1.2345E-05"},
      {1e30f, " 1E+30"},      {-1234567.0f, "-1234567"}, {10000.0f, " 10000"},
  };
  for (const auto& c : cases) EXPECT_EQ(Plot_Number_Text(c.value), c.text) << c.value;
  EXPECT_EQ(Plot_Number_Trimmed(0.5f), ".5");
  EXPECT_EQ(Plot_Number_Trimmed(-0.5f), "-.5");
}

TEST(PlotNumberText, DoesNotFollowTheLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no decimal-comma locale installed";
  EXPECT_EQ(Plot_Number_Text(1234.5f), " 1234.5");
  EXPECT_EQ(Plot_Number_Text(12345678.0f), " 1.234568E+07");
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(HpglPen, OneBitPerChannelAtHalfIntensity) {
  struct Case {
    std::int32_t colour;
    int pen;
  } const cases[] = {
      {0, 1},           {255, 5},         {65280, 3},  {16711680, 2}, {0xFFFFFF, 8},
      {127, 5},         {126, 1},         {127 * 0x010101, 8},          {126 * 0x010101, 1},
      {255 + 65536 * 255, 6},             {65280 + 16711680, 4},        {255 + 65280, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(Hpgl_Pen_For(c.colour), c.pen) << c.colour;
}

TEST(HpglScale, FitsTheViewOnTenThousandBySevenThousandTwoHundred) {
  EXPECT_FLOAT_EQ(Hpgl_Scale_For(5000, 3600), 0.5f);
  EXPECT_FLOAT_EQ(Hpgl_Scale_For(20000, 7200), 2.0f);
  EXPECT_FLOAT_EQ(Hpgl_Scale_For(100, 7200), 1.0f);
  EXPECT_FLOAT_EQ(Hpgl_Scale_For(0, 0), 1.0f);
}

TEST(PlotWriter, ReportsAFileThatCannotBeCreated) {
  PlotWriter w;
  EXPECT_FALSE(w.open("/nonexistent-folder/plot.dxf"));
  w.dxf_start();  // skipped, no crash
  EXPECT_FALSE(w.close());
}

}  // namespace
}  // namespace aq
