/*
 * Covers the MOC3D settings file and the remapping of its values to a changed grid: defaults, the
 * exact line layout, a save and load round trip, and how the reader copes with short or odd text.
 * The grid size is passed as columns, rows, layers, while Moc3dSubgrid lists first and last layer,
 * row and column. Zone and layer arrays count from 1. Parsing replaces only what the text
 * supplies, so the record must hold sensible values beforehand.
 */
#include "aquon32/moc3d/moc3d_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "programs/aquon32/core/temp_dir.h"

namespace aq {
namespace {

// Splits at CRLF. A rest after the last CRLF counts as a line but an empty rest does not, so the
// count alone cannot show whether the last line is left open.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      if (pos < text.size()) lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

TEST(Moc3dSettings, WithoutAFileTheWholeGridIsTheSubgridAndRetardationIsOne) {
  aq_test::TempDir dir;
  Moc3dSettingsRecord s;
  // A leftover value, there to show that loading resets the record even when no file exists. A
  // missing file is not an error: the returned text is empty.
  s.FixedHeadZoneConc[7] = 5;
  EXPECT_EQ(Load_Moc3d_Settings(s, dir / "m.moc", 30, 40, 3), "");
  EXPECT_EQ(s.Subgrid, (Moc3dSubgrid{1, 3, 1, 40, 1, 30}));
  EXPECT_EQ(s.FixedHeadZoneConc[7], 0.0f);
  EXPECT_EQ(s.LayerRetardation[3], 1.0f);
  EXPECT_EQ(s.OutsideConcentration[3], 0.0f);
}

TEST(Moc3dSettings, TwelveLayersGiveTwentyFourHeaderLinesALineOfTenGroupsAndAnOpenLastLine) {
  Moc3dSettingsRecord s;
  Reset_Moc3d_Settings(s, 5, 6, 12);
  s.SimulateDispersion = -1;
  s.DecayRate = 0.25f;
  s.Subgrid = Moc3dSubgrid{2, 3, 4, 5, 6, 7};  // layers 2..3, rows 4..5, columns 6..7
  s.FixedHeadZoneConc[1] = 1.5f;
  s.LongDispersivity[1] = 10;
  s.OutsideConcentration[12] = 2;
  const std::string text = Moc3d_Settings_Text(s, 12);
  const auto lines = lines_of(text);
  // Four header lines and 200 zone concentrations at ten per line make 24. The twelve layer groups
  // then take one full line of ten and a last line of two, 26 in all.
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[0], "-1");
  EXPECT_EQ(lines[1], " .25");
  EXPECT_EQ(lines[2], " 0");
  EXPECT_EQ(lines[3], " 2  3  6  7  4  5");  // columns before rows
  EXPECT_EQ(lines[4], " 1.5  0  0  0  0  0  0  0  0  0 ");
  EXPECT_EQ(lines[23], " 0  0  0  0  0  0  0  0  0  0 ");
  EXPECT_EQ(lines[24].substr(0, 16), " 10  0  0  1  0 ");
  // Layers 11 and 12. Between groups there is just the blank in the sign's place, where values
  // inside a group have two.
  EXPECT_EQ(lines[25], " 0  0  0  1  0 0  0  0  1  2");
  EXPECT_NE(text.substr(text.size() - 2), "\r\n");
}

TEST(Moc3dSettings, SavedAndLoadedBackEveryValueKeepsSevenDigits) {
  aq_test::TempDir dir;
  Moc3dSettingsRecord s;
  Reset_Moc3d_Settings(s, 10, 10, 20);
  s.DiffusionCoefficient = 1.234567e-9f;
  s.Subgrid = Moc3dSubgrid{1, 20, 2, 9, 3, 8};
  for (int n = 1; n <= 200; ++n) s.FixedHeadZoneConc[n] = float(n) / 7.0f;
  for (int k = 1; k <= 20; ++k) {
    s.LongDispersivity[k] = 100.0f / float(k);
    s.HorizTransDispersivity[k] = float(k);
    s.VertTransDispersivity[k] = 0.001f * float(k);
    s.LayerRetardation[k] = 1.0f + float(k) / 3.0f;
    s.OutsideConcentration[k] = 1234567.0f;
  }
  const auto path = dir / "m.moc";
  EXPECT_EQ(Save_Moc3d_Settings(s, path, 20), "");
  Moc3dSettingsRecord back;
  EXPECT_EQ(Load_Moc3d_Settings(back, path, 10, 10, 20), "");
  EXPECT_EQ(back.Subgrid, s.Subgrid);
  // The values are n / 7, so the tolerance grows with n to stay at about seven digits: for n = 200
  // it is 0.0002 on 28.57.
  for (int n = 1; n <= 200; ++n) EXPECT_NEAR(back.FixedHeadZoneConc[n], s.FixedHeadZoneConc[n], 1e-6f * float(n));
  for (int k = 1; k <= 20; ++k) {
    EXPECT_FLOAT_EQ(back.LongDispersivity[k], s.LongDispersivity[k]);
    EXPECT_FLOAT_EQ(back.LayerRetardation[k], s.LayerRetardation[k]);
    EXPECT_EQ(back.OutsideConcentration[k], s.OutsideConcentration[k]);
  }
  EXPECT_FLOAT_EQ(back.DiffusionCoefficient, s.DiffusionCoefficient);
}

TEST(Moc3dSettings, AFileThatEndsEarlyLeavesTheRestAsMemoryHeldIt) {
  Moc3dSettingsRecord s;
  Reset_Moc3d_Settings(s, 5, 5, 4);
  s.LayerRetardation[3] = 9;
  Moc3dSettingsRecord two;
  Reset_Moc3d_Settings(two, 5, 5, 2);
  two.LongDispersivity[2] = 4;
  // The text holds two layers but four are asked for. Layers 3 and 4 keep what the record had, and
  // no error is returned.
  EXPECT_EQ(Parse_Moc3d_Settings(Moc3d_Settings_Text(two, 2), 4, "m.moc", s), "");
  EXPECT_EQ(s.LongDispersivity[2], 4.0f);
  EXPECT_EQ(s.LayerRetardation[3], 9.0f);
}

TEST(Moc3dSettings, NumbersRunTogetherOrItemsThatAreNoNumbersStillReadInOrder) {
  Moc3dSettingsRecord s;
  Reset_Moc3d_Settings(s, 5, 5, 1);
  std::string text = "0\r\n.5\r\n0\r\n1 1 1 5 1 5\r\n";
  // The third item is no number. It counts as 0 and uses up its place, so the fourth zone still
  // gets its own 2.
  for (int n = 1; n <= 200; ++n) text += n == 3 ? "abc " : "2 ";
  // The minus sign starts a new number, so the fifth value is 5 and the -6 is left over.
  text += "1 2 3 4 5-6";
  EXPECT_EQ(Parse_Moc3d_Settings(text, 1, "m.moc", s), "");
  EXPECT_EQ(s.DecayRate, 0.5f);
  EXPECT_EQ(s.FixedHeadZoneConc[3], 0.0f);
  EXPECT_EQ(s.FixedHeadZoneConc[4], 2.0f);
  EXPECT_EQ(s.OutsideConcentration[1], 5.0f);
}

TEST(Moc3dSettings, RemapFollowsTheCutColumnsRowsAndLayers) {
  Moc3dSettingsRecord s;
  Reset_Moc3d_Settings(s, 6, 4, 2);
  s.Subgrid = Moc3dSubgrid{2, 2, 1, 4, 3, 5};  // layers 2..2, rows 1..4, columns 3..5
  s.LongDispersivity[1] = 11, s.LongDispersivity[2] = 22;
  s.OutsideConcentration[1] = 1, s.OutsideConcentration[2] = 2;
  // Every column cut in two, rows kept, layer 1 cut in two.
  std::vector<std::int16_t> columns{0}, rows{0, 1, 2, 3, 4}, layers{0, 1, 1, 2};
  for (std::int16_t c = 1; c <= 6; ++c) columns.insert(columns.end(), {c, c});
  Remap_Moc3d_Settings(s, columns, rows, layers);
  // Old column 3 became 5 and 6, and old column 5 became 9 and 10, so 3..5 widens to 5..10. A
  // first bound takes the first new index and a last bound the last one.
  EXPECT_EQ(s.Subgrid, (Moc3dSubgrid{3, 3, 1, 4, 5, 10}));
  EXPECT_EQ(s.LongDispersivity[1], 11.0f);
  EXPECT_EQ(s.LongDispersivity[2], 11.0f);
  EXPECT_EQ(s.LongDispersivity[3], 22.0f);
  EXPECT_EQ(s.OutsideConcentration[3], 2.0f);

  Moc3dSettingsRecord t;
  Reset_Moc3d_Settings(t, 1, 1, 2);
  t.Subgrid.FirstLayer = 1, t.Subgrid.LastLayer = 2;
  t.Subgrid.LastColumn = 9;  // no new column comes from old column 9: the bound stays
  Remap_Moc3d_Settings(t, std::vector<std::int16_t>{0, 1}, std::vector<std::int16_t>{0, 1}, layers);
  EXPECT_EQ(t.Subgrid.FirstLayer, 1);
  EXPECT_EQ(t.Subgrid.LastLayer, 3);
  EXPECT_EQ(t.Subgrid.LastColumn, 9);
}

}  // namespace
}  // namespace aq
