/*
 * Compares the recharge, evapotranspiration and density files with the exact text expected, down
 * to column widths and line ends. Each test builds a small FlowModel, fills data by type code,
 * layer and period, runs one writer on its input and reads the resulting file back. A line of
 * flags tells for each stress period which arrays follow and which are reused, so most cases vary
 * the options and periods that decide those flags.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "aquon32/flow_writer/package_writers.h"
#include "programs/aquon32/flow_writer/flow_model.h"

namespace {

using aq::test::FlowModel;

struct Meter : aq::WriterProgress {
  std::vector<std::string> captions;
  std::vector<float> meter;
  void set_caption(const std::string& c) override { captions.push_back(c); }
  void set_meter(float p) override { meter.push_back(p); }
};

TEST(Recharge, FlagsArraysAndTheLayerIndicatorOfOption2) {
  FlowModel f(2, 1, 2);
  f.periods(3);
  f.model.OutputControl.IECHO = 0;
  f.model.Record.RECHARGE = 2;
  f.fill(23, 1, 0.001f);
  f.fill_period(23, 3, 1, 0.002f);  // period 2 reuses period 1
  f.fill(24, 1, 2);                 // the indicator only in period 1
  // The chain is followed to its end: period 3 points to 2 and 2 uses 1, so the indicator is
  // unchanged and its flag is -1. MODFLOW reads a new array when the flag is not negative; the
  // writer puts the period number there, which is why the recharge flag of period 3 is 3.
  f.map_period(24, 3, 2);           // period 3 points to period 2, which uses period 1
  ASSERT_TRUE(aq::Write_RCH_File(f.input(), 1).ok);
  EXPECT_EQ(f.file("rch.dat"),
            "         2        50         1\r\n"
            "         1         1\r\n"
            "        18         1            (2G14.0)        -1  Recharge\r\n"
            "          .001          .001\r\n"
            "        18         1               (2I3)        -1  Recharge layer indicator\r\n"
            "  2  2\r\n"
            "        -1        -1\r\n"
            "         3        -1\r\n"
            "        18         1            (2G14.0)        -1  Recharge\r\n"
            "          .002          .002\r\n");
}

TEST(Recharge, OptionsOneAndThreeWriteNoIndicatorAndOneLayerGivesZero) {
  for (int option : {1, 3}) {
    FlowModel f(2, 1, 1);
    f.periods(2);
    f.model.OutputControl.IECHO = -1;  // IPRN 1 in every control record
    f.model.Record.RECHARGE = static_cast<std::int16_t>(option);
    f.fill(23, 1, 0.5f);
    f.fill(24, 1, 1);
    ASSERT_TRUE(aq::Write_RCH_File(f.input(), 1).ok);
    auto lines = f.lines("rch.dat");
    EXPECT_EQ(lines[0], "         " + std::to_string(option) + "        50         0");
    EXPECT_EQ(lines[1], "         1         0");
    EXPECT_EQ(lines[2], "        18         1            (2G14.0)         1  Recharge");
    EXPECT_EQ(lines[4], "        -1         0");
    // Five lines are the header, the flags of period 1, one control record with its row of values,
    // and the flags of period 2. An indicator array would add two more, although code 24 was
    // filled.
    EXPECT_EQ(lines.size(), 5u);
  }
}

TEST(Evapotranspiration, FourValuesALineAndArraysInOrder) {
  FlowModel f(1, 1, 3);
  f.periods(2);
  f.model.OutputControl.IECHO = 0;
  f.model.Record.EVAPOTRANSPIRATION = 1;
  // No ET data at all: -1 for the three arrays and 0 for the indicator.
  ASSERT_TRUE(aq::Write_EVT_File(f.input(), 1).ok);
  EXPECT_EQ(f.file("evt.dat"),
            "         1        50         1\r\n"
            "        -1        -1        -1         0\r\n"
            "        -1        -1        -1         0\r\n");
  f.model.Record.EVAPOTRANSPIRATION = 2;
  ASSERT_TRUE(aq::Write_EVT_File(f.input(), 1).ok);
  EXPECT_EQ(f.lines("evt.dat")[1], "        -1        -1        -1        -1");

  f.fill(18, 1, 100);
  f.fill(17, 1, 0.003f);
  f.fill(19, 1, 2);
  f.fill(20, 1, 3);
  // Only the rate changes in period 2, so its flags are -1, 2, -1, -1 and a single array follows.
  // The flags keep the order of the arrays: surface, rate, depth, indicator.
  f.fill_period(17, 2, 1, 0.004f);
  ASSERT_TRUE(aq::Write_EVT_File(f.input(), 1).ok);
  EXPECT_EQ(f.file("evt.dat"),
            "         2        50         1\r\n"
            "         1         1         1         1\r\n"
            "        15         1            (1G14.0)        -1  ET SURFACE\r\n"
            "           100\r\n"
            "        15         1            (1G14.0)        -1  MAXIMUM ET RATE\r\n"
            "          .003\r\n"
            "        15         1            (1G14.0)        -1  ET EXTINCTION DEPTH\r\n"
            "             2\r\n"
            "        15         1               (1I3)        -1  ET LAYER INDICATOR\r\n"
            "  3\r\n"
            "        -1         2        -1        -1\r\n"
            "        15         1            (1G14.0)        -1  MAXIMUM ET RATE\r\n"
            "          .004\r\n");
}

TEST(Density, FlagLineReferenceDensityAndArraysOfDensityLayers) {
  FlowModel f(2, 1, 4);
  f.model.OutputControl.IECHO = 0;
  f.model.DENSITY.REFERENCE_DENSITY = 1000;
  // Layers 1 to 4 get the types 0 to 3 and are all marked as density layers, but just types 0 and
  // 2 count. The flag line is therefore 1 0 1 0, and arrays follow for layers 1 and 3 alone.
  const int types[] = {0, 1, 2, 3};
  for (int k = 1; k <= 4; ++k) {
    f.layers.LAYCON[static_cast<size_t>(k)] = static_cast<std::int16_t>(types[k - 1]);
    f.layers.DensityLayer[static_cast<size_t>(k)] = -1;
    f.fill(37, k, 1000.5f);
    f.fill(3, k, static_cast<float>(100 - 10 * k));
    f.fill(4, k, static_cast<float>(90 - 10 * k));
  }
  Meter meter;
  aq::Set_Run_Progress(1, &meter);
  aq::WriteResult r = aq::Write_DEN_File(f.input(), 1);
  // The meter is a local object, so the progress pointer is taken back before the test ends; a
  // later writer would otherwise call into a destroyed object.
  aq::Set_Run_Progress(1, nullptr);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(f.file("den1.dat"),
            " 1 0 1 0\r\n"
            "      1000\r\n"
            "        31         1            (2G14.0)        -1  Cell density in layer 1\r\n"
            "        1000.5        1000.5\r\n"
            "        31         1            (2G14.0)        -1  Top elevation of layer 1\r\n"
            "            90            90\r\n"
            "        31         1            (2G14.0)        -1  Bottom elevation of layer 1\r\n"
            "            80            80\r\n"
            "        31         1            (2G14.0)        -1  Cell density in layer 3\r\n"
            "        1000.5        1000.5\r\n"
            "        31         1            (2G14.0)        -1  Top elevation of layer 3\r\n"
            "            70            70\r\n"
            "        31         1            (2G14.0)        -1  Bottom elevation of layer 3\r\n"
            "            60            60\r\n");
  // The front and back checks below need at least one entry, as both are undefined on an empty
  // vector.
  ASSERT_FALSE(meter.meter.empty());
  EXPECT_EQ(meter.captions, std::vector<std::string>{"Generating the Density Package File"});
  EXPECT_EQ(meter.meter.front(), 0);
  EXPECT_EQ(meter.meter.back(), 100);
}

TEST(Density, FortyFiveLayersTakeTwoFlagLines) {
  FlowModel f(1, 1, 45);
  for (int k = 1; k <= 45; ++k) f.layers.LAYCON[static_cast<size_t>(k)] = 0;
  // Flags go forty to a line, so layer 44 is the fourth of the five on the second line. Its type
  // has to be 0 or 2 for the mark to count, hence the loop above.
  f.layers.DensityLayer[44] = -1;
  ASSERT_TRUE(aq::Write_DEN_File(f.input(), 1).ok);
  auto lines = f.lines("den1.dat");
  std::string forty;
  for (int k = 1; k <= 40; ++k) forty += " 0";
  EXPECT_EQ(lines[0], forty);
  EXPECT_EQ(lines[1], " 0 0 0 1 0");
}

}  // namespace
