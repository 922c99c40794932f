/*
 * Exercises the readers and writers that move settings between a model file and the global Track.
 * Tests plant keys in a model file in the temporary folder, or leave them out, run a reader and
 * compare the fields of Track. The two tests of the writers then look at the file itself, by key
 * or as raw text. Readers and writers are handed Track alone, so its ModelSettingsPath has to name
 * that file before one is called.
 */
#include "aqtrak32/tracking/pathline_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "programs/aqtrak32/tracking/track_fixture.h"

namespace aqtrak::test {
namespace {

class PathlineSettingsTest : public TrackFixture {
 protected:
  void SetUp() override {
    // The base class replaces Track as a whole, so the path has to be set after it.
    TrackFixture::SetUp();
    Track.ModelSettingsPath = model_path();
  }
  // Returns the bytes as they stand in the file, because a lookup by key cannot show the order of
  // the keys.
  std::string file_text() {
    std::ifstream in(model_path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string value(const std::string& section, const std::string& k) {
    return platform::Profile_Get_String(section, k, "<missing>", 200, model_path());
  }
};

TEST_F(PathlineSettingsTest, AFileWithoutPathlineSectionsReadsTheKeysDefaults) {
  key("VERSION", "NUMBER", "5000");
  // Values other than the defaults, to show that a missing key overwrites what Track held: MESH
  // goes from 1 to 12632256 and the exaggeration from 7 to 1.
  Track.Settings.COLOR.MESH = 1;
  Track.Settings.CROSS_SECTIONS.EXAGGERATION = 7;
  Read_Model_Settings(Track);
  const TrackSettings& s = Track.Settings;
  EXPECT_EQ(s.TrackingMode, 1);
  EXPECT_FLOAT_EQ(s.HNOFLO, -999.99f);
  EXPECT_FLOAT_EQ(s.HDRY, -1e30f);
  EXPECT_EQ(Track.NCOL(), 30);
  EXPECT_EQ(Track.NROW(), 30);
  EXPECT_EQ(Track.NLAY(), 1);
  EXPECT_EQ(s.COLOR.MESH, 12632256);
  EXPECT_EQ(s.COLOR.CHD, 7404992);
  EXPECT_FLOAT_EQ(s.COLOR.MinContour, 8388608.0f);
  EXPECT_EQ(s.GRID_APPEARANCE.ZONES, 0);
  EXPECT_EQ(s.GRID_APPEARANCE.CONTOURS, 0);
  EXPECT_EQ(s.GRID_APPEARANCE.Time_variant_specified_head, -1);
  EXPECT_FLOAT_EQ(s.CROSS_SECTIONS.EXAGGERATION, 1.0f);
  EXPECT_FLOAT_EQ(s.MapSlot[8].FACTOR, 1.0f);
  EXPECT_EQ(s.MapSlot[8].COLOR, 0);
  EXPECT_EQ(s.CONTOUR_LABELS.Decimal, 2);
  EXPECT_EQ(s.GRIDPOSITION.MOVED, -1);
  EXPECT_FLOAT_EQ(s.COS_ANGLE, 1.0f);
}

TEST_F(PathlineSettingsTest, StepLengthDefaultsToOneYearInTheTimeUnit) {
  // A year counts 365.25 days: 8766 hours, 525960 minutes or 31557600 seconds. Without the key the
  // unit comes from ITMUNI, where 0 gives the same length as 1. A stored unit goes before ITMUNI,
  // as in {1, "3"}, and one out of range, such as 9, gives a length of 0.
  const struct {
    int itmuni;
    const char* current_unit;  // nullptr: key missing
    double step;
  } cases[] = {{1, nullptr, 31557600}, {3, nullptr, 8766}, {4, nullptr, 365.25}, {5, nullptr, 1},
               {2, nullptr, 525960}, {0, nullptr, 31557600}, {1, "3", 8766}, {4, "9", 0}};
  for (const auto& c : cases) {
    // No unit of an earlier case may stand in for a missing key. The cases without a unit
    // therefore also read with no file at all.
    std::filesystem::remove(model_path());
    if (c.current_unit) key("TIME", "Current UNIT", c.current_unit);
    Track.Time.ITMUNI = static_cast<std::int16_t>(c.itmuni);
    Read_Time_Settings(Track);
    EXPECT_DOUBLE_EQ(Track.Time.StepLength, c.step) << c.itmuni << " " << (c.current_unit ? c.current_unit : "-");
    EXPECT_EQ(Track.Time.MaxSteps, 100);
    EXPECT_EQ(Track.Time.MarkSizePlan, 10);
    EXPECT_EQ(Track.Time.MarkSizeSections, 3);
  }
}

TEST_F(PathlineSettingsTest, AnExaggerationNotAboveZeroIsReadAsNone) {
  // Text that holds no number ends as 1 like zero and negative values, while a tiny positive value
  // is kept: there is no lower limit but zero.
  const struct {
    const char* text;
    float read;
  } cases[] = {{"0", 1}, {"-3", 1}, {"abc", 1}, {"0.00001", 0.00001f}, {"40", 40}};
  for (const auto& c : cases) {
    key("CROSS_SECTIONS", "EXAGGERATION", c.text);
    Read_Model_Settings(Track);
    EXPECT_FLOAT_EQ(Track.Settings.CROSS_SECTIONS.EXAGGERATION, c.read) << c.text;
  }
}

TEST_F(PathlineSettingsTest, StoredValuesAreNormalisedWhenWrittenBack) {
  // A flag stored as 2 is held as -1 and is written back in that form.
  key("DXF_MAPS", "DISPLAY1", "2");
  key("DXF_MAPS", "FILE#1", "  C:\\maps\\roads.dxf  ");
  key("GRIDPOSITION", "MOVED", "0");
  key("GRIDPOSITION", "RAD", "0.5");
  key("COLOR", "Reservoir", "255");
  // The number at the front counts and the letters after it are dropped.
  key("CROSS_SECTIONS", "EXAGGERATION", "2.5abc");
  key("MENUSTATE", "MENU_7_10", "1");
  key("MENUSTATE", "MENU_8_4", "0");
  key("MENUSTATE", "MENU_4_3", "2");
  Read_Model_Settings(Track);
  const TrackSettings& s = Track.Settings;
  EXPECT_EQ(s.MapSlot[1].DISPLAY, -1);
  EXPECT_EQ(s.MapSlot[1].FILE, "C:\\maps\\roads.dxf");
  EXPECT_EQ(s.COLOR.Reservoir, 255);
  EXPECT_FLOAT_EQ(s.CROSS_SECTIONS.EXAGGERATION, 2.5f);
  EXPECT_FLOAT_EQ(s.SIN_ANGLE, std::sin(0.5f));
  // Cells (7, 10), (15, 15) and (8, 4) are 2 whether the file holds 1, nothing or 0. Cell (4, 3)
  // follows its key, and (4, 4), which has none, stays 0.
  EXPECT_EQ(Track.Record.MenuState(7, 10), 2);
  EXPECT_EQ(Track.Record.MenuState(15, 15), 2);
  EXPECT_EQ(Track.Record.MenuState(8, 4), 2);
  EXPECT_EQ(Track.Record.MenuState(4, 3), 2);
  EXPECT_EQ(Track.Record.MenuState(4, 4), 0);

  // Changed after the read, so that the value found in the file can only come from Track. It is
  // written without the zero before the point.
  Track.Settings.CROSS_SECTIONS.EXAGGERATION = 0.5f;
  ASSERT_TRUE(Write_Model_Settings(Track));
  EXPECT_EQ(value("DXF_MAPS", "DISPLAY1"), "-1");
  EXPECT_EQ(value("GRIDPOSITION", "MOVED"), "-1");
  EXPECT_EQ(value("CROSS_SECTIONS", "EXAGGERATION"), ".5");
  EXPECT_EQ(value("COLOR", "Reservoir"), "255");
  // This key and the next were not in the file: the writer adds them with the defaults the reader
  // had filled in.
  EXPECT_EQ(value("COLOR", "MinContour"), "8388608");
  EXPECT_EQ(value("VelocityVectors", "Size"), "25");
  // Neither the grid size, the menu state nor the time are the writer's.
  EXPECT_EQ(value("MENUSTATE", "MENU_7_10"), "1");
  EXPECT_EQ(value("DIMENSION", "NX"), "<missing>");
  EXPECT_EQ(value("TIME", "STEP LENGHT"), "<missing>");
  EXPECT_EQ(value("OPTIONS", "HNOFLO"), "<missing>");
}

TEST_F(PathlineSettingsTest, TimeKeysAreWrittenInTheirOrderAndReadBack) {
  Track.Time.TrackingTimeUnit = 3;
  Track.Time.StepLength = 365.25;
  Track.Time.MaxSteps = 250;
  Track.Time.MarkInterval = 0.25;
  Track.Time.MarkOnPlan = -1;
  ASSERT_TRUE(Write_Time_Settings(Track));
  const std::string text = file_text();
  // The spelling LENGHT is that of the key in the file, so it has to stay. The mark sizes 10 and 3
  // and the 0 were not set above and show the defaults of a fresh Track.
  const char* order[] = {"Current UNIT=3", "STEP LENGHT=365.25", "Maximum Steps=250", "Mark Interval=.25",
                         "Mark on Top View=-1", "Mark Size on Top View=10", "Mark on Xsections=0",
                         "Mark Size on Xsections=3"};
  std::size_t at = 0;
  for (const char* line : order) {
    // Each search starts at the previous hit, so a key written too early is not found.
    const std::size_t found = text.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << text;
    at = found;
  }
  // Emptied first, so that the values compared below must have come from the file.
  Track.Time = TimeDiscretization{};
  Read_Time_Settings(Track);
  EXPECT_EQ(Track.Time.TrackingTimeUnit, 3);
  EXPECT_DOUBLE_EQ(Track.Time.StepLength, 365.25);
  EXPECT_EQ(Track.Time.MaxSteps, 250);
  EXPECT_DOUBLE_EQ(Track.Time.MarkInterval, 0.25);
  EXPECT_EQ(Track.Time.MarkOnPlan, -1);
}

TEST_F(PathlineSettingsTest, DataTypeFilesAreNamedAsTheMainProgramWritesThem) {
  EXPECT_EQ(DataTypeExt(5), ".IBD");
  EXPECT_EQ(DataTypeExt(125), ".S1z");
  // Codes 35 and 201 have no extension and give an empty string, from which no path can be made.
  EXPECT_EQ(DataTypeExt(35), "");
  EXPECT_EQ(DataTypeExt(201), "");
  // The main program writes its extensions in lower case.
  write_text(dir() / "Model1.ibd", "x");
  // The extension of the given model path is replaced, whatever its case, and the result bears the
  // name found on disk, .ibd, rather than the .IBD of the table.
  EXPECT_EQ(Data_Type_Path(model_path(), 5), dir() / "Model1.ibd");
  EXPECT_EQ(Data_Type_Path(dir() / "Model1.AQ5", 5), dir() / "Model1.ibd");
  EXPECT_TRUE(Data_Type_Path(model_path(), 35).empty());
}

}  // namespace
}  // namespace aqtrak::test
