#include <gtest/gtest.h>

#include <functional>

#include "aquon32/flow_writer/package_writers.h"
#include "programs/aquon32/flow_writer/flow_model.h"

namespace {

using aq::test::FlowModel;

// A model of 3 columns, 2 rows, 2 layers and 3 stress periods: cell (1,1,1)
// holds a fixed head, cell (3,2,2) is inactive.
class ListPackages : public ::testing::Test {
 protected:
  ListPackages() : f(3, 2, 2) {
    f.periods(3);
    f.fill(5, 1, 1);
    f.fill(5, 2, 1);
    f.set_cell(5, 1, 1, 1, 1, -1);
    f.set_cell(5, 1, 2, 3, 2, 0);
  }
  // Sets one cell of several codes in period 1.
  void cell(std::initializer_list<std::pair<int, float>> values, int col, int row, int layer, int period = 1) {
    for (auto [code, v] : values) f.set_cell(code, period, layer, col, row, v);
  }
  FlowModel f;
};

TEST_F(ListPackages, RiverFileListsActiveCellsWithConductanceAndFollowsThePeriodMap) {
  cell({{14, 5}, {15, 10}, {16, 8}}, 2, 1, 1);
  cell({{14, 0}, {15, 10}, {16, 8}}, 3, 1, 1);       // stage and bottom but no conductance
  cell({{14, 3}, {15, 10}, {16, 8}}, 3, 2, 2);       // inactive cell
  cell({{14, 2.5f}, {15, 11}, {16, 9}}, 1, 1, 1);    // fixed-head cell: listed
  f.fill_period(14, 3, 1, 0);                        // period 3: own record, no cell
  // Period 2 uses period 1's record: -1 although that record has cells.
  ASSERT_TRUE(aq::Write_RIV_File(f.input(), 1).ok);
  EXPECT_EQ(f.file("riv.dat"),
            "         2        50\r\n"
            "         2\r\n"
            "         1         1         1        11       2.5         9\r\n"
            "         1         1         2        10         5         8\r\n"
            "        -1\r\n"
            "         0\r\n");
}

TEST_F(ListPackages, PackageWithoutRecordsGivesZeroAndReuseFlags) {
  // No well file at all: MX 0 and one -1 line per active period.
  ASSERT_TRUE(aq::Write_WEL_File(f.input(), 1).ok);
  EXPECT_EQ(f.file("wel.dat"), "         0        50\r\n        -1\r\n        -1\r\n        -1\r\n");
  ASSERT_TRUE(aq::Write_CHD_File(f.input(), 1).ok);
  EXPECT_EQ(f.file("chd1.dat"), "         0\r\n        -1\r\n        -1\r\n        -1\r\n");
}

TEST_F(ListPackages, Moc3dOptionsAndTheConcentrationColumn) {
  cell({{14, 5}, {15, 10}, {16, 8}, {45, 100}}, 2, 1, 1);
  cell({{21, 4}, {22, 7}, {47, 20}}, 2, 2, 1);
  cell({{11, -500}, {43, 1.5f}}, 1, 1, 1);
  cell({{12, 6}, {13, 3}}, 3, 1, 2);
  aq::Moc3dListOptions moc{true, false, false, false};
  ASSERT_TRUE(aq::Write_RIV_File(f.input(), 4, moc).ok);
  auto riv = f.lines("riv.dat");
  EXPECT_EQ(riv[0], "         1        50  CBCALLOCATE");
  EXPECT_EQ(riv[2], "         1         1         2        10         5         8");

  moc = {true, true, true, true};
  ASSERT_TRUE(aq::Write_RIV_File(f.input(), 4, moc).ok);
  riv = f.lines("riv.dat");
  EXPECT_EQ(riv[0], "         1        50  CBCALLOCATE  AUXILIARY CONC");
  EXPECT_EQ(riv[2], "         1         1         2        10         5         8         100");
  ASSERT_TRUE(aq::Write_GHB_File(f.input(), 4, moc).ok);
  EXPECT_EQ(f.lines("ghb.dat")[2], "         1         2         2         7         4          20");
  ASSERT_TRUE(aq::Write_WEL_File(f.input(), 4, moc).ok);
  EXPECT_EQ(f.lines("wel.dat")[0], "         1        50  CBCALLOCATE  AUXILIARY CONC");
  EXPECT_EQ(f.lines("wel.dat")[2], "         1         1         1      -500         1.5");
  // Drains never carry a concentration.
  ASSERT_TRUE(aq::Write_DRN_File(f.input(), 4, moc).ok);
  EXPECT_EQ(f.file("drn.dat"),
            "         1        50  CBCALLOCATE\r\n"
            "         1\r\n"
            "         2         1         3         3         6\r\n"
            "        -1\r\n"
            "        -1\r\n");
  // The concentration items count only in a MOC3D run.
  moc.Moc3dMode = false;
  ASSERT_TRUE(aq::Write_RIV_File(f.input(), 1, moc).ok);
  EXPECT_EQ(f.lines("riv.dat")[0], "         1        50");
}

TEST_F(ListPackages, EveryRunModeWritesTheSameFile) {
  cell({{76, 1}, {77, 20}, {78, 25.5f}}, 2, 2, 2);
  cell({{76, -1}, {77, 21}, {78, 22}}, 1, 1, 1);
  ASSERT_TRUE(aq::Write_CHD_File(f.input(), 1).ok);
  const std::string modflow = f.file("chd1.dat");
  EXPECT_EQ(modflow,
            "         2\r\n"
            "         2\r\n"
            "         1         1         1        21        22\r\n"
            "         2         2         2        20      25.5\r\n"
            "        -1\r\n"
            "        -1\r\n");
  for (int mode : {2, 4, 6}) {
    ASSERT_TRUE(aq::Write_CHD_File(f.input(), mode).ok);
    EXPECT_EQ(f.file("chd1.dat"), modflow) << mode;
  }
}

// An inactive cell may keep the values a package had there. In a layer that
// also lists active cells it gets no record: ITMP counts exactly the records
// that follow it.
TEST_F(ListPackages, AnInactiveCellBesideListedCellsGetsNoRecord) {
  const struct {
    const char* file;
    std::vector<int> codes;  // the key first
    std::function<aq::WriteResult()> write;
  } packages[] = {
      {"wel.dat", {11}, [&] { return aq::Write_WEL_File(f.input(), 1); }},
      {"drn.dat", {12, 13}, [&] { return aq::Write_DRN_File(f.input(), 1); }},
      {"riv.dat", {14, 15, 16}, [&] { return aq::Write_RIV_File(f.input(), 1); }},
      {"ghb.dat", {21, 22}, [&] { return aq::Write_GHB_File(f.input(), 1); }},
      {"chd1.dat", {76, 77, 78}, [&] { return aq::Write_CHD_File(f.input(), 1); }},
  };
  for (const auto& p : packages) {
    SCOPED_TRACE(p.file);
    for (int code : p.codes) {
      f.set_cell(code, 1, 2, 3, 2, 5);  // the inactive cell
      f.set_cell(code, 1, 2, 1, 2, 5);  // an active one in the same layer
    }
    ASSERT_TRUE(p.write().ok);
    const auto lines = f.lines(p.file);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].substr(0, 10), "         1");  // MX
    EXPECT_EQ(lines[1], "         1");                 // ITMP of period 1
    EXPECT_EQ(lines[2].substr(0, 30), "         2         2         1");
    EXPECT_EQ(lines[3], "        -1");
    EXPECT_EQ(lines[4], "        -1");
  }
}

TEST(Barriers, LayerHeadingsColumnOrderAndBarriersOnTheGridEdge) {
  FlowModel f(5, 6, 3);
  f.fill(70, 1, 0);
  f.fill(71, 1, 0.01f);
  f.fill(71, 2, 0.01f);
  f.fill(71, 3, 0.01f);
  f.set_cell(70, 1, 3, 2, 5, 4);     // row 5, column 2, neighbour below
  f.set_cell(70, 1, 3, 3, 1, 2);     // row 1, column 3, neighbour to the right
  f.set_cell(71, 1, 3, 3, 1, 2.5f);
  f.set_cell(70, 1, 2, 1, 1, 1);     // neighbour left of column 1: outside the grid
  f.set_cell(70, 1, 2, 5, 6, 4);     // neighbour below the last row: outside
  f.set_cell(70, 1, 2, 2, 2, 2.4f);  // rounded to 2
  f.set_cell(70, 1, 2, 4, 2, 0.4f);  // rounded to 0: no barrier
  aq::WriteResult r = aq::Write_HFB_File(f.input(), 1);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(f.file("hfb1.dat"),
            "         3 HORIZONTAL-FLOW BARRIERS IN THE MODEL\r\n"
            "         0 HORIZONTAL-FLOW BARRIERS IN LAYER 1\r\n"
            "         1 HORIZONTAL-FLOW BARRIERS IN LAYER 2\r\n"
            "         2         2         2         3       .01\r\n"
            "         2 HORIZONTAL-FLOW BARRIERS IN LAYER 3\r\n"
            "         5         2         6         2       .01\r\n"
            "         1         3         1         4       2.5\r\n");
  ASSERT_EQ(r.notes.size(), 2u);
  EXPECT_NE(r.notes[0].find("(1,1,2)"), std::string::npos);
  EXPECT_NE(r.notes[1].find("(5,6,2)"), std::string::npos);
  EXPECT_NE(r.notes[0].find("left out of hfb1.dat"), std::string::npos);
}

TEST(ListPackageFailures, AFolderThatCannotBeWrittenIsReported) {
  FlowModel f(2, 2, 1);
  aq::FlowInput in = f.input();
  in.folder = f.dir.path() / "missing";
  EXPECT_FALSE(aq::Write_WEL_File(in, 1).ok);
  EXPECT_FALSE(aq::Write_HFB_File(in, 1).ok);
  aq::WriteResult r = aq::Write_DRN_File(in, 1);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("drn.dat"), std::string::npos);
}

TEST(ListPackageFailures, ADamagedDataFileIsReportedAndReadsAsNoData) {
  FlowModel f(2, 2, 1);
  f.fill(5, 1, 1);
  {
    std::ofstream damaged(aq::Data_Type_File_Path(f.dir.path() / "model", 11), std::ios::binary);
    damaged << "short";
  }
  aq::WriteResult r = aq::Write_WEL_File(f.input(), 1);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("damaged"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(f.dir.path() / "wel.dat"));
}

}  // namespace
