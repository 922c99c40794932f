/*
 * Tests points against polygon zones, keeps the zone table in order, and turns mouse events into
 * zones that are digitized, selected or reshaped. Zones and nodes count from 1, and edge i runs
 * from node i to entry i + 1, so a closed zone of n nodes repeats node 1 at n + 1. Mouse positions
 * pass through to_world before they are compared or stored, and stored nodes pass through to_sheet
 * before they are drawn. While ZoneDigitizing is set, the last zone of the table is the unfinished
 * one and its entry n + 1 is the moving end of the line. A press resets the drag state that the
 * following drag and release rely on.
 */
#include "aquon32/worksheet/zone_digitizing.h"

#include <cmath>
#include <utility>
#include <vector>

#include "aquon32/worksheet/clipping.h"
#include "aquon32/worksheet/drawing_primitives.h"
#include "platform/ui.h"

namespace aq {

namespace {

ZonePoint node_of(const ZoneRecord& z, int i) {
  return {z.X[static_cast<std::size_t>(i)], z.Y[static_cast<std::size_t>(i)]};
}

// The reach is five pixels turned into world units: with PixelSize 2 a node catches points up to
// 10 units away, the limit included. Comparing squares avoids a root.
bool within_reach(float x, float y, float nx, float ny, float PixelSize) {
  const double dx = double(x) - nx, dy = double(y) - ny;
  const double reach = 5.0 * PixelSize;
  return dx * dx + dy * dy <= reach * reach;
}

bool in_box(const ZoneRecord& z, float x, float y) {
  return !(x < z.XMin() || x > z.XMax() || y < z.YMin() || y > z.YMax());
}

// Works on a copy of the nodes because Point_In_Polygon writes the closing entries 0 and n + 1
// into its array; the record itself stays unchanged.
bool in_polygon(const ZoneRecord& z, float x, float y) {
  const int n = std::clamp<int>(z.NodeCount, 0, kMaxZoneNodes);
  ZonePoint points[kMaxZoneNodes + 2];
  for (int i = 1; i <= n; ++i) points[i] = node_of(z, i);
  return Point_In_Polygon({x, y}, std::span<ZonePoint>(points, static_cast<std::size_t>(n) + 2), n);
}

void warn(const std::string& text) {
  platform::ui().beep();
  platform::Message m;
  m.text = text;
  m.title = "Zones";
  m.icon = platform::Icon::Exclamation;
  platform::ui().message_box(m);
}

}  // namespace

// The sign tells on which side of the line from p0 to p1 the point p2 lies, with extra cases when
// all three are in line. For p0 (0, 0) and p1 (4, 0), p2 (2, 3) gives 1; (-1, 0), behind p0, gives
// -1; (6, 0), beyond p1, gives 1; and (3, 0), on the segment, gives 0.
int Zone_Orientation(ZonePoint p0, ZonePoint p1, ZonePoint p2) {
  const float dx1 = p1.x - p0.x, dy1 = p1.y - p0.y;
  const float dx2 = p2.x - p0.x, dy2 = p2.y - p0.y;
  const double a = double(dx1) * dy2, b = double(dy1) * dx2;
  if (a > b) return 1;
  if (a < b) return -1;
  if (double(dx1) * dx2 < 0 || double(dy1) * dy2 < 0) return -1;
  if (double(dx1) * dx1 + double(dy1) * dy1 < double(dx2) * dx2 + double(dy2) * dy2) return 1;
  return 0;
}

// Each segment's ends must lie on different sides of the other, or one of them on it, which makes
// the product negative or 0. Segments that merely touch therefore count as intersecting.
bool Segments_Intersect(ZonePoint a1, ZonePoint a2, ZonePoint b1, ZonePoint b2) {
  return Zone_Orientation(b1, b2, a2) * Zone_Orientation(b1, b2, a1) <= 0 &&
         Zone_Orientation(a1, a2, b2) * Zone_Orientation(a1, a2, b1) <= 0;
}

// Counts how many edges a ray from p to the right crosses; an odd count means inside. The array
// must have n + 2 entries, with the nodes at 1 to n, and entries 0 and n + 1 are overwritten here.
bool Point_In_Polygon(ZonePoint p, std::span<ZonePoint> points, int n) {
  if (n < 1 || points.size() < static_cast<std::size_t>(n) + 2) return false;
  points[0] = points[static_cast<std::size_t>(n)];
  points[static_cast<std::size_t>(n) + 1] = points[1];
  // The ray must not pass through a node: it is moved up a little until it
  // does not. At y = 0 the usual step (a millionth of |y|) is no step at all,
  // so the polygon's own size sets it there.
  double scale = 0;
  for (int j = 1; j <= n; ++j) scale = std::max(scale, std::fabs(double(points[static_cast<std::size_t>(j)].y)));
  float y = p.y;
  int retries = 0;
  for (int j = 1; j <= n; ++j) {
    if (y != points[static_cast<std::size_t>(j)].y) continue;
    // Limits the moves to 20, so that the restarts below come to an end; a point that still meets
    // a node's height is reported as outside.
    if (++retries > 20) return false;
    const double magnitude = y != 0 ? std::fabs(double(y)) : (scale > 0 ? scale : 1.0);
    // For y = 250 the logarithm is about 2.4, less 6 is -3.6, rounded down -4, so the step is
    // 0.0001.
    y = static_cast<float>(y + std::pow(10.0, std::floor(std::log(magnitude) / std::log(10.0) - 6)));
    // Starts again at node 1, because the moved y may now equal that of a node already passed.
    j = 0;
  }
  const ZonePoint from{p.x, y}, to{1e15f, y};
  int crossings = 0;
  for (int j = 1; j <= n; ++j)
    if (Segments_Intersect(points[static_cast<std::size_t>(j) - 1], points[static_cast<std::size_t>(j)], from, to))
      ++crossings;
  // For a square from (0, 0) to (10, 10), the point (5, 5) crosses the right side alone and is
  // inside, while (-5, 5) crosses the left and the right side and is outside.
  return crossings % 2 == 1;
}

// A number outside 1 to ZoneCount gives false. The bounding box rejects most distant points before
// the nodes are copied and the edges counted.
bool Is_Point_In_Zone(const ZoneTable& table, float x, float y, int zone) {
  if (zone < 1 || zone > std::min<int>(table.ZoneCount, kMaxZones)) return false;
  const ZoneRecord& z = table.Zones[static_cast<std::size_t>(zone)];
  return in_box(z, x, y) && in_polygon(z, x, y);
}

// Where zones overlap, the lowest number wins, which is why Order_Zones_By_Area decides which of
// them can be picked. The unfinished zone is left out while digitizing, as it has no closed
// outline yet.
std::optional<int> Find_Zone_At(const ZoneTable& table, float x, float y) {
  const int last = std::min<int>(table.ZoneDigitizing ? table.ZoneCount - 1 : table.ZoneCount, kMaxZones);
  for (int i = 1; i <= last; ++i)
    if (Is_Point_In_Zone(table, x, y, i)) return i;
  return std::nullopt;
}

// Takes the first node within reach in table order, not the nearest one, and moves x and y exactly
// onto it; without a hit they stay as they were. Nodes of the unfinished zone are searched too,
// but not its moving end, which lies beyond NodeCount.
std::optional<ZoneNode> Snap_To_Zone_Node(const ZoneTable& table, float& x, float& y, float PixelSize) {
  for (int zone = 1; zone <= std::min<int>(table.ZoneCount, kMaxZones); ++zone) {
    const ZoneRecord& z = table.Zones[static_cast<std::size_t>(zone)];
    for (int node = 1; node <= std::min<int>(z.NodeCount, kMaxZoneNodes); ++node) {
      const ZonePoint p = node_of(z, node);
      if (within_reach(x, y, p.x, p.y, PixelSize)) {
        x = p.x;
        y = p.y;
        return ZoneNode{zone, node};
      }
    }
  }
  return std::nullopt;
}

bool Near_First_Node(const ZoneRecord& zone, float& x, float& y, float PixelSize) {
  if (!within_reach(x, y, zone.X[1], zone.Y[1], PixelSize)) return false;
  x = zone.X[1];
  y = zone.Y[1];
  return true;
}

// Snaps x and y whatever the result, and callers use the changed position. Outside digitizing the
// answer is true.
bool Can_Add_Zone_Node(const ZoneTable& table, float& x, float& y, float PixelSize) {
  Snap_To_Zone_Node(table, x, y, PixelSize);
  if (!table.ZoneDigitizing) return true;
  const ZoneRecord& z = table.Zones[static_cast<std::size_t>(table.ZoneCount)];
  for (int i = 1; i <= std::min<int>(z.NodeCount, kMaxZoneNodes); ++i) {
    // Exact comparison works here because snapping has copied the node's own coordinates into x
    // and y.
    if (x != z.X[static_cast<std::size_t>(i)] || y != z.Y[static_cast<std::size_t>(i)]) continue;
    if (i == 1 && z.NodeCount >= 3) continue;  // closes the zone
    platform::ui().beep();
    return false;
  }
  return true;
}

// Sorts just the zones that contain the point, and among the slots they already hold, so other
// zones keep their numbers. If zones 2 and 5 contain it with areas 90 and 40, their records change
// places and the smaller one becomes zone 2.
void Order_Zones_By_Area(ZoneTable& table, float x, float y) {
  std::vector<int> at;
  std::vector<float> area;
  for (int i = 1; i <= std::min<int>(table.ZoneCount, kMaxZones); ++i) {
    if (!Is_Point_In_Zone(table, x, y, i)) continue;
    at.push_back(i);
    area.push_back(Zone_Area(table.Zones[static_cast<std::size_t>(i)]));
  }
  for (std::size_t a = 0; a < at.size(); ++a)
    for (std::size_t b = a; b < at.size(); ++b)
      if (area[a] > area[b]) {
        std::swap(table.Zones[static_cast<std::size_t>(at[a])], table.Zones[static_cast<std::size_t>(at[b])]);
        // The areas move with the records, so that area[a] still belongs to the record in slot
        // at[a].
        std::swap(area[a], area[b]);
      }
}

// Closes the gap by moving the later zones down: deleting zone 2 of 4 turns zones 3 and 4 into 2
// and 3 and empties slot 4. The selection is dropped because the numbers have shifted.
void Delete_Zone(ZoneTable& table, int zone) {
  const int count = std::min<int>(table.ZoneCount, kMaxZones);
  if (zone < 1 || zone > count) return;
  for (int i = zone; i < count; ++i) table.Zones[static_cast<std::size_t>(i)] = table.Zones[static_cast<std::size_t>(i) + 1];
  table.Zones[static_cast<std::size_t>(count)] = ZoneRecord{};
  table.ZoneCount = static_cast<std::int16_t>(count - 1);
  table.SelectedZone = 0;
}

// Builds the hint text from a common line, a parameter line for a non-zero zone value and a note
// that depends on the kind. Kind 7 has no text at all.
std::optional<std::string> Zone_Dialog_Information(int kind, int code, float zoneValue) {
  if (kind == 7) return std::nullopt;
  std::string z = "Click >> to transfer the zone value to cells";
  if (code == 81) z += "\r\nValid number is 1 to 50";
  std::string p;
  if (zoneValue != 0) {
    std::string digits = std::to_string(static_cast<long long>(zoneValue));
    // A value that is not whole is written with its decimals: 12 gives P12, 2.5 gives P2.5.
    if (static_cast<float>(static_cast<long long>(zoneValue)) != zoneValue) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g", double(zoneValue));
      digits = buf;
    }
    p = "\r\nParameter: P" + digits;
  }
  const char* mt3d96 = "\r\nThis package is only supported by MT3D96 or later.";
  switch (kind) {
    case 4:
      return z + p +
             "\r\nThe recharge option is applied to the entire matrix. IRCH is only required, if the second "
             "recharge option is selected.";
    case 6:
      return z + p +
             "\r\nThe evapotranspiration option is applied to the entire matrix. IEVT is only required, if the "
             "second evapotranspiration option is selected.";
    case 10:
    case 13:
    case 14:
    case 16: return z;
    case 12:
    case 15: return z + mt3d96;
    default: return z + p;
  }
}

// Kind 1 answers yes for codes 5 and 40, the two whose edited values WorksheetScene reads as
// boundary values, so a changed cell can alter what is drawn as inactive.
bool Zone_Dialog_Redraws_Layer(int kind, int code) {
  switch (kind) {
    case 1: return code == 5 || code == 40;
    case 2:
    case 3:
    case 5:
    case 8:
    case 11: return true;
    case 16: return code == 11;
    default: return false;
  }
}

// ------------------------------------------------------------ the editor

ZonePoint ZoneEditor::to_world(float x, float y) const {
  if (s_.view.mode == DisplayMode::RealWorld) return {x, y};
  const GridFrame& g = s_.d.grid;
  // Turns by the grid's angle and flips Y, as the sheet's y grows downward. With left 100, top 500
  // and no rotation, sheet point (30, 20) becomes (130, 480).
  return {g.left + x * g.cos_angle + y * g.sin_angle, g.top + x * g.sin_angle - y * g.cos_angle};
}

ZonePoint ZoneEditor::to_sheet(float X, float Y) const {
  if (s_.view.mode == DisplayMode::RealWorld) return {X, Y};
  const GridFrame& g = s_.d.grid;
  // Turn and flip together are their own inverse, so the same coefficients lead back: (130, 480)
  // gives (30, 20) again.
  return {(X - g.left) * g.cos_angle + (Y - g.top) * g.sin_angle, (X - g.left) * g.sin_angle - (Y - g.top) * g.cos_angle};
}

template <class F>
void ZoneEditor::inverted(F&& draw) {
  // Draws in Invert mode outside the persistent image, so drawing the same line a second time
  // removes it. Persistence is on afterwards whatever it was before, so the call must not sit
  // inside a stretch that needs it off.
  Canvas& c = s_.d.canvas;
  const DrawMode mode = c.draw_mode();
  c.set_persistent(false);
  c.set_draw_mode(DrawMode::Invert);
  draw();
  c.set_draw_mode(mode);
  c.set_persistent(true);
}

void ZoneEditor::Draw_All_Zones() {
  if (s_.window.metrics().minimized || s_.edit.ZonesAllowed != -1) return;
  if (s_.edit.EditorMode == 1 && std::abs(s_.model.GRID_APPEARANCE.ZONES) != 1) return;
  s_.d.canvas.set_persistent(false);
  const int count = std::min<int>(t_.ZoneCount, kMaxZones);
  if (t_.ZoneDigitizing) {
    for (int i = 1; i < count; ++i) Draw_Zone(i, kZoneWhite, kZoneBlack);
    if (count >= 1) Draw_Zone(count, kZoneWhite, kZoneDarkRed);
  } else {
    for (int i = 1; i <= count; ++i) Draw_Zone(i, kZoneWhite, kZoneBlack);
    // The selected zone is drawn a second time, last, so that its blue lies over any neighbours.
    if (t_.SelectedZone >= 1 && t_.SelectedZone <= count) Draw_Zone(t_.SelectedZone, kZoneWhite, kZoneBlue);
  }
  s_.d.canvas.set_persistent(true);
}

void ZoneEditor::Draw_Zone(int zone, std::int32_t fill, std::int32_t line) {
  const ZoneRecord& z = t_.Zones[static_cast<std::size_t>(zone)];
  for (int i = 1; i <= std::min<int>(z.NodeCount, kMaxZoneNodes); ++i) {
    Draw_Zone_Edge(zone, i, line);
    Draw_Zone_Node(zone, i, fill, line);
  }
}

// Edge 0 joins the closing copy of the last node to node 1, and Left_Drag asks for it when node 1
// is moved. In an unfinished zone, edge n leads to the moving end.
void ZoneEditor::Draw_Zone_Edge(int zone, int i, std::int32_t colour) {
  if (zone < 1 || zone > kMaxZones || i < 0 || i > kMaxZoneNodes + 1) return;
  const bool plot = s_.d.plot.PlotFileOpen != 0;
  if (plot) Select_Plot_Color(s_.d, colour);
  const ZoneRecord& z = t_.Zones[static_cast<std::size_t>(zone)];
  ZonePoint a = to_sheet(z.X[static_cast<std::size_t>(i)], z.Y[static_cast<std::size_t>(i)]);
  ZonePoint b = to_sheet(z.X[static_cast<std::size_t>(i) + 1], z.Y[static_cast<std::size_t>(i) + 1]);
  if (Clip_Line(a.x, a.y, b.x, b.y, s_.view.DrawWindow)) Draw_Line(s_.d, a.x, a.y, b.x, b.y, colour, plot, true);
}

void ZoneEditor::Draw_Zone_Node(int zone, int i, std::int32_t fill, std::int32_t line) {
  const ZoneRecord& z = t_.Zones[static_cast<std::size_t>(zone)];
  const ZonePoint p = to_sheet(z.X[static_cast<std::size_t>(i)], z.Y[static_cast<std::size_t>(i)]);
  const ClipWindow& w = s_.view.DrawWindow;
  // A node whose centre lies outside the window is skipped whole, even if part of its circle would
  // reach in.
  if (p.x < w.XMin || p.x > w.XMax || p.y < w.YMin || p.y > w.YMax) return;
  const bool plot = s_.d.plot.PlotFileOpen != 0;
  Canvas& c = s_.d.canvas;
  const std::int32_t previous = c.fill_color();
  c.set_fill_color(fill);
  // The outer circle has the radius of the snapping reach, so a pointer on the drawn node catches
  // it.
  Draw_Circle(s_.d, FillStyle::Solid, p.x, p.y, 5 * pixel(), plot, line);
  c.set_fill_color(line);
  Draw_Circle(s_.d, FillStyle::Solid, p.x, p.y, 2 * pixel(), plot, line);
  c.set_fill_color(previous);
}

void ZoneEditor::Zone_Mouse_Up(float x, float y) {
  ZonePoint w = to_world(x, y);
  if (!t_.ZoneDigitizing) {
    // Called for its snapping alone, which lets a new zone start exactly on a node of another one.
    Can_Add_Zone_Node(t_, w.x, w.y, pixel());
    if (t_.ZoneCount >= kMaxZones) {
      warn("Too many zones!\r\nThe maximum number of zones is 20.");
      return;
    }
    t_.ZoneDigitizing = true;
    t_.ZoneCount = static_cast<std::int16_t>(t_.ZoneCount + 1);
    ZoneRecord& z = t_.Zones[static_cast<std::size_t>(t_.ZoneCount)];
    z.NodeCount = 1;
    // Entry 2 is the moving end and starts on node 1, so the first line to follow the mouse has no
    // length.
    z.X[1] = z.X[2] = w.x;
    z.Y[1] = z.Y[2] = w.y;
    s_.d.canvas.set_persistent(false);
    Draw_Zone_Node(t_.ZoneCount, 1, kZoneWhite, kZoneDarkRed);
    s_.d.canvas.set_persistent(true);
    confine(true);
    return;
  }
  const int zone = t_.ZoneCount;
  ZoneRecord& z = t_.Zones[static_cast<std::size_t>(zone)];
  const int n = z.NodeCount;
  const auto snapped = Snap_To_Zone_Node(t_, w.x, w.y, pixel());
  const bool allowed = Can_Add_Zone_Node(t_, w.x, w.y, pixel());
  const bool near = Near_First_Node(z, w.x, w.y, pixel());
  if (allowed && n >= 3 && near) {
    // Removes the line to the moving end. This must come before ZoneDigitizing is cleared, since
    // Zone_Mouse_Move would otherwise select a zone instead.
    Zone_Mouse_Move(x, y, false);
    t_.ZoneDigitizing = false;
    Close_Zone(z);
    s_.d.canvas.set_persistent(false);
    Draw_Zone(zone, kZoneWhite, kZoneBlack);
    s_.d.canvas.set_persistent(true);
    confine(false);
    return;
  }
  // A zone may share nodes with other zones but not use one of its own twice, except node 1 to
  // close it, which was handled above.
  if ((snapped && snapped->zone == zone) || !allowed) {
    platform::ui().beep();
    return;
  }
  // The old line is removed before the node count and entry n + 1 change, because both determine
  // which line is drawn over.
  Zone_Mouse_Move(x, y, false);
  if (n >= kMaxZoneNodes) {
    warn("Too many nodes!\r\nThe maximum number of nodes is 40.\r\nClose the zone or right-click to abort.");
    return;
  }
  z.NodeCount = static_cast<std::int16_t>(n + 1);
  // With n = 3 the point becomes node 4 and also entry 5, the new moving end.
  z.X[static_cast<std::size_t>(n) + 1] = z.X[static_cast<std::size_t>(n) + 2] = w.x;
  z.Y[static_cast<std::size_t>(n) + 1] = z.Y[static_cast<std::size_t>(n) + 2] = w.y;
  s_.d.canvas.set_persistent(false);
  Draw_Zone_Edge(zone, n, kZoneDarkRed);
  Draw_Zone_Node(zone, n + 1, kZoneWhite, kZoneDarkRed);
  s_.d.canvas.set_persistent(true);
}

// Outside digitizing this selects the zone under the pointer and redraws just when the selection
// changes. While digitizing it moves the free end of the line; with move_end false it takes the
// line away and stores nothing.
void ZoneEditor::Zone_Mouse_Move(float x, float y, bool move_end) {
  ZonePoint w = to_world(x, y);
  if (!t_.ZoneDigitizing) {
    const auto h = Find_Zone_At(t_, w.x, w.y);
    s_.d.canvas.set_persistent(false);
    if (h && *h != t_.SelectedZone) {
      if (t_.SelectedZone >= 1) Draw_Zone(t_.SelectedZone, kZoneWhite, kZoneBlack);
      Draw_Zone(*h, kZoneWhite, kZoneBlue);
      t_.SelectedZone = static_cast<std::int16_t>(*h);
      s_.window.show_cell_values();
    } else if (!h && t_.SelectedZone != 0) {
      Draw_Zone(t_.SelectedZone, kZoneWhite, kZoneBlack);
      t_.SelectedZone = 0;
      s_.window.show_cell_values();
    }
    s_.d.canvas.set_persistent(true);
  }
  inverted([&] {
    if (!t_.ZoneDigitizing) return;
    const int zone = t_.ZoneCount;
    ZoneRecord& z = t_.Zones[static_cast<std::size_t>(zone)];
    const int n = z.NodeCount;
    Snap_To_Zone_Node(t_, w.x, w.y, pixel());
    // Still uses the old end point, so in Invert mode it erases the line drawn last time.
    Draw_Zone_Edge(zone, n, kZoneDarkRed);
    if (move_end) {
      z.X[static_cast<std::size_t>(n) + 1] = w.x;
      z.Y[static_cast<std::size_t>(n) + 1] = w.y;
      Draw_Zone_Edge(zone, n, kZoneDarkRed);
    }
  });
}

void ZoneEditor::Left_Press(float x, float y, bool ctrl) {
  NodeDragging = DragZone = DragNode = 0;
  if (t_.ZoneDigitizing) return;  // the node is added at the release
  ZonePoint w = to_world(x, y);
  if (ctrl) {
    if (t_.SelectedZone == 0) return;
    Order_Zones_By_Area(t_, w.x, w.y);
    // The selected number may now hold another record, so the values and the whole overlay are
    // shown anew.
    s_.window.show_cell_values();
    s_.d.canvas.clear_overlay();
    Draw_All_Zones();
    s_.window.focus_worksheet();
    return;
  }
  if (const auto hit = Snap_To_Zone_Node(t_, w.x, w.y, pixel())) {
    NodeDragging = -1;
    DragZone = static_cast<std::int16_t>(hit->zone);
    DragNode = static_cast<std::int16_t>(hit->node);
    confine(true);
  }
}

void ZoneEditor::Left_Drag(float x, float y) {
  if (t_.ZoneDigitizing || !NodeDragging || DragZone < 1 || DragZone > t_.ZoneCount) return;
  ZoneRecord& z = t_.Zones[static_cast<std::size_t>(DragZone)];
  const int n = z.NodeCount;
  ZonePoint w = to_world(x, y);
  inverted([&] {
    // The two edges that meet at the node are erased at their old place, before the coordinates
    // change, and drawn again below.
    Draw_Zone_Edge(DragZone, DragNode - 1, kZoneBlack);
    Draw_Zone_Edge(DragZone, DragNode, kZoneBlack);
    Snap_To_Zone_Node(t_, w.x, w.y, pixel());
    // Nodes 0 and n + 1 are the closing copies of nodes n and 1.
    auto set = [&](int i) {
      z.X[static_cast<std::size_t>(i)] = w.x;
      z.Y[static_cast<std::size_t>(i)] = w.y;
    };
    set(DragNode);
    // With 4 nodes, moving node 4 also sets entry 0 and moving node 1 also sets entry 5; otherwise
    // the closing edge would keep its old end.
    if (DragNode == n) set(0);
    if (DragNode == 1) set(n + 1);
    Draw_Zone_Edge(DragZone, DragNode - 1, kZoneBlack);
    Draw_Zone_Edge(DragZone, DragNode, kZoneBlack);
  });
}

// A moved release on a node ends a drag if the press had caught one. A release that does not fit
// this, such as a click without movement, goes to Zone_Mouse_Up and starts or extends a zone.
void ZoneEditor::Left_Release(float x, float y, bool moved) {
  ZonePoint w = to_world(x, y);
  const bool on_node = Snap_To_Zone_Node(t_, w.x, w.y, pixel()).has_value();
  if (!t_.ZoneDigitizing && moved && on_node) {
    if (DragNode != 0 && DragZone != 0) {
      NodeDragging = 0;
      s_.d.canvas.clear_overlay();
      Close_Zone(t_.Zones[static_cast<std::size_t>(DragZone)]);
      Draw_All_Zones();
      s_.window.focus_worksheet();
      confine(false);
    }
    return;
  }
  Zone_Mouse_Up(x, y);
}

// Returns false if no zone was being digitized. The record is emptied before the count drops, as
// ZoneCount still names its slot; the overlay is then rebuilt without the unfinished lines.
bool ZoneEditor::Abort_Zone() {
  if (!t_.ZoneDigitizing) return false;
  t_.ZoneDigitizing = false;
  t_.Zones[static_cast<std::size_t>(t_.ZoneCount)] = ZoneRecord{};
  t_.ZoneCount = static_cast<std::int16_t>(t_.ZoneCount - 1);
  confine(false);
  s_.d.canvas.clear_overlay();
  Draw_All_Zones();
  return true;
}

}  // namespace aq
