#include <gtest/gtest.h>

#include <fstream>

#include "aquon32/core/menu_cells.h"
#include "aquon32/flow_writer/package_writers.h"
#include "programs/aquon32/flow_writer/flow_model.h"

namespace {

using aq::test::FlowModel;
namespace cells = aq::cells;

// Two layers of 3 columns: layer 1 unconfined with a confining bed beneath
// (stored type 5), layer 2 confined.
FlowModel& two_layers(FlowModel& f) {
  f.layers.LAYCON[1] = 5;
  f.layers.LAYCON[2] = 0;
  f.model.OPTIONS.HNOFLO = -999.99f;
  f.model.OPTIONS.HDRY = -1e30f;
  f.model.OutputControl.IECHO = 0;
  for (int k = 1; k <= 2; ++k) {
    f.fill(3, k, 30.0f - 10 * k);
    f.fill(4, k, 20.0f - 10 * k);
    f.fill(5, k, 1);
    f.fill(6, k, 0.25f);
  }
  return f;
}

const char* kDelr =
    "       300         1            (3G14.0)        -1  5A.DATA: DELR(NCOL)\r\n"
    "           100           100           100\r\n";

TEST(ModpathMain30, SteadyModelIsWhatModpathThreeReads) {
  FlowModel f(3, 2, 2);
  two_layers(f);
  f.model.Record.MenuState(cells::SteadyState.i, cells::SteadyState.j) = 2;
  ASSERT_TRUE(aq::Write_Modpath_Main30_File(f.input(), 1).ok);
  std::string text = f.file("main30.dat");
  std::string head =
      "         3         2         2         1         0         0         0 -999.99 -1E+30  0\r\n"
      "\r\n"
      " 1 0\r\n"   // MODPATH 3 knows types 0 to 3: the bed is in the next line
      " 1 0\r\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_NE(text.find(kDelr), std::string::npos);
  // The top of the unconfined layer 1 is left out, that of the confined
  // layer 2 is written: MODPATH reads the top of every layer not of type 1.
  EXPECT_EQ(text.find("Elevation of the top of the layer: 1"), std::string::npos);
  EXPECT_NE(text.find("Elevation of the top of the layer: 2"), std::string::npos);
  EXPECT_NE(text.find("IBOUND Array for Layer 2"), std::string::npos);
  EXPECT_NE(text.find("porosity for quasi-confining layer 1"), std::string::npos);
  EXPECT_EQ(text.find("porosity for quasi-confining layer 2"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 44), "           .25           .25           .25\r\n");
}

// MODPATH reads the heads that MODFLOW wrote with the HDRY of its bcf.dat;
// a bcf.dat without one (the BCF1 form) leaves the model's.
TEST(ModpathMain30, DryCellsHoldTheHdryOfTheBcfFileThatModflowReads) {
  const std::pair<const char*, const char*> cases[] = {
      {"         1        50    777.77         0\r\n", " 777.77  0\r\n"},
      {"         1        50\r\n", " -1E+30  0\r\n"},
  };
  for (const auto& [bcf, ending] : cases) {
    SCOPED_TRACE(bcf);
    FlowModel f(3, 2, 2);
    two_layers(f);
    std::ofstream(f.dir.path() / "bcf.dat", std::ios::binary) << bcf;
    ASSERT_TRUE(aq::Write_Modpath_Main30_File(f.input(), 1).ok);
    const std::string first = f.file("main30.dat").substr(0, f.file("main30.dat").find("\r\n") + 2);
    EXPECT_EQ(first.substr(first.size() - std::string(ending).size()), ending) << first;
  }
}

TEST(ModpathMain30, TransientModelEndsWithItsTimeTable) {
  FlowModel f(3, 2, 2);
  two_layers(f);
  f.model.Record.MenuState(cells::Transient.i, cells::Transient.j) = 2;
  f.times.PERIOD_ACTIVE.fill(0);
  for (int p : {1, 2, 4}) {
    f.times.PERIOD_ACTIVE[static_cast<size_t>(p)] = -1;
    f.times.PERLEN[static_cast<size_t>(p)] = 10;
    f.times.NSTP[static_cast<size_t>(p)] = static_cast<float>(p + 1);
    f.times.TSMULT[static_cast<size_t>(p)] = 1.5f;
  }
  f.times.NPER = 3;
  ASSERT_TRUE(aq::Write_Modpath_Main30_File(f.input(), 1).ok);
  auto lines = f.lines("main30.dat");
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0].substr(50, 10), "         3");
  std::vector<std::string> tail(lines.end() - 5, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{" 0 ", " 10  2  1.5", " 10  3  1.5", " 10  5  1.5", " 1  1   3  5"}));
}

TEST(ModpathMain30, CrossSectionModelHasOneIboundArray) {
  FlowModel f(3, 1, 2);
  two_layers(f);
  ASSERT_TRUE(aq::Write_Modpath_Main30_File(f.input(), 1).ok);
  auto lines = f.lines("main30.dat");
  EXPECT_EQ(lines[1], "XSECTION");
  std::string text = f.file("main30.dat");
  EXPECT_NE(text.find("       300         1               (3I3)        -1  IBOUND Array for the XSECTION\r\n"
                      "  1  1  1\r\n  1  1  1\r\n"),
            std::string::npos);
  EXPECT_EQ(text.find("IBOUND Array for Layer"), std::string::npos);
}

TEST(ModpathMain, VersionOneKeepsStoredTypesAndItsUnits) {
  FlowModel f(3, 1, 2);
  two_layers(f);
  f.model.Record.MenuState(cells::Well.i, cells::Well.j) = 2;
  ASSERT_TRUE(aq::Write_Modpath_Main_File(f.input(), 1).ok);
  auto lines = f.lines("main.dat");
  EXPECT_EQ(lines[0], "         3         1         2         1         0");
  EXPECT_EQ(lines[1], "    0   12    0    0    0    0   50   52");
  EXPECT_EQ(lines[2], " 5 0");
  EXPECT_EQ(lines[3], " 1 0");
  std::string text = f.file("main.dat");
  EXPECT_NE(text.find("IBOUND Array for Layer 1"), std::string::npos);  // no cross-section form
  EXPECT_EQ(text.find("       100         1            (3G14.0)        -1  Elevation of the top of the layer: 1"),
            std::string::npos);
}

// Which top elevations each main file holds, for every stored layer type in
// layer 1 and below it. MODPATH 1.x leaves out only the top of an unconfined
// first layer; MODPATH 3.x reads the top of every layer not of type 1 (its
// own reader skips exactly those), so a layer below the first differs
// between the two files.
TEST(ModpathMain, TopElevationsOfEachLayerTypeAboveAndBelowTheFirstLayer) {
  struct Case {
    std::int16_t laycon;
    int v1_top1, v1_top2, v3_top1, v3_top2;  // 1 written, 0 left out
  };
  const Case cases[] = {
      {0, 1, 1, 1, 1}, {1, 0, 1, 0, 0}, {2, 1, 1, 1, 1}, {3, 1, 1, 1, 1},
      {4, 1, 1, 1, 1}, {5, 0, 1, 0, 0}, {6, 1, 1, 1, 1}, {7, 1, 1, 1, 1},
  };
  // 1: layer k's top (30 - 10k on every cell) with its control record;
  // 0: no top of layer k at all.
  const auto top = [](const std::string& text, int locat, int k) {
    if (text.find("Elevation of the top of the layer: " + std::to_string(k)) == std::string::npos) return 0;
    const std::string row = k == 1 ? "            20            20            20\r\n"
                                   : "            10            10            10\r\n";
    const std::string array = "       " + std::to_string(locat) + "         1            (3G14.0)        -1  " +
                              "Elevation of the top of the layer: " + std::to_string(k) + "\r\n" + row + row;
    return text.find(array) == std::string::npos ? -1 : 1;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.laycon);
    FlowModel f(3, 2, 2);
    two_layers(f);
    f.layers.LAYCON[1] = c.laycon;
    f.layers.LAYCON[2] = c.laycon;
    ASSERT_TRUE(aq::Write_Modpath_Main_File(f.input(), 1).ok);
    ASSERT_TRUE(aq::Write_Modpath_Main30_File(f.input(), 1).ok);
    const std::string v1 = f.file("main.dat"), v3 = f.file("main30.dat");
    EXPECT_EQ(top(v1, 100, 1), c.v1_top1);
    EXPECT_EQ(top(v1, 100, 2), c.v1_top2);
    EXPECT_EQ(top(v3, 300, 1), c.v3_top1);
    EXPECT_EQ(top(v3, 300, 2), c.v3_top2);
  }
}

TEST(ModpathMain, FortyFiveLayersSplitTheLayerLines) {
  FlowModel f(1, 1, 45);
  for (int k = 1; k <= 45; ++k) f.layers.LAYCON[static_cast<size_t>(k)] = k == 45 ? 4 : 0;
  ASSERT_TRUE(aq::Write_Modpath_Main_File(f.input(), 1).ok);
  auto lines = f.lines("main.dat");
  EXPECT_EQ(lines[2].size(), 80u);
  EXPECT_EQ(lines[3], " 0 0 0 0 4");
  EXPECT_EQ(lines[4].size(), 80u);
  EXPECT_EQ(lines[5], " 0 0 0 0 1");
}

}  // namespace
