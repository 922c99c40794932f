// The pathline program's contour-level table: the default levels by data
// source, the contour level file beside the model that the main program
// shares, and what happens when that file is damaged or cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "aqtrak32/views/drawing/pathline_contours.h"
#include "aquon32/display/environment_options.h"
#include "programs/aqtrak32/tracking/track_fixture.h"
#include "programs/aquon32/worksheet/drawing_rig.h"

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

// The fields a table shows, without the unused ones.
void expect_same_levels(const aq::ContourLevels& got, const aq::ContourLevels& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].Level, want[i].Level);
    EXPECT_EQ(got[i].LineColor, want[i].LineColor);
    EXPECT_EQ(got[i].FillColor, want[i].FillColor);
    EXPECT_EQ(got[i].Labeled, want[i].Labeled);
    EXPECT_EQ(got[i].LabelHeight, want[i].LabelHeight);
    EXPECT_EQ(got[i].LabelSpacing, want[i].LabelSpacing);
  }
}

TEST_F(PathlineContourLevelsTest, TheLevelFileIsSharedWithTheMainProgramInBothDirections) {
  aq::ContourLevels table(4);
  for (int i = 0; i < 4; ++i) {
    aq::ContourLevel& r = table[std::size_t(i)];
    r.Level = 10.25f + 2.5f * float(i);
    r.LineColor = 255 << (8 * (i % 3));
    r.FillColor = 65280 + i;
    r.Labeled = std::int16_t(i % 2);
    r.LabelHeight = 1.75f + float(i);
    r.LabelSpacing = 12.5f * float(i + 1);
  }
  // What the main program reads when its Contours tab opens.
  const auto main_program_reads = [this] {
    std::string problem;
    aq::ContourLevels read = aq::Load_Contour_Data(model_path(), aq::LayerValueSets{}, 0, false, nullptr,
                                                   aq::OptionsSettings{}, 50, problem);
    EXPECT_EQ(problem, "");
    return read;
  };
  const auto pathline_program_reads = [] {
    Track.ContourLevelTable.clear();
    Load_Contour_Levels(Track);
    return Track.ContourLevelTable;
  };
  // Written by the pathline program, read by the main program.
  Track.ContourLevelTable = table;
  ASSERT_TRUE(Save_Contour_Levels(Track));
  EXPECT_EQ(std::filesystem::file_size(ctr()), 2u + 4u * 30u);
  expect_same_levels(main_program_reads(), table);
  // Written by the main program (its Contours tab's OK), read here.
  std::filesystem::remove(ctr());
  ASSERT_EQ(aq::Write_Contour_Level_File(ctr(), table), "");
  expect_same_levels(pathline_program_reads(), table);
  // A file of 34-byte records that earlier versions of this program wrote
  // reads in both, also with bytes behind its records; this program writes
  // it back in 30-byte records.
  for (std::size_t tail : {0u, 7u}) {
    std::filesystem::remove(ctr());
    ASSERT_EQ(aq::Write_Contour_Level_File(ctr(), table, aq::kPathlineContourRecordBytes), "");
    std::filesystem::resize_file(ctr(), 2 + 4 * 34 + tail);
    expect_same_levels(main_program_reads(), table);
    expect_same_levels(pathline_program_reads(), table);
  }
  std::filesystem::remove(ctr());
  ASSERT_TRUE(Save_Contour_Levels(Track));
  EXPECT_EQ(std::filesystem::file_size(ctr()), 2u + 4u * 30u);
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
      [] {                                    // count 3, two and a half records of 30 bytes
        std::vector<std::uint8_t> b(2 + 75, 0);
        b[0] = 3;
        return b;
      }(),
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

// A grid of cells 10 wide, one layer, all active, contours shown.
class PathlineContourDrawingTest : public TrackFixture {
 protected:
  void grid(int columns, int rows) {
    TrackModel& m = model_;
    m.Record.NCOL = std::int16_t(columns);
    m.Record.NROW = std::int16_t(rows);
    m.Record.NLAY = 1;
    Allocate_Cell_Arrays(m);
    m.DELR.assign(std::size_t(columns + 1), 10.0f);
    m.DELC.assign(std::size_t(rows + 1), 10.0f);
    Compute_Grid_Edges(m);
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= columns; ++j) m.IBOUND(j, i, 1) = 1;
    m.PlanLayer = 1;
    m.Settings.CONTOURS_Visible = -1;
    m.Settings.GRIDPOSITION.LEFT = 0;
    m.Settings.GRIDPOSITION.TOP = float(rows) * 10;
    box(0, 0, float(columns) * 10, float(rows) * 10);
  }
  // Ten columns and three rows, each head the row number: level 1.5 is a
  // line from x 5 to x 95 at y 10.
  void rising_rows() {
    grid(10, 3);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 10; ++j) model_.HEAD(j, i, 1) = float(i);
  }
  void box(float x1, float y1, float x2, float y2) { d_.box = {x1, y1, -1e30f, x2, y2, 1e30f}; }
  // One level, unlabelled unless a flag is given.
  void levels(std::vector<float> values, std::int16_t flag = 0) {
    model_.ContourLevelTable.clear();
    for (float v : values) {
      aq::ContourLevel l;
      l.Level = v;
      l.LineColor = 255;
      l.Labeled = flag;
      l.LabelHeight = 4;
      l.LabelSpacing = 40;
      model_.ContourLevelTable.push_back(l);
    }
  }
  // The DXF entity names of a plot file, in order.
  static std::vector<std::string> entities(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> names;
    std::string line;
    bool next = false;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (next) names.push_back(line);
      next = line == "  0";
    }
    return names;
  }

  TrackModel model_;
  PlotExport plot_;
  aq::test::RecordingCanvas plan_;
  PathlineDrawing d_{&plan_, nullptr, nullptr, model_, plot_, {}, 1, 1};
};

TEST_F(PathlineContourDrawingTest, OneHighCellGivesOneClosedPieceOfFivePoints) {
  grid(3, 3);
  model_.HEAD(2, 2, 1) = 10;
  levels({5});
  Draw_Layer_Contours(d_, model_.HEAD);
  ASSERT_EQ(plan_.lines.size(), 4u);
  std::set<std::pair<float, float>> corners;
  for (std::size_t k = 0; k < 4; ++k) {
    const auto& a = plan_.lines[k];
    const auto& b = plan_.lines[(k + 1) % 4];
    EXPECT_FLOAT_EQ(a.x2, b.x1);  // each piece goes on where the last ended; the last closes the ring
    EXPECT_FLOAT_EQ(a.y2, b.y1);
    EXPECT_EQ(a.colour, 255);
    corners.insert({a.x1, a.y1});
  }
  EXPECT_EQ(corners, (std::set<std::pair<float, float>>{{10, 15}, {20, 15}, {15, 10}, {15, 20}}));
}

TEST_F(PathlineContourDrawingTest, ValuesOnTheLevelAndCellsThatCarryNoContour) {
  struct Case {
    const char* what;
    float centre, others, level;
    std::size_t lines;
  };
  const Case cases[] = {
      {"on a positive level counts above", 5, 0, 5, 4},
      {"on a positive level among higher values", 5, 10, 5, 0},
      {"on level 0 counts above", 0, -1, 0, 4},
      {"on a negative level counts below", -5, -10, -5, 0},
      {"on a negative level among higher values", -5, 0, -5, 4},
      {"no-flow cell", -999.99f, 0, 5, 0},
      {"dry cell", -1e30f, 0, -5, 0},
      {"above 1E+25", 2e25f, 0, 5, 0},
  };
  for (const Case& c : cases) {
    grid(3, 3);
    model_.HEAD.fill(c.others);
    model_.HEAD(2, 2, 1) = c.centre;
    levels({c.level});
    plan_ = {};
    Draw_Layer_Contours(d_, model_.HEAD);
    EXPECT_EQ(plan_.lines.size(), c.lines) << c.what;
  }
  // An inactive cell carries none either, whatever its value.
  grid(3, 3);
  model_.HEAD(2, 2, 1) = 10;
  model_.IBOUND(2, 2, 1) = 0;
  levels({5});
  plan_ = {};
  Draw_Layer_Contours(d_, model_.HEAD);
  EXPECT_TRUE(plan_.lines.empty());
}

TEST_F(PathlineContourDrawingTest, WhatIsContouredFollowsTheSwitchAndTheDataSource) {
  grid(3, 3);
  struct Case {
    std::int16_t source;
    bool drawdowns;
    const CellArray<float>* values;
  };
  const Case cases[] = {
      {0, false, &model_.HEAD}, {0, true, &model_.HEAD}, {1, true, &model_.DDOWN}, {1, false, nullptr},
      {2, true, nullptr},
  };
  for (const Case& c : cases) {
    model_.Settings.CONTOUR_LABELS.DataSource = c.source;
    model_.DrawdownsLoaded = c.drawdowns;
    EXPECT_EQ(Contoured_Values(model_), c.values) << c.source << c.drawdowns;
  }
  model_.HEAD(2, 2, 1) = 10;
  levels({5});
  for (std::int16_t visible : {0, 1, -2}) {
    model_.Settings.CONTOURS_Visible = visible;
    plan_ = {};
    Draw_Layer_Contours(d_, model_.HEAD);
    EXPECT_TRUE(plan_.lines.empty()) << visible;
  }
}

TEST_F(PathlineContourDrawingTest, ProgressComesInStepsOfFiveAndEscKeepsTheLevelsDrawn) {
  grid(3, 3);
  model_.HEAD(2, 2, 1) = 10;
  levels(std::vector<float>(11, 5.0f));
  std::vector<std::string> hints;
  std::vector<int> shown;
  int ends = 0;
  ContourPassView view;
  view.begin = [&](const std::string& hint) { hints.push_back(hint); };
  view.progress = [&](int percent) {
    shown.push_back(percent);
    return false;
  };
  view.end = [&] { ++ends; };
  Draw_Layer_Contours(d_, model_.HEAD, view);
  EXPECT_EQ(hints, std::vector<std::string>{"Drawing Contours; Press ESC to Break"});
  EXPECT_EQ(shown, (std::vector<int>{9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 100}));
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(plan_.lines.size(), 44u);

  // Esc seen after the second level: two levels stay drawn.
  plan_ = {};
  shown.clear();
  view.progress = [&](int percent) {
    shown.push_back(percent);
    return shown.size() == 2;
  };
  Draw_Layer_Contours(d_, model_.HEAD, view);
  EXPECT_EQ(plan_.lines.size(), 8u);
  EXPECT_EQ(ends, 2);
}

TEST_F(PathlineContourDrawingTest, WithUsePolylineEachVisibleRunIsOnePolylineEndedBySeqend) {
  Load_Stroke_Font(AQ_SOURCE_DIR "/resources");
  Fill_Color_Index_Table();
  model_.Settings.CONTOUR_LABELS.LabelStyle = 0;
  model_.Settings.CONTOUR_LABELS.Decimal = 0;
  struct Case {
    const char* what;
    bool polyline;
    std::int16_t flag;
    float view_right;
    std::size_t polylines, lines;  // the lines: of the contour and of its label strokes
  };
  // A horizontal line from x 5 to x 95 at y 10; labels "2." (level 1.5)
  // start at x 25 and one spacing after the end of the first.
  const Case cases[] = {
      {"plain", true, 0, 100, 1, 0},
      {"two label gaps", true, 1, 100, 3, 1},
      {"cut by the view", true, 0, 50, 1, 0},
      {"single lines", false, 0, 100, 0, 9},
  };
  for (const Case& c : cases) {
    rising_rows();
    levels({1.5f}, c.flag);
    box(0, 0, c.view_right, 30);
    plot_ = PlotExport{};
    plot_.SaveFormat = "DXF";
    plot_.SaveFile = dir() / "contours.dxf";
    plot_.UsePolyline = c.polyline;
    plot_.SavingPlot = true;
    ASSERT_TRUE(Begin_Plot_Output(d_));
    Draw_Layer_Contours(d_, model_.HEAD);
    ASSERT_TRUE(End_Plot_Output(d_));
    const std::vector<std::string> names = entities(plot_.SaveFile);
    // Every POLYLINE holds only vertices up to its SEQEND.
    std::size_t polylines = 0, lines = 0;
    bool open = false;
    for (const std::string& n : names) {
      if (n == "POLYLINE") {
        EXPECT_FALSE(open) << c.what;
        open = true;
        ++polylines;
      } else if (n == "SEQEND") {
        EXPECT_TRUE(open) << c.what;
        open = false;
      } else if (n == "VERTEX") {
        EXPECT_TRUE(open) << c.what;
      } else if (n == "LINE") {
        EXPECT_FALSE(open) << c.what;
        ++lines;
      }
    }
    EXPECT_FALSE(open) << c.what;
    EXPECT_EQ(polylines, c.polylines) << c.what;
    if (c.flag == 0) EXPECT_EQ(lines, c.lines) << c.what;
    else EXPECT_GT(lines, 0u) << c.what;  // the label strokes
  }
}

TEST_F(PathlineContourDrawingTest, AnHpglPolylineIsOnePenMoveAndThenPenDownToEachPoint) {
  // The horizontal line from x 5 to x 95 at y 10, unlabelled: ten points.
  for (bool polyline : {true, false}) {
    rising_rows();
    levels({1.5f});
    plot_ = PlotExport{};
    plot_.SaveFormat = "HPGL";
    plot_.SaveFile = dir() / "contours.plt";
    plot_.UsePolyline = polyline;
    plot_.SavingPlot = true;
    ASSERT_TRUE(Begin_Plot_Output(d_));
    Draw_Layer_Contours(d_, model_.HEAD);
    ASSERT_TRUE(End_Plot_Output(d_));
    std::ifstream in(plot_.SaveFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    auto count = [&](const std::string& what) {
      std::size_t n = 0;
      for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
      return n;
    };
    // "PU;" of the trailer is no move.
    const std::size_t moves = count("PU") - count("PU;"), draws = count("PD");
    EXPECT_EQ(moves, polyline ? 1u : 9u) << polyline;
    EXPECT_EQ(draws, polyline ? 10u : 9u) << polyline;  // the first point once more, then the other nine
  }
}

}  // namespace
}  // namespace aqtrak::test
