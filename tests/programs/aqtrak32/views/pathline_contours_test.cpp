// The pathline program's contour-level table: the default levels by data
// source, the contour level file beside the model with its longer records,
// and what happens when that file is damaged or cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "aqtrak32/views/drawing/pathline_contours.h"
#include "programs/aqtrak32/tracking/track_fixture.h"

namespace aqtrak::test {
namespace {

class PathlineContourLevelsTest : public TrackFixture {
 protected:
  void SetUp() override {
    TrackFixture::SetUp();
    // A grid of 30 by 40: diagonal 50.
    Track.Record.NCOL = 3;
    Track.Record.NROW = 4;
    Track.X_EDGE = {0, 10, 20, 30};
    Track.Y_EDGE = {0, 10, 20, 30, 40};
    Track.OpenModelPath = model_path();
    Track.HeadMin = 10;
    Track.HeadMax = 20;
    Track.DdownMin = -1;
    Track.DdownMax = 4;
  }
  std::filesystem::path ctr() const { return aq::Contour_Level_File_Path(model_path()); }
  static std::vector<float> levels() {
    std::vector<float> v;
    for (const aq::ContourLevel& r : Track.ContourLevelTable) v.push_back(r.Level);
    return v;
  }
};

TEST_F(PathlineContourLevelsTest, WithoutALevelFileElevenDefaultLevelsFollowTheDataSource) {
  struct Case {
    std::int16_t source;
    bool drawdowns;
    float first, last;
  };
  const Case cases[] = {
      {0, false, 10, 20},  // heads
      {1, true, -1, 4},    // drawdowns
      {1, false, 0, 0},    // drawdowns chosen but not loaded
      {2, true, 0, 0},     // no such source
  };
  for (const Case& c : cases) {
    Track.Settings.CONTOUR_LABELS.DataSource = c.source;
    Track.DrawdownsLoaded = c.drawdowns;
    Track.ContourLevelTable.assign(3, {});
    Load_Contour_Levels(Track);
    ASSERT_EQ(Track.ContourCount(), 10) << c.source;
    EXPECT_FLOAT_EQ(Track.ContourLevelTable.front().Level, c.first) << c.source;
    EXPECT_NEAR(Track.ContourLevelTable.back().Level, c.last, 1e-5) << c.source;
    for (const aq::ContourLevel& r : Track.ContourLevelTable) {
      EXPECT_EQ(r.Labeled, 1);
      EXPECT_EQ(r.LineColor, 0);
      EXPECT_FLOAT_EQ(r.LabelHeight, 0.5f);
      EXPECT_FLOAT_EQ(r.LabelSpacing, 5.0f);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(ctr()));
  EXPECT_TRUE(shown_.texts().empty());
}

TEST_F(PathlineContourLevelsTest, TheLevelFileHoldsRecordsOf34BytesAndKeepsTheFieldsNotUsedHere) {
  aq::ContourLevels table(3);
  for (int i = 0; i < 3; ++i) {
    table[std::size_t(i)].Level = 1.5f * float(i);
    table[std::size_t(i)].LineColor = 255 << (8 * i);
    table[std::size_t(i)].Labeled = std::int16_t(i % 2);
    table[std::size_t(i)].Reserved4 = {1, 2, 3, std::uint8_t(i)};
    table[std::size_t(i)].Reserved2 = {9, 8, 7, 6};
  }
  Track.ContourLevelTable = table;
  ASSERT_TRUE(Save_Contour_Levels(Track));
  EXPECT_EQ(std::filesystem::file_size(ctr()), 2u + 3u * 34u);
  Track.ContourLevelTable.clear();
  Load_Contour_Levels(Track);
  EXPECT_EQ(Track.ContourLevelTable, table);
  EXPECT_TRUE(shown_.texts().empty());
}

TEST_F(PathlineContourLevelsTest, ADamagedLevelFileIsReportedAndTheDefaultsAreUsed) {
  const std::vector<std::vector<std::uint8_t>> files = {
      {},                                     // no count
      {0xFF, 0xFF},                           // count -1
      [] {                                    // count 2, only two records
        std::vector<std::uint8_t> b(2 + 2 * 34, 0);
        b[0] = 2;
        return b;
      }(),
      std::vector<std::uint8_t>(2 + 30, 0),  // one record of the main program's size
  };
  for (const auto& bytes : files) {
    shown_.clear();
    aq::test::write_bytes(ctr(), bytes);
    Load_Contour_Levels(Track);
    EXPECT_EQ(levels().size(), 11u) << bytes.size();
    EXPECT_FLOAT_EQ(levels().front(), 10) << bytes.size();
    ASSERT_EQ(shown_.texts().size(), 1u) << bytes.size();
    EXPECT_NE(shown_.texts()[0].find(ctr().string()), std::string::npos);
  }
}

TEST_F(PathlineContourLevelsTest, AChosenDamagedFileLeavesTheTableAsItWas) {
  Load_Contour_Levels(Track);
  const aq::ContourLevels before = Track.ContourLevelTable;
  const auto chosen = dir() / "other.ctr";
  aq::test::write_bytes(chosen, {5, 0, 1, 2, 3});
  EXPECT_FALSE(Load_Contour_Level_File(Track, chosen));
  EXPECT_EQ(Track.ContourLevelTable, before);
  EXPECT_EQ(shown_.texts().size(), 1u);
}

TEST_F(PathlineContourLevelsTest, ALevelFileThatCannotBeWrittenIsReported) {
  Load_Contour_Levels(Track);
  std::filesystem::create_directory(ctr());  // a folder where the file should go
  EXPECT_FALSE(Save_Contour_Levels(Track));
  ASSERT_EQ(shown_.texts().size(), 1u);
  EXPECT_NE(shown_.texts()[0].find("cannot be written"), std::string::npos);
  EXPECT_FALSE(Save_Contour_Level_File(Track, dir() / "missing" / "x.ctr"));
  EXPECT_EQ(shown_.texts().size(), 2u);
}

}  // namespace
}  // namespace aqtrak::test
