#include "aquon32/display/vector_maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/damaged_input/damaged_versions.h"

namespace aq {
namespace {

// Records what a map reader draws, one line of text per call.
struct RecordingSink final : MapSink {
  std::vector<std::string> calls;
  struct Text {
    std::string text;
    float x, y, height, angle, oblique;
    bool to_local;
    std::int32_t colour;
  };
  std::vector<Text> texts;
  std::vector<std::array<float, 8>> quads;

  static std::string n(std::int32_t v) { return std::to_string(v); }
  static std::string n(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }
  void point(float x, float y, std::int32_t c) override { calls.push_back("point " + n(x) + " " + n(y) + " " + n(c)); }
  void line(float x1, float y1, float x2, float y2, std::int32_t c) override {
    calls.push_back("line " + n(x1) + " " + n(y1) + " " + n(x2) + " " + n(y2) + " " + n(c));
  }
  void vertex(float x, float y, std::int32_t c) override { calls.push_back("vertex " + n(x) + " " + n(y) + " " + n(c)); }
  void circle(float x, float y, float r, std::int32_t c) override {
    calls.push_back("circle " + n(x) + " " + n(y) + " " + n(r) + " " + n(c));
  }
  void arc(float x, float y, float r, float a1, float a2, std::int32_t c) override {
    calls.push_back("arc " + n(x) + " " + n(y) + " " + n(r) + " " + n(a1) + " " + n(a2) + " " + n(c));
  }
  void text(std::string_view t, float x, float y, float h, float a, float o, bool local, std::int32_t c) override {
    texts.push_back({std::string(t), x, y, h, a, o, local, c});
    calls.push_back("text " + std::string(t));
  }
  void quadrilateral(const float x[4], const float y[4], std::int32_t c) override {
    quads.push_back({x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3]});
    calls.push_back("quad " + n(c));
  }
  std::vector<std::string> of(const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind(kind + " ", 0) == 0) out.push_back(c);
    return out;
  }
};

constexpr std::int32_t kSlot = 0x123456;

struct MapTest : ::testing::Test {
  DxfPalette palette;
  RecordingSink sink;
  MapPlacement place;
  void SetUp() override { Init_DXF_Palette(palette); }
  void read_fixture(const char* name, const DxfReadOptions& options = {}) {
    std::ifstream in(std::string(AQ_MAP_FIXTURES) + "/" + name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    Read_DXF_Map(in, 0, place, kSlot, palette, sink, {}, options);
  }
  void read_text(const std::string& text) {
    std::istringstream in(text);
    Read_DXF_Map(in, static_cast<std::int64_t>(text.size()), place, kSlot, palette, sink);
  }
};

TEST_F(MapTest, EachEntityIsDrawnOnlyWithTheGroupsItNeedsAndColoursStick) {
  read_fixture("entities.dxf");
  EXPECT_EQ(sink.of("point"), std::vector<std::string>{"point 1 2 255"});
  // Group 62 = 1 makes red; the next line has no 62 and stays red; 7 (white)
  // means the slot's colour; the line without group 21 is not drawn.
  EXPECT_EQ(sink.of("line"), (std::vector<std::string>{"line 0 0 10 0 255", "line 0 5 10 5 1193046"}));
  EXPECT_EQ(sink.of("circle"), std::vector<std::string>{"circle 5 5 2 65280"});
  ASSERT_EQ(sink.of("arc").size(), 1u);
  ASSERT_EQ(sink.texts.size(), 2u);
  // Texts: the slot's colour whatever group 62 says; without 41 the width
  // factor is 1; a width factor of 2 doubles the height; 51 is the slant.
  EXPECT_FLOAT_EQ(sink.texts[0].height, 1.5f);
  EXPECT_FLOAT_EQ(sink.texts[0].oblique, 0);
  EXPECT_EQ(sink.texts[0].colour, kSlot);
  EXPECT_FLOAT_EQ(sink.texts[1].height, 2);
  EXPECT_FLOAT_EQ(sink.texts[1].oblique, 15);
  EXPECT_FLOAT_EQ(sink.texts[1].angle, 30);
  EXPECT_FLOAT_EQ(sink.texts[1].x, 4);
}

TEST_F(MapTest, AClosedPolylineIsDrawnOpenAndPolylinesAreNotJoined) {
  read_fixture("polylines.dxf");
  // Four vertices: a point and three segments; then a new polyline.
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"point 0 0 65535", "vertex 10 0 65535", "vertex 10 10 65535",
                                                  "vertex 0 10 65535", "point 20 0 65535", "vertex 30 0 65535",
                                                  "line 50 50 60 60 65535"}));
}

// The ENTITIES section as a current CAD program writes it (R2000 and later):
// subclass markers and handles above group 99, light-weight polylines with
// their vertices in one entity, a block reference and a hatch that are not
// drawn, and a classic polyline whose VERTEX and SEQEND belong to it.
const char* const kModernEntities =
    "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  0\nLAYER\n  2\n0\n 70\n0\n  0\nENDTAB\n"
    "  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nLWPOLYLINE\n  5\n2F\n330\n1F\n100\nAcDbEntity\n  8\n0\n 62\n3\n100\nAcDbPolyline\n"
    " 90\n4\n 70\n1\n 43\n0.0\n 10\n0.0\n 20\n0.0\n 10\n10.0\n 20\n0.0\n 42\n0.5\n"
    " 10\n10.0\n 20\n10.0\n 10\n0.0\n 20\n10.0\n"
    "  0\nINSERT\n  5\n30\n  8\n0\n  2\nTREE\n 10\n5.0\n 20\n5.0\n"
    "  0\nLWPOLYLINE\n  8\n0\n 90\n2\n 70\n128\n 10\n20.0\n 20\n0.0\n 10\n30.0\n 20\n5.0\n"
    "  0\nHATCH\n  8\n0\n 10\n0.0\n 20\n0.0\n 70\n1\n"
    "  0\nLWPOLYLINE\n  8\n0\n 90\n1\n 70\n1\n 10\n40.0\n 20\n40.0\n"
    "  0\nPOLYLINE\n  8\n0\n 66\n1\n  0\nVERTEX\n  8\n0\n 10\n50.0\n 20\n0.0\n"
    "  0\nVERTEX\n  8\n0\n 10\n60.0\n 20\n0.0\n  0\nSEQEND\n  8\n0\n"
    "  0\nINSERT\n  8\n0\n  2\nTREE\n 10\n7.0\n 20\n7.0\n"
    "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\nC\n  0\nENDSEC\n  0\nEOF\n";

TEST_F(MapTest, LightWeightPolylinesAreDrawnAsPolylinesAndClosedByTheirFlag) {
  std::istringstream in(kModernEntities);
  const DxfReadResult read = Read_DXF_Map(in, 0, place, kSlot, palette, sink);
  // Green closed square (the bulge drawn straight), an open line with flag 128
  // only, a single vertex as a point, then the classic polyline.
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"point 0 0 65280", "vertex 10 0 65280", "vertex 10 10 65280",
                                                  "vertex 0 10 65280", "vertex 0 0 65280", "point 20 0 65280",
                                                  "vertex 30 5 65280", "point 40 40 65280", "point 50 0 65280",
                                                  "vertex 60 0 65280"}));
  // Named once each, in order; table entries, VERTEX, SEQEND and objects
  // are no entities that go undrawn.
  EXPECT_EQ(read.not_drawn, (std::vector<std::string>{"HATCH", "INSERT"}));
}

// A block definition holds entities at the block's own coordinates: they
// appear only where an INSERT places them, and INSERT is not drawn.
TEST_F(MapTest, EntitiesOfABlockDefinitionAreNotDrawnAtTheirDefinitionCoordinates) {
  const std::string map =
      "  0\nSECTION\n  2\nBLOCKS\n"
      "  0\nBLOCK\n  8\n0\n  2\nTREE\n 70\n0\n 10\n0.0\n 20\n0.0\n  3\nTREE\n"
      "  0\nLINE\n  8\n0\n 10\n0.0\n 20\n0.0\n 11\n1.0\n 21\n1.0\n"
      "  0\nCIRCLE\n  8\n0\n 10\n0.0\n 20\n0.0\n 40\n2.0\n"
      "  0\nLWPOLYLINE\n  8\n0\n 90\n2\n 10\n0.0\n 20\n0.0\n 10\n1.0\n 20\n0.0\n"
      "  0\nPOLYLINE\n  8\n0\n 66\n1\n  0\nVERTEX\n  8\n0\n 10\n0.0\n 20\n1.0\n"
      "  0\nVERTEX\n  8\n0\n 10\n1.0\n 20\n1.0\n  0\nSEQEND\n  8\n0\n"
      "  0\nENDBLK\n  8\n0\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n"
      "  0\nINSERT\n  8\n0\n  2\nTREE\n 10\n5.0\n 20\n5.0\n"
      "  0\nLINE\n  8\n0\n 10\n3.0\n 20\n3.0\n 11\n4.0\n 21\n4.0\n"
      "  0\nENDSEC\n  0\nEOF\n";
  std::istringstream in(map);
  const DxfReadResult read = Read_DXF_Map(in, 0, place, kSlot, palette, sink);
  EXPECT_EQ(sink.calls, std::vector<std::string>{"line 3 3 4 4 1193046"});
  EXPECT_EQ(read.not_drawn, std::vector<std::string>{"INSERT"});
}

TEST(UndrawnEntities, EachMapIsNamedOnceAndOnlyWhenSomethingIsLeftOut) {
  std::set<std::string> told;
  const auto first = Undrawn_Entities_Notice(told, "/maps/site.dxf", {"HATCH", "INSERT"}, "T");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text, "The map /maps/site.dxf holds entities of types that are not drawn: HATCH, INSERT.");
  EXPECT_EQ(first->title, "T");
  EXPECT_EQ(first->icon, platform::Icon::Information);
  EXPECT_FALSE(Undrawn_Entities_Notice(told, "/maps/site.dxf", {"HATCH", "INSERT"}, "T")) << "told before";
  EXPECT_FALSE(Undrawn_Entities_Notice(told, "/maps/roads.dxf", {}, "T")) << "everything drawn";
  EXPECT_TRUE(Undrawn_Entities_Notice(told, "/maps/roads.dxf", {"MTEXT"}, "T")) << "another map";
}

// A group value beyond single precision is passed over like one that cannot
// be read: its entity is not drawn (nor exported as an infinity), and the
// first such value is named with its line.
TEST_F(MapTest, AValueASingleCannotHoldLeavesItsEntityUndrawnAndIsNamed) {
  const std::string text =
      "  0\nPOLYLINE\n  0\nVERTEX\n 10\n0.0\n 20\n0.0\n"
      "  0\nVERTEX\n 10\n1e39\n 20\n5.0\n"  // 1e39 on line 12
      "  0\nVERTEX\n 10\n10.0\n 20\n10.0\n"
      "  0\nLINE\n 10\n0\n 20\n-3.5E38\n 11\n1\n 21\n1\n"
      "  0\nCIRCLE\n 62\n1e300\n 10\n1\n 20\n1\n 40\n2\n  0\nEOF\n";
  std::istringstream in(text);
  const DxfReadResult read = Read_DXF_Map(in, 0, place, kSlot, palette, sink);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"point 0 0 1193046", "point 10 10 1193046", "circle 1 1 2 1193046"}));
  EXPECT_EQ(read.refused_line, 12);
  EXPECT_EQ(read.refused_number, "1e39");
  std::set<std::string> told;
  const auto notice = Dxf_Map_Notice(told, "/maps/site.dxf", read, "T");
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->text, "The map /maps/site.dxf was not drawn whole. The value 1e39 at line 12 lies beyond the "
                          "single-precision range; its entity is not drawn.");
  EXPECT_EQ(notice->icon, platform::Icon::Exclamation);
  EXPECT_FALSE(Dxf_Map_Notice(told, "/maps/site.dxf", read, "T")) << "told before";
  DxfReadResult both = read;
  both.not_drawn = {"HATCH"};
  const auto joined = Dxf_Map_Notice(told, "/maps/roads.dxf", both, "T");
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->text, "The map /maps/roads.dxf holds entities of types that are not drawn: HATCH. The value 1e39 "
                          "at line 12 lies beyond the single-precision range; its entity is not drawn.");
  EXPECT_FALSE(Dxf_Map_Notice(told, "/maps/other.dxf", DxfReadResult{}, "T")) << "read whole";
}

// Closing a light-weight polyline goes back to its first vertex; with two
// vertices that would be its one segment again, drawn (and exported) twice.
TEST_F(MapTest, AClosedLightWeightPolylineOfTwoVerticesIsOneSegment) {
  struct Case {
    const char* vertices;
    std::vector<std::string> expected;
  } cases[] = {
      {" 10\n20.0\n 20\n0.0\n 10\n30.0\n 20\n5.0\n", {"point 20 0 1193046", "vertex 30 5 1193046"}},
      {" 10\n20.0\n 20\n0.0\n 10\n30.0\n 20\n5.0\n 10\n20.0\n 20\n5.0\n",
       {"point 20 0 1193046", "vertex 30 5 1193046", "vertex 20 5 1193046", "vertex 20 0 1193046"}},
  };
  for (const Case& c : cases) {
    RecordingSink drawn;
    std::istringstream in(std::string("  0\nSECTION\n  2\nENTITIES\n  0\nLWPOLYLINE\n  8\n0\n 70\n1\n") + c.vertices +
                          "  0\nENDSEC\n  0\nEOF\n");
    Read_DXF_Map(in, 0, place, kSlot, palette, drawn);
    EXPECT_EQ(drawn.calls, c.expected) << c.vertices;
  }
}

TEST_F(MapTest, VertexRunsSeparatedByALineAreTwoPolylines) {
  read_fixture("vertex_runs.dxf");
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"point 0 0 1193046", "vertex 1 0 1193046", "line 9 9 9.5 9.5 1193046",
                                                  "point 2 0 1193046", "vertex 3 0 1193046",
                                                  "line 100 100 101 101 1193046"}));
}

TEST_F(MapTest, SolidCornersInDxfOrderFillAConvexShape) {
  read_fixture("solid.dxf");
  ASSERT_EQ(sink.quads.size(), 1u);
  EXPECT_EQ(sink.quads[0], (std::array<float, 8>{0, 0, 10, 0, 10, 10, 0, 10}));
}

TEST_F(MapTest, AnEndOfFileLineInAnyCaseEndsTheDrawingUnlessTheReaderGoesOn) {
  read_fixture("after_eof.dxf");
  EXPECT_EQ(sink.of("line").size(), 1u);
  sink.calls.clear();
  read_fixture("after_eof.dxf", DxfReadOptions{false});
  EXPECT_EQ(sink.of("line").size(), 2u);
}

TEST_F(MapTest, NamesInOtherCaseAndUnreadableGroupsArePassedOver) {
  read_text("  0\nline\n 10\n1\n 20\n1\n 11\n2\n 21\n2\n"
            "  0\nVERTEX\n 10\n0\n 20\n0\n  0\nVERTEX\n 10\n1\n 20\n1\n"
            // An unreadable group ends the polyline: this vertex starts anew.
            "  0\nVERTEX\n 1x\n5\n 10\n2\n 20\n1E999\n 20\n2\n  0\nVERTEX\n 10\n3\n 20\n3\n"
            // Ends inside the entity, without a group code 0.
            "  0\nLINE\n 10\n0\n 20\n0\n 11\n3\n 21\n3\n");
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"point 0 0 1193046", "vertex 1 1 1193046", "point 2 2 1193046",
                                                  "vertex 3 3 1193046", "line 0 0 3 3 1193046"}));
}

TEST_F(MapTest, FactorAndShiftPlaceThePointsAndTheLocalViewTurnsThem) {
  place.FACTOR = 2;
  place.SHIFT_X = 100;
  read_text("  0\nPOINT\n 10\n10\n 20\n1\n  0\nCIRCLE\n 10\n0\n 20\n0\n 40\n3\n  0\n");
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"point 120 2 1193046", "circle 100 0 6 1193046"}));

  sink.calls.clear();
  place = MapPlacement{};
  place.local = true;
  place.left = 1000;
  place.top = 2000;
  place.cos_angle = 0;
  place.sin_angle = 1;
  read_text("  0\nPOINT\n 10\n1005\n 20\n2000\n  0\n");
  EXPECT_EQ(sink.calls, std::vector<std::string>{"point 0 5 1193046"});
}

TEST_F(MapTest, LocalArcsKeepTheirAnglesWithinATurn) {
  place.local = true;
  read_text("  0\nARC\n 10\n0\n 20\n0\n 40\n1\n 50\n-90\n 51\n450\n  0\n");
  ASSERT_EQ(sink.calls.size(), 1u);
  EXPECT_EQ(sink.calls[0], "arc 0 0 1 4.71239 1.5708 1193046");
}

TEST(LineMaps, CountsMakePointsLinesOrNothing) {
  RecordingSink sink;
  MapPlacement place;
  const std::string text = "1\n5, 6\n0\n3\n0, 0\n1, 0\n1, 1\n3\n10,10\n11,10\n11,11\n";
  std::istringstream in(text);
  Read_Line_Map(in, static_cast<std::int64_t>(text.size()), place, 7, sink);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"point 5 6 7", "line 0 0 1 0 7", "line 1 0 1 1 7",
                                                  "line 10 10 11 10 7", "line 11 10 11 11 7"}));
}

TEST(LineMaps, ARecordCutShortByTheEndOfTheFileEndsThere) {
  RecordingSink sink;
  MapPlacement place;
  std::istringstream in("1000000\n0,0\n1,1\n2");
  Read_Line_Map(in, 0, place, 7, sink);
  EXPECT_EQ(sink.calls, std::vector<std::string>{"line 0 0 1 1 7"});
}

// The progress is the share of the file's bytes read so far, rounded: in a
// drawing after each line between entities and after each entity (the
// group code that ends it included), in a line map after each polyline. A
// file longer than its stated size (it grew since) shows 100 from the
// stated size on.
TEST(MapProgressShares, ThePercentagesOfKnownFiles) {
  DxfPalette palette;
  Init_DXF_Palette(palette);
  MapPlacement place;
  const std::string drawing = "  0\nPOINT\n 10\n1\n 20\n2\n  0\nEOF\n";  // 30 bytes
  const std::string lines = "1\n5,6\n2\n0,0\n1,1\n";                     // 16 bytes
  struct Case {
    bool dxf;
    std::int64_t stated;
    std::vector<int> expected;
  } cases[] = {
      {true, 30, {13, 33, 100}},
      {true, 20, {20, 50, 100}},
      {false, 16, {38, 100}},
      {false, 10, {60, 100}},
      {false, 0, {100, 100}},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    std::vector<int> seen;
    const MapProgress progress = [&seen](int percent) {
      seen.push_back(percent);
      return false;
    };
    std::istringstream in(c.dxf ? drawing : lines);
    if (c.dxf)
      Read_DXF_Map(in, c.stated, place, kSlot, palette, sink, progress);
    else
      Read_Line_Map(in, c.stated, place, 7, sink, progress);
    EXPECT_EQ(seen, c.expected) << (c.dxf ? "drawing, " : "line map, ") << c.stated << " bytes stated";
  }
}

TEST(LineMaps, EscStopsTheFile) {
  RecordingSink sink;
  MapPlacement place;
  std::istringstream in("1\n0,0\n1\n1,1\n");
  Read_Line_Map(in, 14, place, 7, sink, [](int) { return true; });
  EXPECT_EQ(sink.calls.size(), 1u);
}

// A coordinate beyond single precision would be drawn at infinity, and one
// spelled as a number that is not finite would be read as 0 by the
// leading-number rule (or as 1 for "1.#INF") and drawn as a point: the map
// ends before that point, in both programs' ways of reading, and the notice
// names the file, the line and why, once.
TEST(LineMaps, CoordinatesBeyondSinglePrecisionOrNotFiniteEndTheMapAtTheirLine) {
  const struct {
    std::string text;
    bool count_line;
    std::int64_t line;
    std::string number;
    std::vector<std::string> drawn;
    bool not_finite = false;
  } cases[] = {
      {"2\n0,0\n1,1\n2\n5,5\n3.5E38,6\n", false, 6, "3.5E38", {"line 0 0 1 1 7"}},
      {"2\n0,0\n1,1\n1\n5,-3.5E38\n2\n1,1\n2,2\n", false, 5, "-3.5E38", {"line 0 0 1 1 7"}},
      {"2\r\n0,0\r\n1,1\r\n1\r\n1E39 2\r\n", true, 5, "1E39", {"line 0 0 1 1 7"}},
      {"1\n1e400,0\n", false, 2, "1e400", {}},
      {"2\n0,0\n3.4E38,1\n", false, 0, "", {"line 0 0 3.4e+38 1 7"}},
      {"2\n0,0\n1,1\n2\n5,5\nnan,6\n", false, 6, "nan", {"line 0 0 1 1 7"}, true},
      {"2\n0,0\n1,1\n1\n5,inf\n", false, 5, "inf", {"line 0 0 1 1 7"}, true},
      {"2\r\n0,0\r\n-INF 1\r\n", true, 3, "-INF", {}, true},
      {"2\r\n0,0\r\n2,2\r\n2\r\n1.#INF 2\r\n", true, 5, "1.#INF", {"line 0 0 2 2 7"}, true},
      {"1\n-1.#IND,0\n", false, 2, "-1.#IND", {}, true},
      {"2\n0,0\nInfinity,1\n", false, 3, "Infinity", {}, true},
  };
  for (const auto& c : cases) {
    RecordingSink sink;
    MapPlacement place;
    LineMapReadOptions options;
    options.count_line = c.count_line;
    std::istringstream in(c.text);
    const LineMapReadResult read = Read_Line_Map(in, 0, place, 7, sink, {}, options);
    EXPECT_EQ(read.refused_line, c.line) << c.text;
    EXPECT_EQ(read.refused_number, c.number) << c.text;
    EXPECT_EQ(read.refused_not_finite, c.not_finite) << c.text;
    EXPECT_EQ(sink.calls, c.drawn) << c.text;
    std::set<std::string> told;
    const auto notice = Refused_Line_Map_Notice(told, "/maps/roads.bln", read, "T");
    ASSERT_EQ(notice.has_value(), c.line != 0) << c.text;
    if (!notice) continue;
    EXPECT_EQ(notice->text, "The line map /maps/roads.bln was drawn only up to line " + std::to_string(c.line) +
                                ": the coordinate " + c.number + " there " +
                                (c.not_finite ? "is not a finite number." : "lies beyond the single-precision range."));
    EXPECT_FALSE(Refused_Line_Map_Notice(told, "/maps/roads.bln", read, "T"));
  }
}

// DXF drawings and line maps cut or with bytes changed are read without a
// crash: the progress stays within 0..100 and nothing is drawn that the
// file's text cannot hold.
TEST(DamagedMaps, DxfAndLineMapsAreReadWithoutCrashing) {
  DxfPalette palette;
  Init_DXF_Palette(palette);
  MapPlacement place;
  int cases = 0;
  // Reads bad with read (given a sink and a progress) and checks the outcome.
  auto check = [&](const std::string& bad, const auto& read) {
    RecordingSink sink;
    int lowest = 100, highest = 0;
    std::istringstream in(bad);
    read(in, sink, [&](int percent) {
      lowest = std::min(lowest, percent);
      highest = std::max(highest, percent);
      return false;
    });
    EXPECT_GE(lowest, 0);
    EXPECT_LE(highest, 100);
    EXPECT_LE(sink.calls.size(), bad.size()) << bad;
    ++cases;
  };
  for (const char* name : {"entities.dxf", "polylines.dxf", "solid.dxf", "vertex_runs.dxf", "after_eof.dxf"}) {
    std::ifstream file(std::string(AQ_MAP_FIXTURES) + "/" + name, std::ios::binary);
    ASSERT_TRUE(file) << name;
    const std::string good((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const std::string& bad : aqtest::damaged_versions(good, 120))
      for (const bool stop_at_eof : {true, false})
        check(bad, [&](std::istream& in, MapSink& sink, const MapProgress& progress) {
          Read_DXF_Map(in, static_cast<std::int64_t>(bad.size()), place, kSlot, palette, sink, progress,
                       DxfReadOptions{stop_at_eof});
        });
  }
  const std::string line_map = "1\n5, 6\n0\n3\n0, 0\n1, 0\n1, 1\n-2\n4 extra words\n10,10\n11,10\n11,11\n12,12\n";
  for (const std::string& bad : aqtest::damaged_versions(line_map, 200))
    for (const bool count_line : {false, true})
      check(bad, [&](std::istream& in, MapSink& sink, const MapProgress& progress) {
        Read_Line_Map(in, static_cast<std::int64_t>(bad.size()), place, 7, sink, progress,
                      LineMapReadOptions{count_line});
      });
  EXPECT_GT(cases, 1000);
}

}  // namespace
}  // namespace aq
