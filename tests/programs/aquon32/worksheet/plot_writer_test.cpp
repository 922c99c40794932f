/*
 * Pins down the pen choice and scale of HPGL output, and how a writer behaves when its file cannot
 * be opened.
 */
#include <gtest/gtest.h>

#include "aquon32/worksheet/plot_writer.h"

namespace aq {
namespace {

// The pen is 1 plus 4 for red, 2 for green and 1 for blue, red being the low byte. A channel
// counts from 127 up: 127 gives pen 5, 126 gives pen 1.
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

// The larger of width / 10000 and height / 7200 wins, so 100 by 7200 gives 1; an empty view also
// gives 1.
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
