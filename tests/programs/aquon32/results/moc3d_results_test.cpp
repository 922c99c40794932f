// MOC3D's text results on hand-made files: header forms, the subgrid fill,
// the time lists, sequential reading and the species file names.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "aquon32/results/moc3d_results.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/core/temp_dir.h"

namespace {

// Writes small text files into a temporary folder and reads them back through the MOC3D readers.
// The model has 3 rows and 4 columns, but a block in a file holds only the four cells of the
// subgrid, so each read has to place those and fill the other eight itself. The settings made in
// SetUp decide where the subgrid lies and what the concentration is outside it. Messages and beeps
// go to the scripted ui, where the tests count them.
class Moc3dResults : public ::testing::Test {
 protected:
  platform::ScriptedUi ui;
  aq_test::TempDir dir;
  aq::Moc3dSettingsRecord settings;
  static constexpr int kCols = 4, kRows = 3;

  void SetUp() override {
    platform::set_ui(&ui);
    aq::Reset_Moc3d_Settings(settings, kCols, kRows, 2);
    // The subgrid: rows 2..3, columns 2..3.
    settings.Subgrid.FirstRow = 2;
    settings.Subgrid.LastRow = 3;
    settings.Subgrid.FirstColumn = 2;
    settings.Subgrid.LastColumn = 3;
    // Indexed by layer from 1. The two values differ, so a test can see which layer's value was
    // used.
    settings.OutsideConcentration[1] = -7;
    settings.OutsideConcentration[2] = 9.5f;
  }
  // The ui dies with the fixture, so the global pointer must not outlive the test.
  void TearDown() override { platform::set_ui(nullptr); }

  std::filesystem::path file(const std::string& name, const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is handed out. Binary mode keeps the line ends exactly as given.
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  }
  // Column comes before row here, both from 1, while the layer is stored row by row. Column 3 of
  // row 2 is element 1 * 4 + 2 = 6.
  static float at(const std::vector<float>& layer, int column, int row) {
    return layer[std::size_t(row - 1) * kCols + std::size_t(column - 1)];
  }
};

// Two times, two subgrid layers each, with the header forms MOC3D writes and
// an equals sign with blanks.
const char* kConc =
    " CONCENTRATION     SUMTCH= 1.5000E+01  SUBGRID LAYER    1\r\n"
    "  1.0  2.0\r\n  3.0  4.0\r\n"
    " CONCENTRATION     SUMTCH= 1.5000E+01  SUBGRID LAYER    2\r\n"
    "  5.0, 6.0\r\n  7.0\r\n  8.0\r\n"
    " concentration     sumtch=   30.0      subgrid layer    1\r\n"
    " 11 12 13 14\r\n"
    " CONCENTRATION     SUMTCH= 30.0        SUBGRID LAYER  2  \r\n"
    " 15 16 17 18\r\n";

// The four headers hold two times, each repeated for its second layer. The times start at index 1;
// index 0 holds -1 and isn't counted.
TEST_F(Moc3dResults, ConcentrationTimesAreListedOncePerTimeInFileOrder) {
  const auto listing = aq::List_Moc3d_Conc_Times(file("mocconc.asc", kConc), false);
  ASSERT_EQ(listing.count, 2);
  EXPECT_EQ(listing.times[0], -1.0f);
  EXPECT_EQ(listing.times[1], 15.0f);
  EXPECT_EQ(listing.times[2], 30.0f);
}

// The four numbers of a block run along the subgrid's rows, however they are split over lines: 5
// and 6 go to row 2, 7 and 8 to row 3. Commas and blanks both separate them.
TEST_F(Moc3dResults, AConcentrationLayerFillsTheSubgridAndGivesTheRestTheOutsideValue) {
  const auto path = file("mocconc.asc", kConc);
  std::vector<float> layer(kCols * kRows, 0.0f);
  ASSERT_TRUE(aq::Read_Moc3d_Conc(15, 2, path, settings, kCols, kRows, layer, true).success);
  EXPECT_EQ(at(layer, 2, 2), 5);
  EXPECT_EQ(at(layer, 3, 2), 6);
  EXPECT_EQ(at(layer, 2, 3), 7);
  EXPECT_EQ(at(layer, 3, 3), 8);
  // Column 1 and column 4 lie outside columns 2 to 3, so they take the outside value of layer 2.
  EXPECT_EQ(at(layer, 1, 1), 9.5f);
  EXPECT_EQ(at(layer, 4, 3), 9.5f);
  // The lower-case header and the layer number with blanks after it.
  ASSERT_TRUE(aq::Read_Moc3d_Conc(30, 2, path, settings, kCols, kRows, layer, true).success);
  EXPECT_EQ(at(layer, 3, 3), 18);
  // Not there: the array stays, no message.
  std::vector<float> before = layer;
  EXPECT_FALSE(aq::Read_Moc3d_Conc(45, 1, path, settings, kCols, kRows, layer, true).success);
  EXPECT_FALSE(aq::Read_Moc3d_Conc(15, 3, path, settings, kCols, kRows, layer, true).success);
  EXPECT_EQ(layer, before);
  EXPECT_TRUE(ui.log().empty());
}

// The calls share one open file, and each search starts where the last one stopped. Callers that
// read this way have to ask for blocks in the order of the file.
TEST_F(Moc3dResults, SequentialReadingGoesOnFromTheLastBlockAndDoesNotGoBack) {
  const auto path = file("mocconc.asc", kConc);
  aq::Moc3dConcFile open;
  std::vector<float> layer(kCols * kRows, 0.0f);
  ASSERT_TRUE(aq::Read_Moc3d_Conc(15, 1, path, settings, kCols, kRows, layer, false, &open).success);
  EXPECT_EQ(at(layer, 3, 3), 4);
  EXPECT_EQ(at(layer, 1, 1), -7);
  // The search passes over layer 2 of time 15 to get here, and that block is then behind the
  // reading position.
  ASSERT_TRUE(aq::Read_Moc3d_Conc(30, 1, path, settings, kCols, kRows, layer, false, &open).success);
  EXPECT_EQ(at(layer, 2, 2), 11);
  // Layer 2 of time 15 lies behind: not found, and the file is at its end.
  EXPECT_FALSE(aq::Read_Moc3d_Conc(15, 2, path, settings, kCols, kRows, layer, false, &open).success);
  // This block is in the file, but the failed search before it has already run past it to the end.
  EXPECT_FALSE(aq::Read_Moc3d_Conc(30, 2, path, settings, kCols, kRows, layer, false, &open).success);
}

// The header is found but only three of the subgrid's four numbers follow. The layer must stay
// whole, with neither the three values nor the outside value put into it; it starts at 4 because
// neither of them is 4.
TEST_F(Moc3dResults, ABlockThatEndsEarlyLeavesTheLayerAndSaysSo) {
  const auto path = file("mocconc.asc", " SUMTCH= 2.0 SUBGRID LAYER 1\n 1 2 3\n");
  std::vector<float> layer(kCols * kRows, 4.0f);
  const auto read = aq::Read_Moc3d_Conc(2, 1, path, settings, kCols, kRows, layer, true);
  EXPECT_FALSE(read.success);
  ASSERT_TRUE(read.message.has_value());
  EXPECT_EQ(layer, std::vector<float>(kCols * kRows, 4.0f));
}

// Time 5 has two components and time 10 only one. The numbers differ from block to block, so a
// read that took the wrong label or time would show.
const char* kVel =
    " VEL. IN COLUMN   TOTIM= 5.0  SUBGRID LAYER    1\n 1 2 3 4\n"
    " VEL. IN ROW      TOTIM= 5.0  SUBGRID LAYER    1\n 5 6 7 8\n"
    " VEL. IN COLUMN   TOTIM= 10.0  SUBGRID LAYER    1\n 9 9 9 9\n";

TEST_F(Moc3dResults, VelocityComponentsAreFoundByLabelAndTimeAndAreZeroOutsideTheSubgrid) {
  const auto path = file("mocvel.asc", kVel);
  const auto listing = aq::List_Moc3d_Velocity_Times(path, false);
  // Time 5 stands in two headers, one per component, but is listed once.
  ASSERT_EQ(listing.count, 2);
  EXPECT_EQ(listing.times[1], 5.0f);
  EXPECT_EQ(listing.times[2], 10.0f);
  // Starts at 3 so that the zero outside the subgrid is seen to be written by the read. The
  // outside concentrations play no part in velocities.
  std::vector<float> layer(kCols * kRows, 3.0f);
  ASSERT_TRUE(aq::Read_Moc3d_Velocity(5, 1, path, aq::kVelocityInRow, settings, kCols, kRows, layer, true).success);
  EXPECT_EQ(at(layer, 2, 2), 5);
  EXPECT_EQ(at(layer, 3, 3), 8);
  EXPECT_EQ(at(layer, 1, 1), 0);
  EXPECT_FALSE(
      aq::Read_Moc3d_Velocity(5, 1, path, aq::kVelocityInLayer, settings, kCols, kRows, layer, true).success);
  // The label is matched with its case.
  const auto lower = file("low.asc", " vel. in row TOTIM= 5.0 SUBGRID LAYER 1\n 1 1 1 1\n");
  // Only the label is in lower case here, so the label alone causes the refusal. Concentration
  // headers are accepted in lower case.
  EXPECT_FALSE(
      aq::Read_Moc3d_Velocity(5, 1, lower, aq::kVelocityInRow, settings, kCols, kRows, layer, true).success);
}

TEST_F(Moc3dResults, AMissingFileExplainsHowToMakeMoc3dWriteIt) {
  std::vector<float> layer(kCols * kRows, 0.0f);
  EXPECT_FALSE(aq::Read_Moc3d_Conc(1, 1, dir / "mocconc.asc", settings, kCols, kRows, layer, true).success);
  // Listing the times of a missing file gives none and stays silent; the two messages and two
  // beeps counted below come from the two reads.
  EXPECT_EQ(aq::List_Moc3d_Velocity_Times(dir / "mocvel.asc", false).count, 0);
  EXPECT_FALSE(aq::Read_Moc3d_Velocity(1, 1, dir / "mocvel.asc", aq::kVelocityInColumn, settings, kCols, kRows,
                                       layer, true)
                   .success);
  const auto messages = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text,
            "The ASCII concentration data file mocconc.asc does not exist. You should\r\n"
            "1. Open the MOC3D Output Control dialog box.\r\n"
            "2. Click the Concentration tab.\r\n"
            "3. Check the Option 'Save data in a separate ASCII file'.\r\n"
            "4. Close the Output Control dialog box and re-run MOC3D.\r\n");
  EXPECT_EQ(messages[0].icon, platform::Icon::Critical);
  // The velocity text has the same step 2 but names its own tab.
  EXPECT_NE(messages[1].text.find("2. Click the Velocity tab.\r\n"), std::string::npos);
  EXPECT_EQ(ui.beeps(), 2);
}

// The number is filled up with zeros to three digits. One that needs four gives an empty name,
// which a caller has to check for, because an empty name joined to a folder is still only the
// folder.
TEST(UcnFileName, SpeciesNumbersOfUpToThreeDigits) {
  EXPECT_EQ(aq::Get_Ucn_File_Name(7), "mt3d007.ucn");
  EXPECT_EQ(aq::Get_Ucn_File_Name(0), "mt3d000.ucn");
  EXPECT_EQ(aq::Get_Ucn_File_Name(123), "mt3d123.ucn");
  EXPECT_EQ(aq::Get_Ucn_File_Name(1000), "");
}

}  // namespace
