/*
 * Checks the DXF palette in three ways: the stored red, green and blue fractions, the search for
 * the number nearest to a colour, and the conversion of a number to a screen colour. The fixture
 * fills the palette anew before each test. Packed colours hold red in the lowest byte, then green
 * times 256 and blue times 65536.
 */
#include <gtest/gtest.h>

#include "aquon32/worksheet/dxf_palette.h"

namespace aq {
namespace {

class Palette : public ::testing::Test {
 protected:
  void SetUp() override { Init_DXF_Palette(palette); }
  DxfPalette palette;
};

TEST_F(Palette, EntriesAreTheSinglesOfTheirDecimalValues) {
  struct Case {
    int n;
    float r, g, b;
  } const cases[] = {
      {1, 1, 0, 0},       {2, 1, 1, 0},           {5, 0, 0, 1},         {7, 1, 1, 1},
      {8, 1, 1, 1},       {9, 1, 1, 1},           {10, 1, 0, 0},        {11, 1, 0.5f, 0.5f},
      {12, 0.65f, 0, 0},  {13, 0.65f, 0.325f, 0.325f},                  {20, 1, 0.25f, 0},
      {21, 1, 0.625f, 0.5f},                      {69, 0.13125f, 0.15f, 0.075f},
      {130, 0, 1, 1},     {170, 0, 0, 1},         {249, 0.15f, 0.075f, 0.09375f},
      {250, 0.33f, 0.33f, 0.33f},                 {254, 0.866f, 0.866f, 0.866f},
      {255, 1, 1, 1},
  };
  for (const auto& c : cases) {
    const DxfPaletteEntry& e = palette.entry(c.n);
    // The comparison is exact, so a fraction computed by another route and one rounding step off
    // would fail.
    EXPECT_EQ(e.R, c.r) << c.n;
    EXPECT_EQ(e.G, c.g) << c.n;
    EXPECT_EQ(e.B, c.b) << c.n;
  }
}

TEST_F(Palette, NearestNumberTiesGoToTheHigherNumber) {
  struct Case {
    std::int32_t colour;
    int number;
  } const cases[] = {
      {255, 10},           {65535, 50},  {65280, 90},  {16776960, 130}, {16711680, 170},
      {16711935, 210},     {0xFFFFFF, 255}, {0, 178},  {128 + 256 * 128 + 65536 * 128, 251},
  };
  // Pure red is stored under both 1 and 10 and gives 10; white is stored under 7, 8, 9 and 255,
  // among others, and gives 255.
  for (const auto& c : cases) EXPECT_EQ(Nearest_DXF_Color(palette, c.colour), c.number) << c.colour;
}

TEST_F(Palette, ScreenColoursRoundHalvesToEvenFromTheStoredSingle) {
  auto rgb = [](int r, int g, int b) { return r + 256 * g + 65536 * b; };
  EXPECT_EQ(DXF_Screen_Color(palette, 11), rgb(255, 128, 128));  // 127.5 -> 128
  EXPECT_EQ(DXF_Screen_Color(palette, 12), rgb(166, 0, 0));
  EXPECT_EQ(DXF_Screen_Color(palette, 21), rgb(255, 159, 128));
  // 0.13125, 0.15 and 0.075 times 255 are about 33.47, 38.25 and 19.13, hence 33, 38 and 19.
  EXPECT_EQ(DXF_Screen_Color(palette, 69), rgb(33, 38, 19));
  EXPECT_EQ(DXF_Screen_Color(palette, 250), rgb(84, 84, 84));
  // 0.3 as a single is slightly above 0.3: 76.500003 rounds up in double
  // precision, while the single product is exactly 76.5 and goes to even.
  EXPECT_EQ(DXF_Screen_Color(palette, 16), rgb(77, 0, 0));
  EXPECT_EQ(DXF_Screen_Color(palette, 16, true), rgb(76, 0, 0));
  // 0 and 256 lie just outside the range 1 to 255; such numbers give no colour at all rather than
  // a substitute.
  for (int n : {0, 256, -1}) EXPECT_FALSE(DXF_Screen_Color(palette, n).has_value()) << n;
}

}  // namespace
}  // namespace aq
