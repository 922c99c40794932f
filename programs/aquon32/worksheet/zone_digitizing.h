#pragma once
// Polygon zones on the worksheet: the hit tests (pure, real-world
// coordinates), their drawing on the overlay, and the mouse of zonal input:
// a click starts a zone, further clicks add nodes, a click on node 1 closes
// it, nodes snap to any node within 5 pixels so neighbouring zones share
// their boundary exactly; nodes are dragged, nested zones ordered by area,
// an unfinished zone aborted with the right button.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "aquon32/core/zones.h"
#include "aquon32/worksheet/worksheet_scene.h"

namespace aq {

struct ZonePoint {
  float x = 0, y = 0;
};

// +1 counter-clockwise, -1 clockwise; for collinear points -1 when p0 lies
// between p1 and p2, +1 when p1 lies between p0 and p2, else 0.
int Zone_Orientation(ZonePoint p0, ZonePoint p1, ZonePoint p2);
// True when the segments cross or touch.
bool Segments_Intersect(ZonePoint a1, ZonePoint a2, ZonePoint b1, ZonePoint b2);
// points holds positions 0..n + 1, the polygon in 1..n; 0 and n + 1 are
// filled here. A point on the right-hand boundary lies inside, on the
// left-hand boundary outside.
bool Point_In_Polygon(ZonePoint p, std::span<ZonePoint> points, int n);

bool Is_Point_In_Zone(const ZoneTable& table, float x, float y, int zone);
// The first zone of the table holding the point; never the zone being drawn.
std::optional<int> Find_Zone_At(const ZoneTable& table, float x, float y);

struct ZoneNode {
  int zone = 0, node = 0;
};
// The first node (zones and nodes in order, the zone being drawn included)
// within 5 pixels of (x, y); the point is moved onto it.
std::optional<ZoneNode> Snap_To_Zone_Node(const ZoneTable& table, float& x, float& y, float PixelSize);
bool Near_First_Node(const ZoneRecord& zone, float& x, float& y, float PixelSize);
// Whether the (snapped) point may become the next node of the zone being
// drawn; beeps when it may not.
bool Can_Add_Zone_Node(const ZoneTable& table, float& x, float& y, float PixelSize);

// Ctrl + left press: the zones holding the point put in ascending order of
// area within the table positions they occupy.
void Order_Zones_By_Area(ZoneTable& table, float x, float y);
// Delete key: the zone removed, the later ones moved down, the last record
// cleared, no zone selected.
void Delete_Zone(ZoneTable& table, int zone);

// The information text of the value dialog opened on the selected zone, by
// cell dialog kind; nullopt for kind 7 (barriers take no zones).
std::optional<std::string> Zone_Dialog_Information(int kind, int code, float zoneValue);
// Whether the layer is drawn again after OK of that dialog (the ">>"
// buttons may have changed cells the grid drawing shows).
bool Zone_Dialog_Redraws_Layer(int kind, int code);

inline constexpr std::int32_t kZoneBlack = 0x000000;
inline constexpr std::int32_t kZoneWhite = 0xFFFFFF;
inline constexpr std::int32_t kZoneBlue = 0xFF0000;    // RGB(0, 0, 255)
inline constexpr std::int32_t kZoneDarkRed = 0x000080;  // RGB(128, 0, 0)

// The zones of the worksheet and the mouse of zonal input. Mouse positions
// are in the worksheet's coordinates.
class ZoneEditor {
 public:
  ZoneEditor(WorksheetScene& scene, ZoneTable& table) : s_(scene), t_(table) {}

  void Draw_All_Zones();
  void Draw_Zone(int zone, std::int32_t fill, std::int32_t line);
  void Draw_Zone_Edge(int zone, int i, std::int32_t colour);
  void Draw_Zone_Node(int zone, int i, std::int32_t fill, std::int32_t line);

  void Zone_Mouse_Up(float x, float y);
  void Zone_Mouse_Move(float x, float y, bool move_end);

  // The data editor's handlers in zonal input with "set value" down.
  void Left_Press(float x, float y, bool ctrl);
  void Left_Drag(float x, float y);
  // moved: the mouse moved since the press.
  void Left_Release(float x, float y, bool moved);
  // Aborts the zone being drawn and returns true; false when none is drawn
  // (the caller then opens the value dialog of the selected zone, if any).
  bool Abort_Zone();

  // Confines the mouse to the worksheet (true) or frees it (false).
  std::function<void(bool)> confine_cursor;

  std::int16_t NodeDragging = 0, DragZone = 0, DragNode = 0;

 private:
  ZonePoint to_world(float x, float y) const;
  ZonePoint to_sheet(float X, float Y) const;
  float pixel() const { return s_.view.PixelSize; }
  void confine(bool on) {
    if (confine_cursor) confine_cursor(on);
  }
  // Runs draw with the overlay in invert mode, restoring the pen after.
  template <class F>
  void inverted(F&& draw);

  WorksheetScene& s_;
  ZoneTable& t_;
};

}  // namespace aq
