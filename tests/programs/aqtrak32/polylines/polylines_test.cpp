#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string_view>

#include "aqtrak32/polylines/conversion.h"
#include "aqtrak32/polylines/crossing.h"
#include "aqtrak32/polylines/polyline_file.h"
#include "aqtrak32/tracking/grid_helpers.h"
#include "aqtrak32/tracking/model_open.h"
#include "aqtrak32/tracking/time_and_sinks.h"
#include "platform/scripted_ui.h"
#include "programs/aqtrak32/tracking/track_fixture.h"
#include "support/damaged_input/damaged_versions.h"

namespace aqtrak::test {
namespace {

// A polyline file's text: nodes given as (active record?, x, y, values).
struct NodeSpec {
  double x, y;
  bool active;                 // a record for period 1 that is active
  std::vector<float> values;   // V1.. (the rest 0)
  std::vector<float> concentrations = {};
};

std::string record_text(const NodeSpec& n) {
  std::string s = "1 " + std::string(n.active ? "1" : "0") + " 7\n";
  for (int k = 0; k < 20; ++k) s += std::to_string(k < int(n.values.size()) ? n.values[std::size_t(k)] : 0.0f) + " ";
  s += "\n";
  for (int k = 0; k < 60; ++k)
    s += std::to_string(k < int(n.concentrations.size()) ? n.concentrations[std::size_t(k)] : 0.0f) + " ";
  return s + "\n";
}

std::string polyline_text(const std::vector<std::vector<NodeSpec>>& lines, int use_elevation = 0) {
  std::string s = "AQUON7000_POLYLINE\n" + std::to_string(lines.size()) + "\n0 0 0 0 0\n0 0 0 0 0\n";
  for (const auto& nodes : lines) {
    s += std::to_string(nodes.size()) + " " + std::to_string(use_elevation) + " 0 0\n0 0 0 0 0 0\n";
    for (const NodeSpec& n : nodes) {
      s += "1 " + std::to_string(n.x) + " " + std::to_string(n.y) + " 0 0 0 0 0 0 0 0 0\n1\n";
      s += record_text(n);
    }
  }
  return s;
}

class PolylineTest : public TrackFixture {
 protected:
  // Ten columns and rows of 10 (or the widths given), origin (0, 100).
  void grid(std::vector<float> delr = std::vector<float>(10, 10), std::vector<float> delc = std::vector<float>(10, 10)) {
    TrackModel& m = Track;
    m.Record.NCOL = std::int16_t(delr.size());
    m.Record.NROW = std::int16_t(delc.size());
    m.Record.NLAY = 1;
    Allocate_Cell_Arrays(m);
    m.DELR = {0};
    m.DELR.insert(m.DELR.end(), delr.begin(), delr.end());
    m.DELC = {0};
    m.DELC.insert(m.DELC.end(), delc.begin(), delc.end());
    Compute_Grid_Edges(m);
    m.Settings.GRIDPOSITION.LEFT = 0;
    m.Settings.GRIDPOSITION.TOP = 100;
    m.OpenModelPath = model_path();
  }
  CPolyline line(const std::vector<NodeSpec>& nodes) {
    const PolylineList list = Parse_Polyline_File(polyline_text({nodes}));
    return *list.Item(1);
  }
};

TEST_F(PolylineTest, NodesGoWhereTheyAreAddedAndCollectionsCheckPositions) {
  CPolyline p;
  for (double x : {1.0, 2.0, 3.0}) p.Add(x, 0, 0, 1, {}, std::make_shared<ColPeriodData>());
  p.Add(9, 0, 0, 1, {}, std::make_shared<ColPeriodData>(), "", 1);
  std::vector<double> xs;
  for (const auto& n : p.NewEnum()) xs.push_back(n->x);
  EXPECT_EQ(xs, (std::vector<double>{1, 9, 2, 3}));
  p.Add(5, 0, 0, 1, {}, std::make_shared<ColPeriodData>(), "k");
  EXPECT_EQ(p.Item("k")->x, 5);
  EXPECT_THROW(p.Add(6, 0, 0, 1, {}, std::make_shared<ColPeriodData>(), "k"), std::invalid_argument);
  EXPECT_THROW(p.Item(6), std::out_of_range);
  EXPECT_EQ(CPolyline{}.Count(), 0);
}

TEST_F(PolylineTest, TheReaderAcceptsAnySpacingAndChecksItsHeader) {
  grid();
  const std::vector<NodeSpec> nodes = {{5, 95, true, {1, 2, 3}}, {25, 95, false, {}}};
  const std::string text = polyline_text({nodes});
  std::string commas = text, one_per_line = text;
  for (char& c : commas)
    if (c == ' ') c = ',';
  for (char& c : one_per_line)
    if (c == ' ') c = '\n';
  for (const std::string& t : {text, commas, one_per_line,
                               "AQUON7000_POLYLINE and more" + text.substr(18)}) {
    const PolylineList list = Parse_Polyline_File(t);
    ASSERT_EQ(list.Count(), 1);
    const CPolyline& p = *list.Item(1);
    ASSERT_EQ(p.Count(), 2);
    EXPECT_EQ(p.Item(2)->x, 25);
    const CPeriodData& r = *p.Item(1)->PeriodDataCollection->Item(1);
    EXPECT_EQ(r.ParameterNumber(), 7);
    EXPECT_EQ(r.v()->Count(), 20);
    EXPECT_EQ(r.c()->Count(), 60);
    EXPECT_FLOAT_EQ(r.v()->Item(3)->v(), 3);
  }
  for (const std::string& t : {"aquon7000_polyline" + text.substr(18), std::string("AQUON7000_POLY\n1\n")})
    EXPECT_EQ(Parse_Polyline_File(t).Count(), 0);
  // The file beside the data type file, read only through the open gate.
  write_text(dir() / "Model1.DRC_polyline", text);
  PolylineReadOn = true;
  Read_Polylines(Track, 12);
  EXPECT_EQ(PolylineCollection.Count(), 1);
  Read_Polylines(Track, 21);  // no such file: empty
  EXPECT_EQ(PolylineCollection.Count(), 0);
  PolylineReadOn = false;
  PolylineCollection.Add(std::make_shared<CPolyline>());
  Read_Polylines(Track, 12);
  EXPECT_EQ(PolylineCollection.Count(), 1);
  PolylineCollection = PolylineList{};
}

TEST_F(PolylineTest, AFileThatEndsEarlyKeepsWhatItCompleted) {
  const std::string text = polyline_text({{{5, 95, true, {1}}, {25, 95, true, {2}}}, {{5, 5, true, {1}}}});
  // Cut inside the second node's period record of the first polyline.
  const std::size_t cut = text.find("25.000000");
  const PolylineList list = Parse_Polyline_File(text.substr(0, cut + 60));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(1)->Count(), 1);
  // Counts beyond what the file can hold build nothing.
  EXPECT_EQ(Parse_Polyline_File("AQUON7000_POLYLINE\n30000\n0 0 0 0 0\n0 0 0 0 0\n").Count(), 0);
  const PolylineList huge = Parse_Polyline_File("AQUON7000_POLYLINE\n1\n0 0 0 0 0\n0 0 0 0 0\n30000 0 0 0\n0 0 0 0 0 0\n");
  ASSERT_EQ(huge.Count(), 1);
  EXPECT_EQ(huge.Item(1)->Count(), 0);
}

// A real number that a single cannot hold ends the file where it stands,
// as a cut there would, and is named with its line; what came before stays.
TEST_F(PolylineTest, ANumberASingleCannotHoldEndsTheFileAtItsLine) {
  // Lines 5-6: polyline 1's header; 7-21: its three nodes of five lines
  // (node 2's values on line 15); 22: polyline 2's header.
  const std::string good = polyline_text({{{5, 95, true, {1}}, {25, 85, true, {7.5f}}, {45, 75, true, {1}}},
                                          {{15, 5, true, {1}}}});
  const struct {
    const char* written;  // in the good file
    const char* field;
    int line, polylines, nodes;
    const char* what;
  } cases[] = {
      {"25.000000", "nan", 12, 1, 1, "the x coordinate of node 2 of polyline 1"},
      {"25.000000", "inf", 12, 1, 1, "the x coordinate of node 2 of polyline 1"},
      {"25.000000", "-inf", 12, 1, 1, "the x coordinate of node 2 of polyline 1"},
      {"25.000000", "1e39", 12, 1, 1, "the x coordinate of node 2 of polyline 1"},
      {"25.000000", "1e400", 12, 1, 1, "the x coordinate of node 2 of polyline 1"},
      {"85.000000", "-3.5e38", 12, 1, 1, "the y coordinate of node 2 of polyline 1"},
      {"7.500000", "NaN", 15, 1, 1, "a parameter value of node 2 of polyline 1"},
      {"\n1 0 0 0\n", "\n1 0 inf 0\n", 22, 1, 3, "the segment inflow of polyline 2"},
  };
  // The line counts the same whichever line ends the file has.
  const auto ended = [](std::string_view text, std::string_view eol) {
    std::string out;
    for (char ch : text) ch == '\n' ? out += eol : out += ch;
    return out;
  };
  const struct {
    std::string_view eol;
    const char* name;
  } endings[] = {{"\n", "LF"}, {"\r\n", "CR LF"}, {"\r", "CR"}};
  for (const auto& e : endings) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.field) + " for " + c.written + ", lines ending in " + e.name);
      std::string text = ended(good, e.eol);
      const std::string written = ended(c.written, e.eol);
      const std::size_t at = text.find(written);
      ASSERT_NE(at, std::string::npos);
      text.replace(at, written.size(), ended(c.field, e.eol));
      PolylineRefusal refused;
      const PolylineList list = Parse_Polyline_File(text, &refused);
      ASSERT_EQ(list.Count(), c.polylines);
      EXPECT_EQ(list.Item(1)->Count(), c.nodes);
      EXPECT_EQ(refused.line, c.line);
      EXPECT_EQ(refused.what, c.what);
      for (const auto& node : list.Item(1)->NewEnum()) {
        EXPECT_TRUE(std::isfinite(node->x) && std::isfinite(node->y));
        for (const auto& r : node->PeriodDataCollection->NewEnum())
          for (const auto& v : r->v()->NewEnum()) EXPECT_TRUE(std::isfinite(v->v()));
      }
    }
  }
  PolylineRefusal none;
  const PolylineList whole = Parse_Polyline_File(good, &none);
  EXPECT_EQ(whole.Count(), 2);
  EXPECT_EQ(whole.Item(1)->Count(), 3);
  EXPECT_EQ(none.line, 0);
}

// Opening the model names a polyline file read only in part, with its line,
// and marks the sinks of what was read; a redraw's reading says nothing.
TEST_F(PolylineTest, OpeningTheModelNamesAPolylineFileReadInPart) {
  make_model(std::vector<float>(10, 10), std::vector<float>(10, 10), 1);
  for (int code : {5, 3, 4, 6}) data_all_layers(code, code == 3 ? 10.0f : code == 4 ? 0.0f : 1.0f);
  key("GRIDPOSITION", "TOP", "100");
  key("MENUSTATE", "MENU_4_4", "2");
  std::string text = polyline_text({{{5, 95, true, {1, 0, 1}}, {25, 95, true, {1, 0, 1}}, {45, 95, true, {1, 0, 1}}}});
  text.replace(text.find("45.000000"), 9, "nan");
  const std::filesystem::path file = dir() / "Model1.DRC_polyline";
  write_text(file, text);
  Install_Polyline_Sinks();
  platform::ScriptedUi ui;
  platform::set_ui(&ui);
  const bool opened = Open_Pathline_Model(Track, model_path());
  // The model has no results: the missing head file is named as well.
  std::vector<platform::UiRecord> told;
  for (const platform::UiRecord& r : ui.logged(platform::UiRecord::Kind::Message))
    if (r.text.find("polyline") != std::string::npos) told.push_back(r);
  ui.clear_log();
  PolylineReadOn = true;
  const std::string again = Read_Polylines(Track, 12);
  PolylineReadOn = false;
  platform::set_ui(nullptr);
  Set_Polyline_Sink_Cells({});
  ASSERT_TRUE(opened);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].text, "The polyline file " + file.string() +
                              " was read only up to line 17: the x coordinate of node 3 of polyline 1, nan, "
                              "lies beyond the single-precision range.");
  EXPECT_EQ(told[0].title, "AQTRAK");
  EXPECT_EQ(again, told[0].text);
  EXPECT_TRUE(ui.log().empty());
  // The first two nodes still drain the cells from x 5 to 25 of row 1.
  for (int j = 1; j <= 10; ++j) EXPECT_EQ(Track.SINK_FLAG(j, 1, 1), j <= 3 ? -1 : 0) << j;
  PolylineCollection = PolylineList{};
}

// Polyline files cut or with bytes changed are read without a crash, and
// every count built stays within what the file's numbers can hold.
TEST_F(PolylineTest, DamagedFilesAreReadWithoutCrashing) {
  const std::string good = polyline_text({{{5, 95, true, {1, 2}, {0.5f}}, {25, 95, false, {3}}, {45, 55, true, {4}}},
                                          {{5, 5, true, {1}}},
                                          {}});
  int cases = 0, whole = 0;
  for (const std::string& bad : aqtest::damaged_versions(good, 400)) {
    const PolylineList list = Parse_Polyline_File(bad);
    // A node takes at least 13 numbers, a period record 83, each at least
    // one character and a separator.
    std::size_t nodes = 0, records = 0;
    for (const auto& line : list.NewEnum()) {
      nodes += std::size_t(line->Count());
      for (const auto& node : line->NewEnum()) {
        records += std::size_t(node->PeriodDataCollection->Count());
        for (const auto& r : node->PeriodDataCollection->NewEnum()) {
          ASSERT_EQ(r->v()->Count(), 20);
          ASSERT_EQ(r->c()->Count(), 60);
        }
      }
    }
    EXPECT_LE(2 * (13 * nodes + 83 * records), bad.size() + 1);
    whole += list.Count() == 3 && nodes == 4;
    ++cases;
  }
  EXPECT_GT(cases, 400);
  EXPECT_GT(whole, 50);
}

TEST_F(PolylineTest, CrossingsComeInOrderFromTheFirstEnd) {
  grid();
  const auto pairs = [](const std::vector<GridPoint>& v) {
    std::vector<std::pair<float, float>> out;
    for (const GridPoint& p : v) out.push_back({p.x, p.y});
    return out;
  };
  using P = std::vector<std::pair<float, float>>;
  EXPECT_EQ(pairs(Find_Grid_Line_Crossings(Track, 5, 25, 95, 95)), (P{{10, 5}, {20, 5}}));
  EXPECT_EQ(pairs(Find_Grid_Line_Crossings(Track, 25, 5, 95, 95)), (P{{20, 5}, {10, 5}}));
  EXPECT_EQ(pairs(Find_Grid_Line_Crossings(Track, 5, 15, 95, 85)), (P{{10, 10}}));  // a grid node once
  EXPECT_EQ(pairs(Find_Grid_Line_Crossings(Track, 10, 25, 95, 95)), (P{{20, 5}}));   // an end on a line
  EXPECT_TRUE(Find_Grid_Line_Crossings(Track, 20, 20, 95, 75).size() == 2);          // on a column line: rows only
  EXPECT_TRUE(Find_Grid_Line_Crossings(Track, -5, -1, 95, 50).empty());
  // Rotated by 30 degrees: the crossings still run from the first end.
  Track.Settings.SIN_ANGLE = std::sin(0.5235988f);
  Track.Settings.COS_ANGLE = std::cos(0.5235988f);
  for (auto [x1, x2] : {std::pair{10.0f, 60.0f}, std::pair{60.0f, 10.0f}}) {
    const std::vector<GridPoint> c = Find_Grid_Line_Crossings(Track, x1, x2, 80, 60);
    float gx = 0, gy = 0;
    Convert_World_To_Grid(Track.Settings, x1, 80, gx, gy);
    double last = 0;
    for (const GridPoint& p : c) {
      const double d = std::hypot(p.x - gx, p.y - gy);
      EXPECT_GT(d, last);
      last = d;
    }
  }
}

TEST_F(PolylineTest, PiecesAndCellsAlongTheLine) {
  grid();
  // On a column line the pieces go to the lower column.
  const CPolyline on_line = line({{20, 95, true, {1}}, {20, 75, true, {1}}});
  const CutPolyline c = Cut_Polyline_At_Grid_Lines(Track, on_line);
  // From grid y 5 to 25: cut at the row lines 10 and 20.
  ASSERT_EQ(c.points.size(), 4u);
  EXPECT_EQ(c.PieceColumn, (std::vector<std::int16_t>{2, 2, 2}));
  EXPECT_EQ(c.PieceRow, (std::vector<std::int16_t>{1, 2, 3}));
  EXPECT_EQ(c.PointLength, (std::vector<double>{0, 5, 15, 20}));
  EXPECT_DOUBLE_EQ(c.PieceMidLength[1], 10);
  EXPECT_EQ(c.NodePoint, (std::vector<int>{0, 3}));
  const CutPolyline single = Cut_Polyline_At_Grid_Lines(Track, line({{5, 95, true, {1}}}));
  EXPECT_EQ(single.points.size(), 1u);
  EXPECT_TRUE(single.PieceColumn.empty());
}

TEST_F(PolylineTest, OneActiveNodeGivesItsValuesAlongTheWholeLine) {
  grid();
  const CPolyline p = line({{5, 95, false, {}}, {35, 95, true, {2, 7, 1.6f}, {-3}}});
  const ConvertedCells c = Convert_Polylines_To_Cells(Track, p, 1);
  ASSERT_EQ(c.count, 4);
  EXPECT_EQ(c.Column, (std::vector<std::int16_t>{1, 2, 3, 4}));
  EXPECT_EQ(c.Row, (std::vector<std::int16_t>(4, 1)));
  EXPECT_FLOAT_EQ(c.W[0], 5 * 2);
  EXPECT_FLOAT_EQ(c.W[1], 10 * 2);
  EXPECT_EQ(c.Layer[0], 2);  // 1.6 rounded
  EXPECT_FLOAT_EQ(c.Concentration[0][0], -3);  // taken as it is
  EXPECT_EQ(c.ParameterNumber[0], 7);
  // Period 2 has no active node.
  EXPECT_EQ(Convert_Polylines_To_Cells(Track, p, 2).count, 0);
  // Drains with V1 0: W 0 everywhere; streams never keep W at 0.
  const CPolyline dry = line({{5, 95, true, {0, 0, 1, 1, 0}}, {25, 95, false, {}}});
  for (float w : Convert_Polylines_To_Cells(Track, dry, 1).W) EXPECT_EQ(w, 0);
  for (float w : Convert_Stream_Polylines_To_Cells(Track, dry, 1).W) EXPECT_EQ(w, 1e-30f);
}

TEST_F(PolylineTest, TwoActiveNodesInterpolateAtPieceMiddles) {
  grid();
  const CPolyline p = line({{5, 95, true, {0, 0, 1}, {-1}}, {45, 95, true, {40, 0, 1}, {3}}});
  const ConvertedCells c = Convert_Polylines_To_Cells(Track, p, 1);
  ASSERT_EQ(c.count, 5);
  // Piece middles at 2.5, 10, 20, 30, 37.5 along the line: V1 = the same.
  const float middles[] = {2.5f, 10, 20, 30, 37.5f};
  const float lengths[] = {5, 10, 10, 10, 5};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(c.W[std::size_t(i)], lengths[i] * middles[i]) << i;
  EXPECT_FLOAT_EQ(c.Concentration[0][0], 0);  // interpolated -.75: not above 0
  // Nodes 2 and 3 of four active: the first segment extrapolates from them.
  const CPolyline four = line({{5, 95, false, {}}, {15, 95, true, {10, 0, 1}}, {25, 95, true, {20, 0, 1}},
                               {35, 95, false, {}}});
  const ConvertedCells e = Convert_Polylines_To_Cells(Track, four, 1);
  ASSERT_GE(e.count, 1);
  EXPECT_FLOAT_EQ(e.V[0][1], 2.5f);  // at 2.5 along the line, 7.5 before node 2
}

TEST_F(PolylineTest, ShortPiecesJoinTheCellBefore) {
  // DELR 100, DELC 10: a piece shorter than 2 joins the last cell.
  grid({100, 100}, {10, 10});
  const CPolyline p = line({{50, 95, true, {1, 0, 1}}, {101.5f, 95, false, {}}});
  ConvertedCells c = Convert_Polylines_To_Cells(Track, p, 1);
  ASSERT_EQ(c.count, 1);
  EXPECT_FLOAT_EQ(c.W[0], 51.5f);
  const CPolyline q = line({{50, 95, true, {1, 0, 1}}, {102, 95, false, {}}});
  c = Convert_Polylines_To_Cells(Track, q, 1);
  EXPECT_EQ(c.count, 2);
  // A node inside a cell splits it: listed twice when both parts are long.
  const CPolyline split = line({{10, 95, true, {1, 0, 1}}, {50, 95, false, {}}, {90, 95, false, {}}});
  c = Convert_Polylines_To_Cells(Track, split, 1);
  EXPECT_EQ(c.Column, (std::vector<std::int16_t>{1, 1}));
}

TEST_F(PolylineTest, RiverAndStreamValues) {
  grid();
  // Stream: V3 = V4 gives T = 0.01: W = L V1 V5 / .01.
  const CPolyline s = line({{5, 95, true, {1, 0, 4, 4, 2, 0, 0, 2.5f}}, {15, 95, false, {}}});
  const ConvertedCells c = Convert_Stream_Polylines_To_Cells(Track, s, 1);
  ASSERT_EQ(c.count, 2);
  EXPECT_FLOAT_EQ(c.W[0], 5 * 1 * 2 / 0.01f);
  EXPECT_EQ(c.Layer[0], 2);  // 2.5 to the even neighbour
  EXPECT_FLOAT_EQ(c.V[0][6], 1e-20f);
  // River: W = L V1 V4 / V5; a V5 of 0 counts as 1e-20.
  const CPolyline r = line({{5, 95, true, {2, 0, 0, 3, 4, 3.5f}}, {15, 95, false, {}}});
  const ConvertedCells rc = Convert_River_Polylines_To_Cells(Track, r, 1);
  EXPECT_FLOAT_EQ(rc.W[0], 5 * 2 * 3 / 4.0f);
  EXPECT_EQ(rc.Layer[0], 4);
}

TEST_F(PolylineTest, SinkMarkingUsesTheInstalledPolylines) {
  make_model(std::vector<float>(10, 10), std::vector<float>(10, 10), 1);
  data_all_layers(5, 1);
  data_layer(5, 1, 1, std::vector<float>{0});  // all inactive in layer 1 ...
  std::vector<float> ib(100, 0);
  ib[2] = 1;  // ... but cell (3, 1)
  data_layer(5, 1, 1, ib);
  Track.OpenModelPath = model_path();
  Track.Record.NCOL = 10;
  Track.Record.NROW = 10;
  Track.Record.NLAY = 1;
  Allocate_Cell_Arrays(Track);
  Track.DELR.assign(11, 10);
  Track.DELC.assign(11, 10);
  Compute_Grid_Edges(Track);
  Track.Settings.GRIDPOSITION.TOP = 100;
  Track.Record.MenuState(4, 4) = 2;
  write_text(dir() / "Model1.DRC_polyline", polyline_text({{{5, 95, true, {1, 0, 1}}, {45, 95, false, {}}}}));
  Install_Polyline_Sinks();
  Mark_Sink_Cells(Track);
  Set_Polyline_Sink_Cells({});
  for (int j = 1; j <= 10; ++j) EXPECT_EQ(Track.SINK_FLAG(j, 1, 1), j == 3 ? -1 : 0) << j;
}

}  // namespace
}  // namespace aqtrak::test
