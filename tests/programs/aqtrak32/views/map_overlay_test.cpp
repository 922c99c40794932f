// The base maps over the plan view: DXF drawings and line maps placed by
// their slot into grid coordinates, their colours, what ends a file and
// which slots are read at all.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "aqtrak32/views/drawing/map_overlay.h"
#include "aqtrak32/views/main_state.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/worksheet/drawing_rig.h"

namespace aqtrak {
namespace {

constexpr std::int32_t kSlotColour = 8388608;  // RGB(0, 0, 128)

std::string dxf_line(float x1, float y1, float x2, float y2, const std::string& extra = "") {
  return "0\nLINE\n8\n0\n10\n" + std::to_string(x1) + "\n20\n" + std::to_string(y1) + "\n11\n" + std::to_string(x2) +
         "\n21\n" + std::to_string(y2) + "\n" + extra;
}

class MapOverlayTest : public ::testing::Test {
 protected:
  MapOverlayTest() {
    Fill_Color_Index_Table();
    model_.OpenModelPath = "model.aq5";
    model_.Settings.GRIDPOSITION.LEFT = 0;
    model_.Settings.GRIDPOSITION.TOP = 1000;
    model_.Settings.COS_ANGLE = 1;
    model_.Settings.SIN_ANGLE = 0;
    for (int n = 1; n <= 8; ++n) model_.Settings.MapSlot[std::size_t(n)].COLOR = kSlotColour;
  }

  // Puts `text` into slot n, shown.
  void slot(int n, const std::string& text) {
    const std::string path = dir_.filePath(QString("map%1.txt").arg(n)).toStdString();
    std::ofstream(path, std::ios::binary) << text;
    model_.Settings.MapSlot[std::size_t(n)].FILE = path;
    model_.Settings.MapSlot[std::size_t(n)].DISPLAY = -1;
  }

  QTemporaryDir dir_;
  TrackModel model_;
  PlotExport plot_;
  aq::test::RecordingCanvas plan_;
  PathlineDrawing d_{&plan_, nullptr, nullptr, model_, plot_, {0, 0, -1e30f, 2000, 2000, 1e30f}, 1, 1};
};

TEST_F(MapOverlayTest, LineColourComesFromGroup62OrTheSlot) {
  struct Case {
    std::string group62;
    std::int32_t colour;
  };
  const Case cases[] = {
      {"62\n1\n", 255},           // palette red
      {"62\n7\n", kSlotColour},   // white means the slot's colour
      {"62\n256\n", kSlotColour}, // by layer: unchanged
      {"", kSlotColour},
  };
  for (const Case& c : cases) {
    plan_ = {};
    slot(1, dxf_line(0, 0, 10, 0, c.group62) + "0\nEOF\n");
    Overlay_DXF_Maps(d_);
    ASSERT_EQ(plan_.lines.size(), 1u) << c.group62;
    EXPECT_EQ(plan_.lines[0].colour, c.colour) << c.group62;
  }
}

TEST_F(MapOverlayTest, FactorShiftAndGridOriginPlaceAPointAndArcAnglesAreBroughtIntoOneTurn) {
  model_.Settings.MapSlot[1].FACTOR = 2;
  model_.Settings.MapSlot[1].SHIFT_X = 100;
  slot(1, "0\nPOINT\n10\n5\n20\n5\n0\nARC\n10\n0\n20\n0\n40\n1\n50\n350\n51\n10\n0\nEOF\n");
  Overlay_DXF_Maps(d_);
  ASSERT_EQ(plan_.dots.size(), 1u);
  EXPECT_FLOAT_EQ(plan_.dots[0].x, 110);
  EXPECT_FLOAT_EQ(plan_.dots[0].y, 990);
  ASSERT_EQ(plan_.arc_calls.size(), 1u);
  EXPECT_NEAR(plan_.arc_calls[0][2], 2, 1e-6);  // radius times FACTOR
  EXPECT_NEAR(plan_.arc_calls[0][3], 6.108653, 1e-5);
  EXPECT_NEAR(plan_.arc_calls[0][4], 0.174533, 1e-5);
}

TEST_F(MapOverlayTest, WhatEndsAMapLeavesTheOtherSlotsDrawn) {
  // Slot 1 ends inside an entity (a group code without its value); slot 2
  // holds an "EOF" line with a LINE after it, read all the same; slot 3 is
  // ticked 1 rather than -1; slot 4 has factor 0; slot 5 names no file.
  slot(1, dxf_line(0, 0, 1, 0) + "0\nLINE\n10\n");
  slot(2, dxf_line(0, 0, 2, 0) + "0\nEOF\n" + dxf_line(0, 0, 3, 0) + "0\nEOF\n");
  slot(3, dxf_line(0, 0, 4, 0) + "0\nEOF\n");
  model_.Settings.MapSlot[3].DISPLAY = 1;
  slot(4, dxf_line(0, 0, 5, 0) + "0\nEOF\n");
  model_.Settings.MapSlot[4].FACTOR = 0;
  model_.Settings.MapSlot[5].FILE = (dir_.path() + "/none.dxf").toStdString();
  model_.Settings.MapSlot[5].DISPLAY = -1;
  slot(6, "3\n0,0\n10,0\n10,10\n");
  Overlay_DXF_Maps(d_);
  std::vector<float> ends;
  for (const auto& l : plan_.lines) ends.push_back(l.x2);
  EXPECT_EQ(ends, (std::vector<float>{1, 2, 3, 10, 10}));
}

TEST_F(MapOverlayTest, EscEndsOnlyTheMapBeingRead) {
  std::string many;
  for (int k = 0; k < 200; ++k) many += dxf_line(0, 0, 7, 0);
  slot(1, many + "0\nEOF\n");
  slot(2, dxf_line(0, 0, 8, 0) + "0\nEOF\n");
  std::vector<std::string> hints;
  MapOverlayView view;
  view.hint = [&](const std::string& text) { hints.push_back(text); };
  view.progress = [&](int) { return hints.size() == 1; };
  Overlay_DXF_Maps(d_, view);
  int first = 0, second = 0;
  for (const auto& l : plan_.lines) (l.x2 == 7 ? first : second) += 1;
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 200);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(hints, (std::vector<std::string>{"Drawing DXF Map #1; Press ESC to Break", "Drawing DXF Map #2; Press ESC to Break"}));
}

// The window hears of the share read in steps of 5 percent or more, up to
// the whole file, anew for each map; line maps alike.
TEST_F(MapOverlayTest, TheWindowHearsOfEachMapReadInStepsOfFivePercent) {
  std::string many;
  for (int k = 0; k < 200; ++k) many += dxf_line(0, 0, 7, 0);
  slot(1, many + "0\nEOF\n");
  std::string lines;
  for (int k = 0; k < 300; ++k) lines += "2\n0,0\n" + std::to_string(k) + ",5\n";
  slot(6, lines);
  std::vector<std::vector<int>> told;
  MapOverlayView view;
  view.hint = [&](const std::string&) { told.emplace_back(); };
  view.progress = [&](int percent) {
    told.back().push_back(percent);
    return false;
  };
  Overlay_DXF_Maps(d_, view);
  ASSERT_EQ(told.size(), 2u);
  for (const std::vector<int>& map : told) {
    ASSERT_GE(map.size(), 5u);
    EXPECT_GE(map.front(), 5);
    for (std::size_t k = 1; k < map.size(); ++k) EXPECT_GE(map[k] - map[k - 1], 5) << k;
    EXPECT_EQ(map.back(), 100);
  }
}

TEST_F(MapOverlayTest, LineMapRecordsTakeTheirCountFromAWholeLine) {
  struct Case {
    std::string text;
    std::size_t segments;
    bool point_at_5_5;
  };
  const Case cases[] = {
      {"3\n0,0\n10,0\n10,10\n", 2, false},
      {"3, 1\n0,0\n10,0\n10,10\n", 2, false},  // the rest of a count line is passed over
      {"x, y\n1\n5,5\n", 0, true},              // a heading is no count
      {"0\n-2\n", 0, false},
  };
  for (const Case& c : cases) {
    plan_ = {};
    slot(6, c.text);
    Overlay_DXF_Maps(d_);
    EXPECT_EQ(plan_.lines.size(), c.segments) << c.text;
    const bool point = plan_.dots.size() == 1 && plan_.dots[0].x == 5 && plan_.dots[0].y == 995;
    EXPECT_EQ(point, c.point_at_5_5) << c.text;
  }
  // Slot 6 is line map number 1.
  std::vector<std::string> hints;
  MapOverlayView view;
  view.hint = [&](const std::string& text) { hints.push_back(text); };
  Overlay_DXF_Maps(d_, view);
  EXPECT_EQ(hints, (std::vector<std::string>{"Drawing LINE MAP #1; Press ESC to Break"}));
}

TEST_F(MapOverlayTest, ASolidFillsItsCornersInOutlineOrder) {
  slot(1, "0\nSOLID\n10\n0\n20\n1000\n11\n10\n21\n1000\n12\n0\n22\n990\n13\n10\n23\n990\n0\nEOF\n");
  Overlay_DXF_Maps(d_);
  ASSERT_EQ(plan_.polygons.size(), 1u);
  EXPECT_EQ(plan_.polygons[0], (std::vector<QPoint>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

TEST_F(MapOverlayTest, ALightWeightPolylineIsDrawnAndUndrawnTypesAreNamedOnce) {
  platform::ScriptedUi ui;
  platform::set_ui(&ui);
  slot(1, "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n100\nAcDbPolyline\n90\n3\n70\n1\n10\n0\n20\n1000\n"
          "10\n10\n20\n1000\n10\n10\n20\n990\n0\nMTEXT\n10\n0\n20\n0\n1\nWELL\n0\nENDSEC\n0\nEOF\n");
  MapOverlayView view;
  view.entities_told = &MainState.MapEntitiesTold;
  MainState.MapEntitiesTold.clear();
  Overlay_DXF_Maps(d_, view);
  Overlay_DXF_Maps(d_, view);  // a redraw says nothing again
  platform::set_ui(nullptr);
  // In each drawing: the first vertex, then lines to the next two and the
  // closing line back to the first.
  std::vector<std::array<float, 2>> starts, ends;
  for (const auto& p : plan_.dots) starts.push_back({p.x, p.y});
  for (const auto& p : plan_.line_ends) ends.push_back({p.x, p.y});
  EXPECT_EQ(starts, (std::vector<std::array<float, 2>>{{0, 0}, {0, 0}}));
  EXPECT_EQ(ends, (std::vector<std::array<float, 2>>{{10, 0}, {10, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 0}}));
  const auto told = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].text, "The map " + model_.Settings.MapSlot[1].FILE +
                              " holds entities of types that are not drawn: MTEXT.");
  EXPECT_EQ(told[0].title, "AQTRAK");
}

TEST_F(MapOverlayTest, NothingWithoutAModel) {
  model_.OpenModelPath.clear();
  slot(1, dxf_line(0, 0, 1, 0) + "0\nEOF\n");
  slot(6, "2\n0,0\n1,1\n");
  Overlay_DXF_Maps(d_);
  EXPECT_TRUE(plan_.lines.empty());
}

}  // namespace
}  // namespace aqtrak
