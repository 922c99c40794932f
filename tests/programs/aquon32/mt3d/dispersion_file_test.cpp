/*
 * Exercises the text file that holds three dispersion numbers per layer: formatting, parsing,
 * finding, reading and rewriting it. The text tests work in memory with Dispersion_File_Text and
 * Parse_Dispersion_File, while the rest go through real files in a temporary directory. Table
 * entries are indexed from 1, so entry 1 is layer 1. Functions that can fail return a message, and
 * an empty message means success.
 */
#include "aquon32/mt3d/dispersion_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "programs/aquon32/core/temp_dir.h"

namespace aq {
namespace {

TEST(DispersionFile, DefaultsOfThreeLayersWriteThreeLinesOfBlankPrefixedNumberTexts) {
  DispersionTable t;
  Reset_Dispersion(t, 3);
  EXPECT_EQ(Dispersion_File_Text(t, 3), " .1  .1  0\r\n .1  .1  0\r\n .1  .1  0\r\n");
}

TEST(DispersionFile, ValuesWriteInTheSignedShortFormAndReadBackWhole) {
  DispersionTable t;
  t.TRPT[1] = 0.05f, t.TRPV[1] = 1.5f, t.DMCOEF[1] = 1e-05f;
  t.TRPT[2] = 12345678.0f, t.TRPV[2] = 0.0f, t.DMCOEF[2] = 2.0f;
  const std::string text = Dispersion_File_Text(t, 2);
  EXPECT_EQ(text, " .05  1.5  1E-05\r\n 1.234568E+07  0  2\r\n");
  DispersionTable back;
  EXPECT_EQ(Parse_Dispersion_File(text, 2, "m.DPS", back), "");
  EXPECT_EQ(back.TRPT[1], 0.05f);
  EXPECT_EQ(back.DMCOEF[1], 1e-05f);
  // The text keeps seven significant digits, so 12345678 is written as 1.234568E+07 and comes back
  // as 12345680.
  EXPECT_EQ(back.TRPT[2], 12345680.0f);
  EXPECT_EQ(back.DMCOEF[2], 2.0f);
}

TEST(DispersionFile, AFileOfTwoLayersReadForFourLeavesLayersThreeAndFourAtTheDefaults) {
  aq_test::TempDir dir;
  const auto path = dir / "m.DPS";
  std::ofstream(path, std::ios::binary) << " .3  .2  1\r\n .4,.5,2\r\n";
  DispersionTable t;
  t.TRPT[3] = 9;  // what memory held does not survive the read
  EXPECT_EQ(Read_Dispersion_File(t, 4, path), "");
  EXPECT_FLOAT_EQ(t.TRPT[1], 0.3f);
  EXPECT_FLOAT_EQ(t.TRPV[2], 0.5f);  // a comma separates too
  EXPECT_FLOAT_EQ(t.DMCOEF[2], 2.0f);
  for (int l : {3, 4}) {
    EXPECT_FLOAT_EQ(t.TRPT[l], 0.1f);
    EXPECT_FLOAT_EQ(t.TRPV[l], 0.1f);
    EXPECT_FLOAT_EQ(t.DMCOEF[l], 0.0f);
  }
}

TEST(DispersionFile, FoundInAnyLetterCaseAndWrittenOverTheSameFile) {
  aq_test::TempDir dir;
  std::ofstream(dir / "m.dps", std::ios::binary) << " 7  7  7\r\n";
  DispersionTable t;
  EXPECT_EQ(Read_Dispersion_File(t, 1, Dispersion_File_Path(dir / "m")), "");
  EXPECT_EQ(t.TRPT[1], 7.0f);
  t.TRPT[1] = 8;
  EXPECT_EQ(Write_Dispersion_File(t, 1, Dispersion_File_Path(dir / "m")), "");
  // Where letter case matters, only one of the two names may exist; where it does not, both names
  // resolve to one file and equivalent() is true.
  EXPECT_FALSE(std::filesystem::exists(dir / "m.DPS") && std::filesystem::exists(dir / "m.dps") &&
               !std::filesystem::equivalent(dir / "m.DPS", dir / "m.dps"));
  std::ifstream in(dir / "m.dps", std::ios::binary);
  std::string line;
  std::getline(in, line);
  // The stream is binary and getline removes only the line feed, so the carriage return stays.
  EXPECT_EQ(line, " 8  7  7\r");
}

TEST(DispersionFile, AMissingFileGivesTheDefaultsAndAnOverflowIsNamed) {
  aq_test::TempDir dir;
  DispersionTable t;
  EXPECT_EQ(Read_Dispersion_File(t, 2, dir / "none.DPS"), "");
  EXPECT_FLOAT_EQ(t.TRPV[2], 0.1f);
  // 1E+39 exceeds the largest float, about 3.4E+38. The entry ends at .1, while the .2 after it is
  // still read.
  const std::string message = Parse_Dispersion_File(" 1E+39  .2  0\r\n", 1, "m.DPS", t);
  EXPECT_NE(message.find("m.DPS"), std::string::npos);
  EXPECT_FLOAT_EQ(t.TRPT[1], 0.1f);
  EXPECT_FLOAT_EQ(t.TRPV[1], 0.2f);
}

}  // namespace
}  // namespace aq
