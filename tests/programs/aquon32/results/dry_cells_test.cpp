// The dry value of a run's results: the HDRY of the bcf.dat that MODFLOW
// read before it wrote them, also after the flow files were written again
// for another run that has not been made yet.
#include "aquon32/results/dry_cells.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "programs/aquon32/core/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class DryCells : public ::testing::Test {
 protected:
  // A file written at the given second of a day.
  void put(const std::string& name, const std::string& text, int second) {
    std::ofstream(dir / name, std::ios::binary) << text;
    fs::last_write_time(dir / name, start + std::chrono::seconds(second));
  }
  // bcf.dat as the writer spells its first record, with hdry as given.
  void bcf(const std::string& hdry, int second) {
    put("bcf.dat", "         1        50" + std::string(10 - hdry.size(), ' ') + hdry + "         1        1.\r\n",
        second);
  }
  // What a generation does to bcf.dat: the results' dry value noted first.
  void generate(float hdry, const std::string& spelled, int second) {
    ASSERT_EQ(aq::Keep_Results_HDRY(dir.path(), hdry), "");
    bcf(spelled, second);
  }
  aq_test::TempDir dir;
  const fs::file_time_type start = fs::file_time_type::clock::now() - std::chrono::hours(1);
};

TEST_F(DryCells, ResultsKeepTheHdryOfTheBcfFileTheirRunRead) {
  EXPECT_EQ(aq::Run_HDRY(dir.path(), -5), -5) << "no flow files: the model's";
  bcf("777.77", 10);
  put("heads.dat", "x", 20);
  EXPECT_EQ(aq::Flow_File_HDRY(dir.path()), 777.77f);
  EXPECT_EQ(aq::Run_HDRY(dir.path(), -5), 777.77f);

  // A calibration's files only: the heads stay MODFLOW's.
  generate(aq::kCalibrationHDRY, "1E+30", 30);
  EXPECT_EQ(aq::Run_HDRY(dir.path(), -5), 777.77f);
  EXPECT_TRUE(aq::Flow_File_HDRY_Differs(dir.path(), 777.77f));
  EXPECT_FALSE(aq::Flow_File_HDRY_Differs(dir.path(), aq::kCalibrationHDRY));
  // Its run writes new heads, then MODFLOW's files only: the calibration's
  // heads keep its dry value, twice over.
  put("heads.dat", "y", 40);
  EXPECT_EQ(aq::Run_HDRY(dir.path(), -5), 1E+30f);
  generate(777.77f, "777.77", 50);
  EXPECT_EQ(aq::Run_HDRY(dir.path(), -5), 1E+30f);
  generate(777.77f, "777.77", 60);
  EXPECT_EQ(aq::Run_HDRY(dir.path(), -5), 1E+30f);
  // MODFLOW run by hand on those files.
  put("HEADS.DAT", "z", 70);
  EXPECT_EQ(aq::Run_HDRY(dir.path(), -5), 777.77f);
  // Without results there is nothing to note.
  fs::remove(dir / "heads.dat");
  fs::remove(dir / "HEADS.DAT");
  generate(aq::kCalibrationHDRY, "1E+30", 80);
  EXPECT_FALSE(fs::exists(dir / "results_hdry.dat"));
  EXPECT_EQ(aq::Run_HDRY(dir.path(), -5), 1E+30f);
}

TEST_F(DryCells, ABcfFileWithoutHdryGivesNone) {
  for (const char* first : {"         1        50\r\n", "1 50\r\n", "1 50 abc\r\n", ""}) {
    SCOPED_TRACE(first);
    put("bcf.dat", first, 10);
    EXPECT_FALSE(aq::Flow_File_HDRY(dir.path()).has_value());
    EXPECT_FALSE(aq::Flow_File_HDRY_Differs(dir.path(), 777.77f));
    EXPECT_EQ(aq::Run_HDRY(dir.path(), -5), -5);
  }
  put("bcf.dat", "1 50 -1E30 0 1 1 0\n", 10);
  EXPECT_EQ(aq::Flow_File_HDRY(dir.path()), -1E+30f);
  EXPECT_FALSE(aq::Flow_File_HDRY_Differs(dir.path(), -1E+30f));
}

}  // namespace
