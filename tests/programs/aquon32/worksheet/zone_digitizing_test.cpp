/*
 * Checks the zone code in two layers. The geometry tests fill a ZoneTable by hand and call the
 * free functions on it, while the mouse tests send clicks, presses, drags and moves to a
 * ZoneEditor and then read the outcome from the table it works on. Zones and nodes both count from
 * 1, and a lower-numbered zone wins where zones overlap, so several tests depend on the order in
 * which zones are created. Mouse coordinates equal world coordinates, so the 5-pixel snap limit
 * can be checked with plain distances.
 */
#include "aquon32/worksheet/zone_digitizing.h"

#include <gtest/gtest.h>

#include "platform/scripted_ui.h"
#include "scene_rig.h"

using namespace aq;
using namespace aq::test;

namespace {

// Nodes go into slots 1 to n and slot 0 stays unused: four corners fill X[1] to X[4] and give
// NodeCount 4. Close_Zone comes last, when the nodes and their count are in the record.
ZoneRecord Polygon(std::initializer_list<ZonePoint> nodes) {
  ZoneRecord z;
  int i = 0;
  for (const ZonePoint& p : nodes) {
    ++i;
    z.X[static_cast<std::size_t>(i)] = p.x;
    z.Y[static_cast<std::size_t>(i)] = p.y;
  }
  z.NodeCount = static_cast<std::int16_t>(i);
  Close_Zone(z);
  return z;
}

// Is_Point_In_Zone takes a table and a zone number, so the record is copied into slot 1 of a table
// of its own and no other zone can affect the answer.
bool Inside(const ZoneRecord& z, float x, float y) {
  ZoneTable t;
  t.ZoneCount = 1;
  t.Zones[1] = z;
  return Is_Point_In_Zone(t, x, y, 1);
}

// Zonal input on a worksheet in the real-world view, one pixel per unit.
class ZoneMouse : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_ui(&ui);
    rig.base.view.mode = DisplayMode::RealWorld;
    rig.base.view.DrawWindow = {-100, -100, 1000, 1000};
    rig.edit.EditorMode = 2;
    rig.edit.ZonesAllowed = -1;
    zones.confine_cursor = [this](bool on) { confined = on; };
  }
  // The registered pointer leads to a member of this fixture, so it is cleared before that member
  // is destroyed.
  void TearDown() override { platform::set_ui(nullptr); }

  // A click is the release alone, with no press before it: nodes are placed on release. The last
  // argument is true only in the release that ends a node drag.
  void click(float x, float y) { zones.Left_Release(x, y, false); }
  // A closed zone by its corners, each clicked, then node 1 again.
  void draw_zone(std::initializer_list<ZonePoint> corners) {
    for (const ZonePoint& p : corners) click(p.x, p.y);
    // The closing click needs at least three corners before it; with two it would only beep.
    // Corners within 5 pixels of an existing node would snap to it.
    click(corners.begin()->x, corners.begin()->y);
  }

  // Members are built in this order: rig needs canvas, and zones needs both rig.scene and table.
  platform::ScriptedUi ui;
  RecordingCanvas canvas;
  SceneRig rig{canvas};
  ZoneTable table;
  ZoneEditor zones{rig.scene, table};
  bool confined = false;
};

}  // namespace

TEST(ZoneGeometry, OrientationAndSegments) {
  // With y upwards, 1 is a left turn and -1 a right turn. Three points on one line still get a
  // sign, and 0 is left for p2 lying between p0 and p1.
  EXPECT_EQ(Zone_Orientation({0, 0}, {1, 0}, {1, 1}), 1);
  EXPECT_EQ(Zone_Orientation({0, 0}, {1, 1}, {1, 0}), -1);
  EXPECT_EQ(Zone_Orientation({0, 0}, {-1, 0}, {1, 0}), -1) << "p0 between p1 and p2";
  EXPECT_EQ(Zone_Orientation({0, 0}, {1, 0}, {2, 0}), 1) << "p1 between p0 and p2";
  EXPECT_EQ(Zone_Orientation({0, 0}, {2, 0}, {1, 0}), 0);
  EXPECT_TRUE(Segments_Intersect({0, 0}, {2, 2}, {0, 2}, {2, 0}));
  EXPECT_TRUE(Segments_Intersect({0, 0}, {1, 0}, {1, 0}, {2, 5})) << "touching segments intersect";
  EXPECT_FALSE(Segments_Intersect({0, 0}, {1, 0}, {0, 1}, {1, 1}));
}

TEST(ZoneGeometry, PointsInZonesAndOnTheirEdges) {
  const ZoneRecord square = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const ZoneRecord clockwise = Polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  // A float near 500 has steps of about 0.00003, so a shift of 0.0001 in y is kept; near 500000
  // the step is about 0.03 and such a shift would be lost.
  const ZoneRecord utm = Polygon({{500000, 500}, {500010, 500}, {500010, 510}, {500000, 510}});
  const struct {
    const ZoneRecord& zone;
    float x, y;
    bool inside;
    const char* why;
  } cases[] = {
      {square, 5, 5, true, "centre"},
      {clockwise, 5, 5, true, "the same square digitized clockwise"},
      {square, 10, 5, true, "right-hand edge counts as inside"},
      {square, 0, 5, false, "left-hand edge counts as outside"},
      {square, 11, 5, false, "outside the box"},
      {square, 5, 10, false, "upper edge: the ray is moved up, above the zone"},
      // With y = 0 on a zone with a corner at y = 0, the ray must still move.
      {square, 5, 0, true, "lower edge at y = 0"},
      {square, 10, 0, true, "lower right corner at y = 0"},
      {square, -1, 0, false, "left of the zone at y = 0"},
      {utm, 500005, 500, true, "y = 500 moves the ray by 0.0001"},
      {utm, 500005, 505, true, "UTM-sized zone"},
  };
  for (const auto& c : cases) EXPECT_EQ(Inside(c.zone, c.x, c.y), c.inside) << c.why;
}

TEST(ZoneGeometry, SnapFindAndFirstNodeRules) {
  ZoneTable t;
  t.ZoneCount = 2;
  t.Zones[1] = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  t.Zones[2] = Polygon({{5, 5}, {20, 5}, {20, 20}, {5, 20}});
  EXPECT_EQ(Find_Zone_At(t, 7, 7), 1) << "the lower-numbered zone wins in the overlap";
  float x = 10 + 3, y = 10 + 4;  // 5 pixels away: limit included
  const auto hit = Snap_To_Zone_Node(t, x, y, 1);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->zone, 1);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10);
  // The hit above overwrote x and y with the node, so the miss uses fresh variables. Its distance
  // is the root of 3.1² + 4², about 5.06, just over the limit.
  float fx = 10 + 3.1f, fy = 10 + 4;
  EXPECT_FALSE(Snap_To_Zone_Node(t, fx, fy, 1));

  // The zone being drawn is the last one, number ZoneCount. Point (15, 15) lies in zone 2 alone,
  // so skipping that zone leaves no hit.
  t.ZoneDigitizing = true;  // zone 2 is being drawn
  EXPECT_EQ(Find_Zone_At(t, 15, 15), std::nullopt) << "never the zone being drawn";
  float sx = 19, sy = 19;
  EXPECT_EQ(Snap_To_Zone_Node(t, sx, sy, 1)->zone, 2) << "but its nodes are snapped to";
}

TEST(ZoneGeometry, OrderByAreaAndDelete) {
  ZoneTable t;
  t.ZoneCount = 3;
  t.Zones[1] = Polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  t.Zones[2] = Polygon({{500, 500}, {510, 500}, {510, 510}});
  t.Zones[3] = Polygon({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
  // Zones 1 and 3 contain the point and trade places by area, 10000 against 100; zone 2 does not
  // contain it.
  Order_Zones_By_Area(t, 15, 15);
  EXPECT_EQ(Zone_Area(t.Zones[1]), 100) << "the nested, smaller zone comes first";
  EXPECT_EQ(Zone_Area(t.Zones[3]), 10000);
  EXPECT_EQ(t.Zones[2].X[1], 500) << "a zone without the point keeps its place";
  EXPECT_EQ(Find_Zone_At(t, 15, 15), 1);

  t.SelectedZone = 2;
  // Deleting zone 1 moves the later zones down one slot and empties slot 3. The selection is
  // dropped, since the old number 2 would now mean another zone.
  Delete_Zone(t, 1);
  EXPECT_EQ(t.ZoneCount, 2);
  EXPECT_EQ(t.Zones[1].X[1], 500);
  EXPECT_EQ(t.Zones[3].NodeCount, 0);
  EXPECT_EQ(t.SelectedZone, 0);
}

TEST(ZoneGeometry, ValueDialogTexts) {
  const std::string z = "Click >> to transfer the zone value to cells";
  EXPECT_EQ(Zone_Dialog_Information(1, 10, 0), z) << "no parameter line for a zone value of 0";
  EXPECT_EQ(Zone_Dialog_Information(2, 12, 3), z + "\r\nParameter: P3");
  EXPECT_EQ(Zone_Dialog_Information(1, 81, 0), z + "\r\nValid number is 1 to 50");
  EXPECT_EQ(Zone_Dialog_Information(7, 70, 0), std::nullopt) << "barriers take no zones";
  // A value other than 0 does not always bring a parameter line: 4 adds nothing here.
  EXPECT_EQ(Zone_Dialog_Information(10, 76, 4), z);
  EXPECT_NE(Zone_Dialog_Information(4, 23, 0)->find("IRCH is only required"), std::string::npos);
  // The answer depends on both numbers: 1 with 5 redraws, 1 with 10 does not.
  EXPECT_TRUE(Zone_Dialog_Redraws_Layer(1, 5));
  EXPECT_FALSE(Zone_Dialog_Redraws_Layer(1, 10));
  EXPECT_TRUE(Zone_Dialog_Redraws_Layer(16, 11));
  EXPECT_FALSE(Zone_Dialog_Redraws_Layer(9, 72));
}

TEST_F(ZoneMouse, ClicksDrawCloseAndShareNodes) {
  click(100, 100);
  EXPECT_TRUE(table.ZoneDigitizing);
  EXPECT_TRUE(confined) << "the cursor stays on the worksheet while a zone is drawn";
  click(200, 100);
  click(101, 103);  // near node 1 of a zone of 2 nodes: only a beep
  EXPECT_GE(ui.beeps(), 1);
  EXPECT_EQ(table.Zones[1].NodeCount, 2);
  click(200, 200);
  click(102, 102);  // within 5 pixels of node 1: closes
  EXPECT_FALSE(table.ZoneDigitizing);
  EXPECT_FALSE(confined);
  EXPECT_EQ(table.Zones[1].NodeCount, 3);
  EXPECT_EQ(table.Zones[1].XMin(), 100);
  EXPECT_EQ(table.Zones[1].YMax(), 200);

  // A neighbouring zone starts and continues on the first zone's nodes.
  click(203, 198);
  click(201, 104);
  click(300, 100);
  // This point is near (200, 200), a node of both zones. It is also node 1 of the open zone, so
  // the click closes that zone instead of adding a node.
  click(203, 198);
  EXPECT_EQ(table.ZoneCount, 2);
  EXPECT_EQ(table.Zones[2].NodeCount, 3);
  bool shares_200_200 = false, shares_200_100 = false;
  // The nodes are searched for by position, so the test does not depend on how they are numbered.
  for (int i = 1; i <= 3; ++i) {
    shares_200_200 |= table.Zones[2].X[i] == 200 && table.Zones[2].Y[i] == 200;
    shares_200_100 |= table.Zones[2].X[i] == 200 && table.Zones[2].Y[i] == 100;
  }
  EXPECT_TRUE(shares_200_200 && shares_200_100);
}

TEST_F(ZoneMouse, LimitsOfTwentyZonesAndFortyNodes) {
  for (int k = 0; k < 20; ++k) {
    // Zones 10 wide at a spacing of 20 leave gaps of 10, beyond the snap limit, so no corner is
    // pulled onto a neighbour.
    const float x = 20.0f * k;
    draw_zone({{x, 0}, {x + 10, 0}, {x + 10, 10}});
  }
  EXPECT_EQ(table.ZoneCount, 20);
  click(500, 500);
  EXPECT_EQ(table.ZoneCount, 20);
  ASSERT_FALSE(ui.logged(platform::UiRecord::Kind::Message).empty());
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Message).back().text,
            "Too many zones!\r\nThe maximum number of zones is 20.");

  // The editor keeps working on this same table object, so assigning an empty one clears its zones
  // and any open drawing.
  table = ZoneTable{};
  // The zigzag keeps every click more than 5 pixels from earlier nodes, so none snaps or closes
  // the zone early.
  for (int i = 0; i < 40; ++i) click(10.0f * i, i % 2 ? 100.0f : 0.0f);
  EXPECT_EQ(table.Zones[1].NodeCount, 40);
  click(800, 800);
  EXPECT_EQ(table.Zones[1].NodeCount, 40);
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Message).back().text,
            "Too many nodes!\r\nThe maximum number of nodes is 40.\r\nClose the zone or right-click to abort.");
  EXPECT_TRUE(table.ZoneDigitizing) << "the zone stays open for closing or abort";
}

TEST_F(ZoneMouse, RightPressDropsOnlyTheUnfinishedZone) {
  draw_zone({{0, 0}, {50, 0}, {50, 50}});
  click(100, 100);
  click(150, 100);
  // The unfinished zone already counts, which is why the abort takes the count back to 1.
  EXPECT_EQ(table.ZoneCount, 2);
  EXPECT_TRUE(zones.Abort_Zone());
  EXPECT_EQ(table.ZoneCount, 1);
  EXPECT_FALSE(table.ZoneDigitizing);
  EXPECT_EQ(table.Zones[2].NodeCount, 0);
  EXPECT_EQ(table.Zones[1].NodeCount, 3);
  EXPECT_FALSE(zones.Abort_Zone()) << "idle: the caller opens the value dialog instead";
}

TEST_F(ZoneMouse, HoverSelectsAndNodeDragSnapsAndCloses) {
  draw_zone({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  draw_zone({{300, 0}, {400, 0}, {400, 100}});
  zones.Zone_Mouse_Move(50, 50, true);
  EXPECT_EQ(table.SelectedZone, 1);
  zones.Zone_Mouse_Move(600, 600, true);
  EXPECT_EQ(table.SelectedZone, 0);

  // Drag node (100, 100) of zone 1 onto node (300, 0) of zone 2.
  zones.Left_Press(101, 99, false);
  EXPECT_EQ(zones.NodeDragging, -1);
  EXPECT_EQ(zones.DragZone, 1);
  zones.Left_Drag(250, 50);
  zones.Left_Drag(302, 2);
  // The release at (302, 2) is about 2.8 from (300, 0), so the node lands on exactly 300, 0.
  zones.Left_Release(302, 2, true);
  EXPECT_EQ(zones.NodeDragging, 0);
  bool moved = false;
  for (int i = 1; i <= 4; ++i) moved |= table.Zones[1].X[i] == 300 && table.Zones[1].Y[i] == 0;
  EXPECT_TRUE(moved);
  EXPECT_EQ(table.Zones[1].XMax(), 300) << "the dragged zone is closed again";
  EXPECT_EQ(table.Zones[2].X[1], 300) << "only the dragged zone changes";

  // A press and release on a node without a move starts a zone there.
  zones.Left_Press(300, 0, false);
  zones.Left_Release(300, 0, false);
  EXPECT_TRUE(table.ZoneDigitizing);
  EXPECT_EQ(table.Zones[3].X[1], 300);
}

TEST_F(ZoneMouse, CtrlPressOrdersNestedZonesBySize) {
  draw_zone({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  draw_zone({{40, 40}, {60, 40}, {60, 60}, {40, 60}});
  zones.Zone_Mouse_Move(50, 50, true);
  EXPECT_EQ(table.SelectedZone, 1);
  // The larger zone was drawn first and wins the hover. The Ctrl press puts the 20 by 20 zone,
  // area 400, into slot 1.
  zones.Left_Press(50, 50, true);
  EXPECT_EQ(Find_Zone_At(table, 50, 50), 1);
  EXPECT_EQ(Zone_Area(table.Zones[1]), 400);
}

TEST_F(ZoneMouse, ZonesAreDrawnOnlyWhereTheSessionShowsThem) {
  draw_zone({{0, 0}, {100, 0}, {100, 100}});
  // Lines recorded while the zone was being clicked are discarded, so the count is one redraw:
  // three edges.
  canvas.lines.clear();
  zones.Draw_All_Zones();
  EXPECT_EQ(canvas.lines.size(), 3u);
  rig.edit.ZonesAllowed = 0;
  canvas.lines.clear();
  zones.Draw_All_Zones();
  EXPECT_TRUE(canvas.lines.empty());
}
