/*
 * Tests the import of an existing MODFLOW model from its text files. A name file gives the paths,
 * the main data file gives the grid, elevations, porosities and periods, and package files give
 * boundary values, sinks and recharge. The package readers work on the grid already held in Track,
 * so their tests read the main data file first. The last test runs the whole chain through
 * Import_Pathline_Model, with binary heads and flows added.
 */
#include "aqtrak32/tracking/model_import.h"

#include <gtest/gtest.h>

#include "programs/aqtrak32/tracking/track_fixture.h"

namespace aqtrak::test {
namespace {

// Writes small input files into the test's own directory. Each test changes or adds just the files
// it is about.
class ModelImportTest : public TrackFixture {
 protected:
  // A 3 x 2 x 2 main data file: the array control records of every kind.
  std::string main_data(const std::string& nper = "2") {
    // The file is read strictly in sequence, so the order of the records matters. The sixth number
    // is the count of stress periods; with 0 the period lines at the end are left out as well.
    return "3 2 2 0 0 " + nper + " 0 -999 -888 0\r\n"
           "options line\r\n"
           "0 1\r\n"
           "CONSTANT 10\r\n"         // DELR
           "INTERNAL 2.0 (FREE)\r\n"  // DELC doubled
           "5\r\n6\r\n"
           "CONSTANT 100\r\n"  // TOP 1
           "CONSTANT 50\r\n"   // BOT 1
           "EXTERNAL 33\r\n"   // TOP 2: nothing read
           "        11         0(3F10.0)   3\r\n"  // BOT 2: unit number, factor 0 unscaled
           "1.5 2.5 3.5 4.5 5.5 6.5\r\n"
           "OPEN/CLOSE ib1.txt 1\r\n"  // IBOUND 1
           "0 1\r\n"                   // IBOUND 2 constant
           "CONSTANT 0.3\r\n"
           "CONSTANT 0.2\r\n" +
           // MODPATH's periods, then the first and last period and step in the budget file
           std::string(nper == "0" ? "" : "1\r\n10 2 1.5\r\n20 4 1\r\n1 1 2 4\r\n");
  }
  // Each call overwrites the same model.nam, so an earlier name file is gone once the next is
  // written.
  std::filesystem::path name_file(const std::string& text) {
    const auto p = dir() / "model.nam";
    write_text(p, text);
    return p;
  }
  // The budget and heads files are empty: reading the name file needs them to exist, not to hold
  // data. A test that loads them must write real ones afterwards. ib1.txt is the layer 1 array
  // that the main data file points to.
  void standard_files() {
    write_text(dir() / "main.dat", main_data());
    write_text(dir() / "ib1.txt", "1 -1 0\r\n1 1 1\r\n");
    write_text(dir() / "budget.dat", "");
    write_text(dir() / "heads.dat", "");
  }
};

TEST_F(ModelImportTest, NameFileKeysAreFoundAnywhereOnALine) {
  standard_files();
  // Lets the case "main 10" succeed, where no name follows the number and 10 itself is the file
  // name.
  write_text(dir() / "10", "");
  const struct {
    std::string line;
    std::string main;
  } cases[] = {{"MAIN 10 main.dat", "main.dat"}, {"data MAIN main.dat", "main.dat"}, {"main 10", "10"}};
  for (const auto& c : cases) {
    const auto nam = name_file(c.line + "\r\nBUDGET 50 budget.dat\r\nHEAD(BINARY) 51 heads.dat\r\n");
    EXPECT_TRUE(Read_Import_Name_File(Track, nam)) << c.line;
    EXPECT_EQ(Track.Imported.MAIN, dir() / c.main) << c.line;
    EXPECT_EQ(Track.HeadFilePath, dir() / "heads.dat");
    EXPECT_TRUE(Track.DrawdownFilePath.empty());
  }
  EXPECT_TRUE(shown_.texts().empty());
  // wel.dat is never written, so one listed file that does not exist is enough to refuse the whole
  // name file.
  const auto nam = name_file("MAIN 10 main.dat\r\nBUDGET 50 budget.dat\r\nHEAD(BINARY) 51 heads.dat\r\nWEL 12 wel.dat\r\n");
  EXPECT_FALSE(Read_Import_Name_File(Track, nam));
  EXPECT_EQ(shown_.texts(), std::vector<std::string>{"Error(s) found in the Name File " + nam.string() +
                                                     "\n\rCould not find data files listed in the Name File."});
}

TEST_F(ModelImportTest, TheMainDataFileGivesGridElevationsAndPeriods) {
  standard_files();
  Track.Imported.MAIN = dir() / "main.dat";
  // An empty text means success; otherwise the text is the message for the user.
  ASSERT_EQ(Read_Main_Data_File(Track), "");
  EXPECT_EQ(Track.NCOL(), 3);
  EXPECT_EQ(Track.NLAY(), 2);
  EXPECT_EQ(Track.LAYCON, (std::vector<std::int16_t>{0, 0, 1}));
  EXPECT_EQ(Track.DELR, (std::vector<float>{0, 10, 10, 10}));
  // The record gives 5 and 6 with a multiplier of 2, hence 10 and 12. Entry 0 is unused, as in the
  // other arrays that count from 1.
  EXPECT_EQ(Track.DELC, (std::vector<float>{0, 10, 12}));
  EXPECT_FLOAT_EQ(Track.TOP(2, 1, 1), 100);
  // An EXTERNAL record supplies no numbers, so this elevation stays 0 and the following record is
  // taken for the next array.
  EXPECT_FLOAT_EQ(Track.TOP(2, 1, 2), 0);
  EXPECT_FLOAT_EQ(Track.BOT(3, 2, 2), 6.5f);
  // Row 1 of ib1.txt is 1 -1 0, so columns 2 and 3 hold -1 and 0.
  EXPECT_EQ(Track.IBOUND(2, 1, 1), -1);
  EXPECT_EQ(Track.IBOUND(3, 1, 1), 0);
  EXPECT_EQ(Track.IBOUND_SAVED(1, 2, 2), 1);
  EXPECT_FLOAT_EQ(Track.POROSITY(1, 1, 2), 0.2f);
  EXPECT_FLOAT_EQ(Track.Settings.HDRY, -888);
  EXPECT_EQ(Track.Time.NPER, 2);
  // A period line holds length, number of steps and step multiplier: 20 4 1 is period 2.
  EXPECT_EQ(Track.Time.NSTP[2], 4);
  EXPECT_FLOAT_EQ(Track.Time.PERLEN[2], 20);
  EXPECT_FLOAT_EQ(Track.Time.TSMULT[1], 1.5f);
  EXPECT_FLOAT_EQ(Track.Time.TSMULT[2], 1);
  // The first import places the grid's top edge at the rows' length.
  EXPECT_FLOAT_EQ(Track.Settings.GRIDPOSITION.TOP, 22);
  EXPECT_EQ(Track.Settings.GRIDPOSITION.MOVED, -1);

  // A file cut short in its last line keeps what was read and says so.
  std::string cut = main_data();
  // The search runs from the end to hit the closing line, which then lacks its fourth number.
  cut.replace(cut.rfind("1 1 2 4"), 7, "1 1 2");
  write_text(dir() / "main.dat", cut);
  const std::string told = Read_Main_Data_File(Track);
  EXPECT_NE(told.find("could not be read to its end"), std::string::npos) << told;
  EXPECT_FLOAT_EQ(Track.Time.PERLEN[2], 20);

  // Steady state: one period of length 1; a grid placed before stays.
  write_text(dir() / "main.dat", main_data("0"));
  // Differs from the 22 that the row heights would give, so an overwritten position would show.
  Track.Settings.GRIDPOSITION.TOP = 500;
  ASSERT_EQ(Read_Main_Data_File(Track), "");
  EXPECT_EQ(Track.Time.NPER, 1);
  EXPECT_FLOAT_EQ(Track.Time.PERLEN[1], 1);
  EXPECT_EQ(Track.Time.NSTP[1], 1);
  EXPECT_FLOAT_EQ(Track.Settings.GRIDPOSITION.TOP, 500);
}

TEST_F(ModelImportTest, CountsAreCheckedBeforeTheySizeAnything) {
  Track.Imported.MAIN = dir() / "main.dat";
  // No columns, more periods than are accepted, and a line that stops after five numbers.
  for (const char* head : {"0 2 2 0 0 1 0 -999 -888 0", "3 2 2 0 0 1001 0 -999 -888 0", "3 2 2 0 0"}) {
    write_text(dir() / "main.dat", std::string(head) + "\r\n");
    EXPECT_NE(Read_Main_Data_File(Track), "") << head;
    // Still empty, so the bad counts were refused before the cell arrays were allocated.
    EXPECT_TRUE(Track.IBOUND.empty());
  }
}

TEST_F(ModelImportTest, AOneRowModelReadsIboundAsASection) {
  write_text(dir() / "main.dat",
             "3 1 2 0 0 0 0 -999 -888 0\r\nx\r\n0 0\r\nCONSTANT 1\r\nCONSTANT 1\r\n"
             "CONSTANT 10\r\nCONSTANT 5\r\nCONSTANT 5\r\nCONSTANT 0\r\n"
             "INTERNAL 1\r\n1 0 -1\r\n1 1 0\r\nCONSTANT .3\r\nCONSTANT .3\r\n");
  Track.Imported.MAIN = dir() / "main.dat";
  ASSERT_EQ(Read_Main_Data_File(Track), "");
  const std::int16_t expected[2][3] = {{1, 0, -1}, {1, 1, 0}};
  for (int k = 1; k <= 2; ++k)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(Track.IBOUND(j, 1, k), expected[k - 1][j - 1]);
}

TEST_F(ModelImportTest, ListPackagesGiveBoundaryValuesAndSinks) {
  standard_files();
  Track.Imported.MAIN = dir() / "main.dat";
  ASSERT_EQ(Read_Main_Data_File(Track), "");
  // Each entry is layer, row, column and value, while the arrays are indexed by column and row: 2
  // 2 3 -7 lands in values(3, 2) of layer 2. The -1 stands in place of a count and repeats the
  // previous period's list.
  write_text(dir() / "wel.dat", "2 0\r\n2\r\n1 1 1 -0.001\r\n1 1 2 5\r\n-1\r\n1\r\n2 2 3 -7\r\n");
  // The river list is separated by blanks in period 1 and by commas in period 2; both must be
  // read. The fifth number is the conductance.
  write_text(dir() / "riv.dat", "1 0\r\n1\r\n1 2 1 3.0 0.0 1.0\r\n1\r\n1,2,2,3.0,40.0,1.0\r\n");
  Track.Imported.WEL = dir() / "wel.dat";
  Track.Imported.RIV = dir() / "riv.dat";
  PlaneArray values;
  Track.KPER = 2;  // period 2 reuses period 1's wells
  ASSERT_TRUE(Read_Boundary_Package(Track, "WEL", values, 1));
  EXPECT_FLOAT_EQ(values(1, 1), -0.001f);
  EXPECT_FLOAT_EQ(values(2, 1), 5);
  Mark_Imported_Sink_Cells(Track);
  EXPECT_EQ(Track.SINK_FLAG(1, 1, 1), -1);
  EXPECT_EQ(Track.SINK_FLAG(2, 1, 1), 0);  // injection is no sink
  EXPECT_EQ(Track.SINK_FLAG(1, 2, 1), 0);  // river of conductance 0 in period 1
  // At period 2 the river lies in column 2 with a conductance of 40, so it counts as a sink.
  EXPECT_EQ(Track.SINK_FLAG(2, 2, 1), -1);
  Track.KPER = 3;
  ASSERT_TRUE(Read_Boundary_Package(Track, "WEL", values, 2));
  EXPECT_FLOAT_EQ(values(3, 2), -7);
  // The array still held period 2's wells of layer 1, so the reader has to clear it before filling
  // in layer 2.
  EXPECT_FLOAT_EQ(values(1, 1), 0);
  // No path was set for this package, which makes the read fail.
  EXPECT_FALSE(Read_Boundary_Package(Track, "GHB", values, 1));
}

TEST_F(ModelImportTest, RechargeGoesToTheLayerItsOptionNames) {
  standard_files();
  Track.Imported.MAIN = dir() / "main.dat";
  ASSERT_EQ(Read_Main_Data_File(Track), "");
  // Column 3 of row 1: inactive in layer 1; make it inactive in layer 2 too.
  Track.IBOUND(3, 1, 2) = 0;
  // Column 2 of row 1 stays active in layer 2. Option 3 must therefore go down one layer there,
  // and find no cell at all in column 3.
  Track.IBOUND(2, 1, 1) = 0;
  Track.Imported.RCH = dir() / "rch.dat";
  const struct {
    std::string text;
    // Listed by row, then column, then layer, the order in which the loop below collects them,
    // because the lists are compared in sequence.
    std::vector<std::array<int, 3>> cells;  // cells that get recharge
  } cases[] = {
      {"1 0\r\n1 0\r\nCONSTANT .001\r\n", {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {1, 2, 1}, {2, 2, 1}, {3, 2, 1}}},
      // MODFLOW's own sample files name the fields after them.
      {"         1        50    NRCHOP,IRCHCB\r\n         1              INRECH\r\nCONSTANT .001\r\n",
       {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {1, 2, 1}, {2, 2, 1}, {3, 2, 1}}},
      {"3 0\r\n1 0\r\nCONSTANT .001\r\n", {{1, 1, 1}, {2, 1, 2}, {1, 2, 1}, {2, 2, 1}, {3, 2, 1}}},
      {"2 0\r\n1 1\r\nCONSTANT .001\r\nINTERNAL 1\r\n2 2 2\r\n1 1 9\r\n",
       {{1, 1, 2}, {2, 1, 2}, {3, 1, 2}, {1, 2, 1}, {2, 2, 1}}},
  };
  // Options 1 and 2 place recharge without regard to IBOUND, so inactive cells receive it too. In
  // the last case the layer number 9 lies outside the grid and cell (3, 2) gets nothing.
  for (const auto& c : cases) {
    write_text(Track.Imported.RCH, c.text);
    CellArray<float> flow;
    ASSERT_TRUE(Read_Recharge_Package(Track, "RCH", flow));
    std::vector<std::array<int, 3>> got;
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 3; ++j)
        for (int k = 1; k <= 2; ++k)
          if (flow(j, i, k) != 0) {
            got.push_back({j, i, k});
            // The rate is turned into a flow by the cell's area: 0.001 * 10 * 10 = 0.1 in row 1
            // and 0.12 in row 2.
            EXPECT_FLOAT_EQ(flow(j, i, k), 0.001f * 10 * Track.DELC[i]);
          }
    EXPECT_EQ(got, c.cells) << c.text;
  }
}

TEST_F(ModelImportTest, ImportLoadsHeadsAndFlowsOfTheNamedFiles) {
  standard_files();
  // The grid is set by hand because the import has not run yet, and the file writers need the size
  // that main.dat will declare.
  ncol_ = 3;
  nrow_ = 2;
  nlay_ = 2;
  // Replaces the empty heads.dat of standard_files, so it has to come after that call.
  heads("heads.dat", 2, {{1, 1}, {4, 2}}, [](int j, int, int, int, int kper) { return float(10 * kper + j); });
  budget("budget.dat", 2, {{1, 1}, {4, 2}}, {"FLOW RIGHT FACE", "FLOW FRONT FACE", "FLOW LOWER FACE"},
         [](int j, int i, int k, int, int) { return float(j + i + k); });
  const auto nam = name_file("MAIN 10 main.dat\r\nBUDGET 50 budget.dat\r\nHEAD(BINARY) 51 heads.dat\r\n");
  std::string caption;
  ImportView view;
  view.caption = [&](const std::string& c) { caption = c; };
  ASSERT_TRUE(Import_Pathline_Model(Track, nam, view));
  EXPECT_TRUE(Track.ImportedModel);
  EXPECT_TRUE(Track.HeadsLoaded);
  EXPECT_TRUE(Track.FlowsReady);
  // 10 * 1 + 3: the import loads period 1. Period 2 would give 23.
  EXPECT_FLOAT_EQ(Track.HEAD(3, 2, 2), 13);
  EXPECT_EQ(Track.IBOUND(3, 1, 1), 1);  // a valid head switched it on
  // The value is column + row + layer, 3 + 2 + 1.
  EXPECT_FLOAT_EQ(Track.FLOW_LOWER_FACE(3, 2, 1), 6);
  EXPECT_EQ(caption, "AQTRAK - [model.nam]");
  EXPECT_TRUE(shown_.texts().empty()) << shown_.texts().front();

  // A failing name file puts the previous model back.
  const auto bad = name_file("MAIN 10 nothing.dat\r\n");
  EXPECT_FALSE(Import_Pathline_Model(Track, bad));
  EXPECT_EQ(Track.OpenModelTitle, "model.nam");
  EXPECT_FALSE(Track.ImportedModel);
}

}  // namespace
}  // namespace aqtrak::test
